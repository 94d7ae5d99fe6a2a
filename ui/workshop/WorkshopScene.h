#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/SingleInstance.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

// The workshop's stage: a closed room where one vehicle set is shown. While it is shown the world's
// sun, moon, weather, streaming, terrain and traffic are off, and back on when it hides.
class WorkshopScene : public engine::Cloneable<WorkshopScene>, public engine::SingleInstance<WorkshopScene> {
public:
    const char* typeName() const override { return "WorkshopScene"; }
    static constexpr const char* templatePath = "Editor/Final/Workshop";

    // Where a shown set is lined up.
    engine::Ref<engine::Transform> vehicleSpawnPos;

    // The one stage, made from its template and activated on first use; null (logged by the
    // resources) when the template is missing.
    static WorkshopScene* getInstance();

    void show();
    void hide();
    bool isShown() const { return shown_; }

    void awake() override { claimInstance(); }
    void onDestroy() override { releaseInstance(); }

private:
    void setWorldShown(bool shown);
    bool shown_ = false;
    // The world objects this stage switched off, switched on again by hide.
    engine::Ref<engine::GameObject> streamerObject_;
    engine::Ref<engine::GameObject> terrainObject_;
};
