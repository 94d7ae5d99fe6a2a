#pragma once
#include "editor/EditorHandles.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {
class LineRenderer;
}
class RoadPiece;
class WorldObject;

// The handle on a road piece in the editor that lays new road: a left drag shows a line from the piece
// to the ground under the pointer; passing within 10 pixels of another free piece bridges the two with
// a road (once per drag: the drag is then committed); releasing over open ground places a free road
// node there, one metre above the ground, and bridges to it. Other buttons, terrain mode and the wheel
// go to the editor camera. A piece that is fully connected lays nothing.
class RoadExtendHandle : public engine::Cloneable<RoadExtendHandle, EditorHandleBase> {
public:
    const char* typeName() const override { return "RoadExtendHandle"; }
    // The template of free nodes laid at a drop on open ground when the piece's own object is no
    // free node.
    static constexpr const char* freeNodeTemplate = "RoadOutObject";
    static constexpr float bridgePixels = 10.0f;

    engine::Ref<RoadPiece> r;

    bool committed() const { return committed_; }
    bool dragging() const { return dragging_; }
    // The shared preview line (made by the first handle that starts).
    static engine::LineRenderer* previewLine();

    // The gesture at screen points (the handle base calls these for a left drag outside terrain mode).
    void beginAt(engine::Vector2 screen) override;
    void dragTo(engine::Vector2 screen) override;
    void endAt(engine::Vector2 screen) override { drop(screen); }
    // The drop: answers the new node's object, or null.
    WorldObject* drop(engine::Vector2 screen);

    void start() override;

private:
    bool dragging_ = false;
    bool committed_ = false;
};
