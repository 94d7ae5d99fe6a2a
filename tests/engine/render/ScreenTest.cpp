#include <gtest/gtest.h>

#include "engine/render/Screen.h"

using engine::Resolution;
using engine::Screen;

// The display mode as the window reports it: size and refresh rate, with the rate kept when a
// display does not name one.
TEST(ScreenTest, TheModeCarriesTheRefreshRateTheWindowReports) {
    const Resolution before = Screen::currentResolution();
    const float dpi = Screen::dpi();
    const bool full = Screen::fullScreen();
    EXPECT_EQ(before.refreshRate, 60) << "headless until a window reports";

    Screen::updateFromWindow(1920, 1080, 96.0f, false, 75);
    EXPECT_EQ(Screen::refreshRate(), 75);
    EXPECT_EQ(Screen::currentResolution().toString(), "1920 x 1080 @ 75Hz");
    Screen::updateFromWindow(800, 600, 96.0f, false, 0);
    EXPECT_EQ(Screen::currentResolution().toString(), "800 x 600 @ 75Hz") << "an unknown rate keeps the last";
    Screen::updateFromWindow(800, 600, 96.0f, false, -1);
    EXPECT_EQ(Screen::refreshRate(), 75);

    Screen::updateFromWindow(before.width, before.height, dpi, full, before.refreshRate);
    EXPECT_EQ(Screen::currentResolution().toString(), (Resolution{before.width, before.height, 60}.toString()));
}
