#pragma once
#include <vector>

#include "engine/math/Vector2.h"

namespace engine {
class Component;
}

// What the editor's selection and camera ask of the floors above: copies of placed elements through
// the map store, the tools panel's side panels and the terrain brush. The null host copies nothing,
// shows no panel and has no brush. Frame thread only.
class EditorHost {
public:
    virtual ~EditorHost() = default;
    // Copies of the elements and of what they need (a road's piece owners), their links pointing at
    // the copies; answers the copies' elements in the order of the copied set.
    virtual std::vector<engine::Component*> duplicate(const std::vector<engine::Component*>& elements) = 0;
    // Tools panel: hide both side panels; show the inspector bound to one element.
    virtual void hidePanels() = 0;
    virtual void showObjectPanel(engine::Component* element) = 0;
    // Terrain brush: its mode (0 off) and its strokes at a screen position.
    virtual int brushMode() = 0;
    virtual void setBrushMode(int mode) = 0;
    virtual void beginStroke(engine::Vector2 screen) = 0;
    virtual void moveStroke(engine::Vector2 screen) = 0;
    virtual void endStroke() = 0;

    struct Null;
};

struct EditorHost::Null : EditorHost {
    std::vector<engine::Component*> duplicate(const std::vector<engine::Component*>&) override { return {}; }
    void hidePanels() override {}
    void showObjectPanel(engine::Component*) override {}
    int brushMode() override { return 0; }
    void setBrushMode(int) override {}
    void beginStroke(engine::Vector2) override {}
    void moveStroke(engine::Vector2) override {}
    void endStroke() override {}
};
