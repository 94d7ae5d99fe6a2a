// The world editor's seams: copies through the map store, the tools panel's side panels and the
// terrain brush.
#include <memory>

#include "app/GameHosts.h"
#include "core/runtime/HostRegistry.h"
#include "editor/EditorHost.h"
#include "ui/EditorToolsPanel.h"
#include "world/mapfile/WorldMapStore.h"
#include "world/objects/WorldObject.h"
#include "world/sections/WorldSection.h"
#include "world/terrain/TerrainBrush.h"

namespace {

// Looks up the store, panel and brush on each call; where one is absent, its commands do nothing.
class GameEditorHost final : public EditorHost {
public:
    // Elements that are not world objects are left out before copying, and copies that are not
    // sections are left out of the result. The list can therefore be shorter than the input, so do
    // not pair the two by position. Without a store it is empty.
    std::vector<engine::Component*> duplicate(const std::vector<engine::Component*>& elements) override {
        std::vector<engine::Component*> out;
        WorldMapStore* store = WorldMapStore::instance;
        if (!store) return out;
        std::vector<WorldObject*> objects;
        for (engine::Component* c : elements)
            if (auto* o = dynamic_cast<WorldObject*>(c)) objects.push_back(o);
        for (WorldObject* copy : store->duplicateObjects(objects))
            if (auto* s = dynamic_cast<WorldSection*>(copy)) out.push_back(s);
        return out;
    }
    void hidePanels() override {
        if (EditorToolsPanel* p = EditorToolsPanel::instance) p->hidePanels();
    }
    // An element that is not a WorldSection, or a null one, reaches the panel as null.
    void showObjectPanel(engine::Component* element) override {
        if (EditorToolsPanel* p = EditorToolsPanel::instance) p->showObjectPanel(dynamic_cast<WorldSection*>(element));
    }
    // Without a brush the mode reads 0, which a caller cannot tell from a brush whose mode is 0.
    int brushMode() override { return TerrainBrush::instance ? TerrainBrush::instance->mode : 0; }
    void setBrushMode(int mode) override {
        if (TerrainBrush* b = TerrainBrush::instance) b->mode = mode;
    }
    // The brush takes a three-part pointer position; z is filled with 0 here and in moveStroke.
    void beginStroke(engine::Vector2 p) override {
        if (TerrainBrush* b = TerrainBrush::instance) b->beginStroke({p.x, p.y, 0});
    }
    void moveStroke(engine::Vector2 p) override {
        if (TerrainBrush* b = TerrainBrush::instance) b->movePointer({p.x, p.y, 0});
    }
    void endStroke() override {
        if (TerrainBrush* b = TerrainBrush::instance) b->endStroke();
    }
};

}  // namespace

void installEditorHosts() { HostRegistry::install<EditorHost>(std::make_shared<GameEditorHost>()); }
