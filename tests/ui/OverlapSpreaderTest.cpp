// Buttons that follow things on screen step out of each other's way, the same way every frame.
#include <gtest/gtest.h>

#include "engine/math/Rect.h"
#include "tests/support/TestWorld.h"
#include "ui/OverlapSpreader.h"

using engine::Vector2;

TEST(OverlapSpreaderTest, AButtonInTheWayIsSteppedOverOrUnderWhereTheRoomEnds) {
    test::TestWorld w;
    const Vector2 size{100, 40};
    struct Case {
        const char* name;
        std::vector<Vector2> wanted;
        float high;
        std::vector<float> placedY;
    };
    // Heights are centre or edge alike here: the second button overlaps the first, so it goes up
    // by the 40 of its height plus a gap of 4, to 44, and a third over both to 88. With the room
    // ending at 30 the 44 does not fit, so the step goes down to -44.
    const Case cases[] = {
        {"apart: where they were asked", {{0, 0}, {300, 0}}, 1e30f, {0, 0}},
        {"on top of each other: the second above", {{0, 0}, {10, 5}}, 1e30f, {0, 44}},
        {"a third over both: above the higher", {{0, 0}, {10, 5}, {20, 0}}, 1e30f, {0, 44, 88}},
        {"no room above: below instead", {{0, 0}, {10, 5}}, 30.0f, {0, -44}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A spreader of its own for each case: no frame passes between cases, so a shared one
        // would still hold the earlier buttons.
        OverlapSpreader s;
        for (size_t i = 0; i < c.wanted.size(); ++i) {
            Vector2 at = s.place(c.wanted[i], size, -1e30f, c.high);
            EXPECT_FLOAT_EQ(at.x, c.wanted[i].x) << "buttons move only up or down";
            EXPECT_FLOAT_EQ(at.y, c.placedY[i]) << "button " << i;
        }
    }

    // A new frame starts from nothing: the same requests give the same places.
    OverlapSpreader s;
    Vector2 first = s.place({0, 0}, size), second = s.place({0, 0}, size);
    w.step();
    EXPECT_EQ(s.place({0, 0}, size).y, first.y);
    EXPECT_EQ(s.place({0, 0}, size).y, second.y);
}

TEST(OverlapSpreaderTest, AColumnKeepsItsOrderAndSpacingInsideItsRoom) {
    struct Case {
        const char* name;
        std::vector<float> wanted;
        float low, high;
        std::vector<float> placed;
    };
    // Spacing is 50. Heights of 20, 5 and -30 start with the lowest lifted to 0, which pushes the
    // others to 50 and 100. Results stay at the index of their request: 90, 300, 100 becomes 50,
    // 300, 100.
    const Case cases[] = {
        {"apart: where they were asked", {300, 100}, 0, 400, {300, 100}},
        {"too close: the lower one steps down", {200, 190}, 0, 400, {200, 150}},
        {"over the top: pressed down under it", {500, 480}, 0, 400, {400, 350}},
        {"under the floor: the chain lifts", {20, 5, -30}, 0, 400, {100, 50, 0}},
        {"same height: the order given", {100, 100}, 0, 400, {100, 50}},
        {"out of order: still top to bottom", {90, 300, 100}, 0, 400, {50, 300, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(OverlapSpreader::column(c.wanted, 50.0f, c.low, c.high), c.placed);
    }
    // Both ends count: 0, 50 and so on up to 400 makes 9 places. A room without height still holds
    // one, a reversed room none.
    EXPECT_EQ(OverlapSpreader::capacity(50.0f, 0, 400), 9);
    EXPECT_EQ(OverlapSpreader::capacity(50.0f, 0, 0), 1);
    EXPECT_EQ(OverlapSpreader::capacity(50.0f, 10, 0), 0);
}
