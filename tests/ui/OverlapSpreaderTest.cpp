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
    const Case cases[] = {
        {"apart: where they were asked", {{0, 0}, {300, 0}}, 1e30f, {0, 0}},
        {"on top of each other: the second above", {{0, 0}, {10, 5}}, 1e30f, {0, 44}},
        {"a third over both: above the higher", {{0, 0}, {10, 5}, {20, 0}}, 1e30f, {0, 44, 88}},
        {"no room above: below instead", {{0, 0}, {10, 5}}, 30.0f, {0, -44}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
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
