#pragma once
#include <atomic>
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "ui/SmallComponents.h"

namespace engine {
class GameObject;
class LineRenderer;
class Material;
class TextMesh;
class Transform;
}  // namespace engine

// Lines over the map: the player's GPS route, and while a contract's details are open the route of
// that contract from its loading place to its unloading place, leg by leg with numbered stops. The
// preview is searched on the thread pool and applied on the frame thread; the map camera then frames
// it. Line widths follow the map's zoom so that they keep their thickness on screen.
class RoutePreview : public engine::Cloneable<RoutePreview> {
public:
    static inline RoutePreview* instance = nullptr;
    const char* typeName() const override { return "RoutePreview"; }

    engine::Ref<engine::LineRenderer> routeLines;
    engine::Ref<engine::LineRenderer> previewLinesBase;
    std::vector<std::shared_ptr<engine::Material>> previewMaterials;
    float lineSize = 0.01f;
    engine::Ref<RouteStopItem> basePoint;

    void showContractRoute(const std::vector<engine::Transform*>& sources, const std::vector<engine::Transform*>& destinations);
    void showRoutePreview(const std::vector<std::vector<engine::Vector3>>& stops);
    void clearPreview();
    bool hasPreview() const { return !previewLines_.empty(); }
    bool busy() const { return busy_; }
    bool showRoute() const { return showRoute_; }
    const std::vector<engine::Ref<engine::LineRenderer>>& previewLines() const { return previewLines_; }
    const std::vector<engine::Ref<RouteStopItem>>& stopMarkers() const { return stops_; }
    // Frame thread: draws the legs found (scene positions).
    void applyLegs(const std::vector<std::vector<engine::Vector3>>& legs);

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

private:
    void destroyPreview();
    std::vector<engine::Ref<engine::LineRenderer>> previewLines_;
    std::vector<engine::Ref<RouteStopItem>> stops_;
    bool showRoute_ = false;
    bool busy_ = false;
    // Tells a finished search whether this request is still the one wanted.
    unsigned request_ = 0;
};
