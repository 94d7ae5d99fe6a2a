#pragma once
#include <gtest/gtest.h>

#include "engine/math/Color.h"

namespace workshop_test {

// Colours compared channel by channel, as the eye would: within 2 %.
inline void expectColor(engine::Color actual, engine::Color expected, bool withAlpha = false) {
    EXPECT_NEAR(actual.r, expected.r, 0.02f);
    EXPECT_NEAR(actual.g, expected.g, 0.02f);
    EXPECT_NEAR(actual.b, expected.b, 0.02f);
    if (withAlpha) {
        EXPECT_NEAR(actual.a, expected.a, 0.02f);
    }
}

}  // namespace workshop_test
