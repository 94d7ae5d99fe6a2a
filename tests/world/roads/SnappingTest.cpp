/*
 * Checks which object a connector or a placer reports as its snap target, and the two matrices it
 * fills in. Each test builds a small world holding an editor selection, places its objects, then
 * calls snapObject directly. Connectors are tried against each other, a placer against a border
 * polyline found through the grid.
 */
#include <gtest/gtest.h>

#include "editor/EditorSelection.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "tests/support/TestWorld.h"
#include "world/roads/Snapping.h"

using namespace engine;

namespace {
struct SnapWorld {
    test::TestWorld w;
    SnapWorld() {
        w.create("Selection")->addComponent<EditorSelection>();
        w.step(1);
    }
    SnapConnector* connector(Vector3 at, float yaw) {
        GameObject* g = w.create("Connector");
        g->transform()->setPosition(at);
        g->transform()->setRotation(Quaternion::euler(0, yaw, 0));
        return g->addComponent<SnapConnector>();
    }
};
}  // namespace

// Facing connectors 4 m apart snap; 5.5 m apart, or facing the same way, they do not.
TEST(SnappingTest, ConnectorsSnapToTheNearestFacingOne) {
    struct Case {
        float gap, yaw;
        bool snaps;
    };
    for (Case c : {Case{4.0f, 180.0f, true}, Case{5.5f, 180.0f, false}, Case{4.0f, 0.0f, false}}) {
        // A fresh world for each case, since every pass ends by switching snapping off on the
        // selection.
        SnapWorld sw;
        SnapConnector* a = sw.connector({100, 0, 100}, 0);
        // With yaw 180 and gap 4, b stands at z 104 and looks back at a.
        SnapConnector* b = sw.connector({100, 0, 100 + c.gap}, c.yaw);
        sw.w.step(1);
        Matrix4x4 own, target;
        GameObject* hit = a->snapObject(a->gameObject(), own, target);
        EXPECT_EQ(hit == b->gameObject(), c.snaps) << c.gap << " " << c.yaw;
        if (c.snaps) {
            // Multiplying the origin yields a matrix's translation, so positions are compared here
            // and rotations are not.
            EXPECT_EQ(own.multiplyPoint3x4({}), a->transform()->position());
            EXPECT_EQ(target.multiplyPoint3x4({}), b->transform()->position());
        }
        EditorSelection::instance->setSnapping(false);
        EXPECT_EQ(a->snapObject(nullptr, own, target), nullptr) << "snapping switched off";
    }
}

// A placer snaps onto a border line's second segment or later, never its first.
TEST(SnappingTest, PlacersSnapOntoBorderLinesFromTheSecondSegment) {
    SnapWorld sw;
    // Created ahead of the line, which must already be registered when the last check registers it
    // again.
    sw.w.create("Grid")->addComponent<PolylineGrid>();
    auto* line = sw.w.create("Border")->addComponent<GridPolyline>();
    line->group = PolylineGroup::Border;
    line->setGeometry({{0, 0, 0}, {10, 0, 0}, {20, 0, 0}}, {{0, 0, -1}, {0, 0, -1}, {0, 0, -1}}, {{1, 0, 0}, {1, 0, 0}, {1, 0, 0}},
                      Bounds({10, 0, 0}, {20, 0, 0}));
    line->rebuild();
    auto* placer = sw.w.create("Placer")->addComponent<SnapPlacer>();
    Matrix4x4 own, target;
    // Six metres beside the second segment (x 10 to 20), so the nearest point is (15, 0, 0).
    placer->transform()->setPosition({15, 0, 6});
    EXPECT_EQ(placer->snapObject(nullptr, own, target), line->gameObject());
    EXPECT_LT(Vector3::distance(target.multiplyPoint3x4({}), Vector3(15, 0, 0)), 1e-3f);
    // The same six metres away, but beside x 0 to 10: only the segment differs.
    placer->transform()->setPosition({5, 0, 6});
    EXPECT_EQ(placer->snapObject(nullptr, own, target), nullptr) << "the first segment does not snap";
    // Registered twice: the second time no tile is new.
    EXPECT_TRUE(PolylineGrid::instance->registerPolyline(line).empty());
}
