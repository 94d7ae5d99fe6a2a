// The game in a real window on the built-in map: after loading, a picture of the screen shows sky,
// terrain and the starter truck. The picture is kept in the build tree ("artifacts/") for CI.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <future>
#include <iterator>
#include <vector>

#include "engine/io/FileSystem.h"
#include "engine/render/StbWrappers.h"
#include "tests/support/GameProcess.h"
#include "tests/support/TestWorld.h"

namespace {

struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // top row first
    const uint8_t* at(int x, int y) const { return &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4]; }
};

// The picture in the PNG file; empty (with the reason in `error`) when it cannot be read.
Image readPicture(const std::filesystem::path& file, std::string& error) {
    Image img;
    auto bytes = engine::FileSystem::readAllBytes(file);
    if (!bytes || bytes->empty()) {
        error = "no file " + file.string();
        return img;
    }
    img.rgba = engine::stb::decodeRgba8(bytes->data(), bytes->size(), img.width, img.height, error);
    return img;
}

// The share of pixels in the rows [top, bottom) (fractions of the height) that pass `test`.
template <class Test>
double share(const Image& img, double top, double bottom, Test test) {
    int y0 = int(top * img.height), y1 = int(bottom * img.height), hits = 0, all = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = 0; x < img.width; ++x, ++all) {
            const uint8_t* p = img.at(x, y);
            if (test(int(p[0]), int(p[1]), int(p[2]))) ++hits;
        }
    return all ? double(hits) / all : 0.0;
}

}  // namespace

TEST(WindowScreenshotTest, AfterLoadingTheScreenShowsSkyTerrainAndTheTruck) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (this test runs under xvfb-run)";
    test::TempDir data;
    namespace fs = std::filesystem;
    fs::path artifacts = fs::path(OPENHAUL_BINARY_DIR) / "artifacts";
    fs::create_directories(artifacts);
    fs::path shot = artifacts / "game-after-load.png";
    fs::remove(shot);

    // The weather is random: this picture is of the clear sky it checks for, and of the world without
    // the new player's tutorial over it.
    test::GameRun run = test::runGame("--verbose --frames 4000 --data " + data.path().string() + " --screenshot " + shot.string() +
                                      " --weather CeuLimpo --no-tutorial");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ASSERT_NE(run.output.find("Window "), std::string::npos) << "a real window: " << run.output;
    ASSERT_NE(run.output.find("Screenshot saved: "), std::string::npos) << run.output;

    std::string error;
    Image img = readPicture(shot, error);
    ASSERT_FALSE(img.rgba.empty()) << error;

    // Sky: blue above the horizon, over most of the top of the picture.
    double sky = share(img, 0.0, 0.3, [](int r, int g, int b) { return b > r + 30 && b > g + 10; });
    // Terrain: the ground fills the bottom, and it is no sky colour.
    double ground = share(img, 0.75, 1.0, [](int r, int g, int b) { return b <= r + 10 && r + g + b > 60; });
    // The truck: its red cab, somewhere around the middle band.
    double cab = share(img, 0.3, 0.7, [](int r, int g, int b) { return r > 80 && r * 2 > g * 5 && r * 2 > b * 5; });
    // The trailer's pale side.
    double trailer = share(img, 0.3, 0.7, [](int r, int g, int b) { return r > 115 && std::abs(r - g) < 10 && std::abs(g - b) < 12; });
    EXPECT_GT(sky, 0.8) << "sky";
    EXPECT_GT(ground, 0.8) << "terrain";
    EXPECT_GT(cab, 0.002) << "the truck's cab";
    EXPECT_GT(trailer, 0.01) << "the trailer";
    std::printf("picture %s: %dx%d, sky %.2f, terrain %.2f, cab %.4f, trailer %.4f\n", shot.c_str(), img.width,
                img.height, sky, ground, cab, trailer);
}

namespace {

struct Look {
    double luminance = 0;  // mean 0..255 of the sky band or the ground band
    double blue = 0;       // mean b - r
    double warm = 0;       // mean r - b
};

Look look(const Image& img, double top, double bottom) {
    Look l;
    int y0 = int(top * img.height), y1 = int(bottom * img.height), n = 0;
    // The middle of the picture: the menus and on-screen controls sit at the sides.
    int x0 = img.width / 4, x1 = img.width * 3 / 4;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x, ++n) {
            const uint8_t* p = img.at(x, y);
            l.luminance += 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
            l.blue += double(p[2]) - double(p[0]);
            l.warm += double(p[0]) - double(p[2]);
        }
    if (n) {
        l.luminance /= n;
        l.blue /= n;
        l.warm /= n;
    }
    return l;
}

}  // namespace

// The same spot at noon, at dusk, at night and in the rain: a blue day sky over a lit ground, a
// warm low sun, a dark night sky that still shows the ground, and a grey, wet rain; at night the
// starter truck's low beams light the ground before it. The pictures are kept in "artifacts/"
// (game-noon.png, game-dusk.png, game-night.png, game-rain.png, game-headlights.png).
TEST(WindowScreenshotTest, DayDuskNightAndRainLookTheirPart) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (this test runs under xvfb-run)";
    namespace fs = std::filesystem;
    fs::path artifacts = fs::path(OPENHAUL_BINARY_DIR) / "artifacts";
    fs::create_directories(artifacts);
    struct Shot {
        const char* name;
        const char* hour;
        const char* weather;
        const char* extra;
    } shots[] = {{"noon", "12", "CeuLimpo", ""},
                 {"dusk", "17.5", "CeuLimpo", ""},
                 {"night", "23", "CeuLimpo", ""},
                 {"rain", "13", "Chuva", ""},
                 {"headlights", "23", "CeuLimpo", " --headlights"}};
    constexpr size_t count = std::size(shots);
    std::vector<test::TempDir> data(count);
    std::vector<std::future<test::GameRun>> runs;
    for (size_t i = 0; i < count; ++i) {
        fs::path shot = artifacts / (std::string("game-") + shots[i].name + ".png");
        fs::remove(shot);
        std::string args = "--verbose --frames 4000 --data " + data[i].path().string() + " --screenshot " + shot.string() +
                           " --time " + shots[i].hour + " --weather " + shots[i].weather + shots[i].extra;
        runs.push_back(std::async(std::launch::async, [args] { return test::runGame(args); }));
    }
    Look sky[count], ground[count];
    Image pictures[count];
    for (size_t i = 0; i < count; ++i) {
        test::GameRun run = runs[i].get();
        ASSERT_EQ(run.exitCode, 0) << shots[i].name << ": " << run.output;
        ASSERT_NE(run.output.find("Screenshot saved: "), std::string::npos) << run.output;
        fs::path shot = artifacts / (std::string("game-") + shots[i].name + ".png");
        std::string error;
        Image img = readPicture(shot, error);
        ASSERT_FALSE(img.rgba.empty()) << error;
        sky[i] = look(img, 0.0, 0.25);
        ground[i] = look(img, 0.8, 1.0);
        pictures[i] = img;
        std::printf("%s: %s sky %.0f (blue %.0f, warm %.0f), ground %.0f\n", shots[i].name, shot.c_str(), sky[i].luminance,
                    sky[i].blue, sky[i].warm, ground[i].luminance);
    }
    const int noon = 0, dusk = 1, night = 2, rain = 3, headlights = 4;
    EXPECT_GT(sky[noon].blue, 60) << "a blue noon sky";
    EXPECT_GT(ground[noon].luminance, 80) << "the ground in sunlight";  // the town's grass at noon: about 100
    EXPECT_LT(sky[dusk].luminance, sky[noon].luminance) << "dusk is dimmer";
    EXPECT_GT(sky[dusk].luminance, sky[night].luminance + 20) << "and brighter than night";
    EXPECT_LT(sky[night].luminance, 30) << "a dark night sky";
    EXPECT_GT(ground[night].luminance, 8) << "the ground is still seen at night";
    EXPECT_LT(ground[night].luminance, ground[dusk].luminance);
    EXPECT_LT(std::abs(sky[rain].blue), 25) << "a grey rain sky";
    EXPECT_LT(sky[rain].luminance, sky[noon].luminance);
    EXPECT_LT(ground[rain].luminance, ground[noon].luminance) << "wet ground is darker";
    // The same view with and without the beams: a patch of the ground below the horizon is much
    // brighter with them.
    const Image& lit = pictures[headlights];
    const Image& dark = pictures[night];
    ASSERT_EQ(lit.width, dark.width);
    ASSERT_EQ(lit.height, dark.height);
    int brighter = 0, all = 0;
    auto luminance = [](const uint8_t* p) { return 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2]; };
    for (int y = lit.height / 2; y < lit.height; ++y)
        for (int x = 0; x < lit.width; ++x, ++all)
            if (luminance(lit.at(x, y)) > luminance(dark.at(x, y)) + 25.0) ++brighter;
    // (The beams' pool falls mostly on the town road's dark asphalt, which it brightens less than
    // the grass beside it, and partly under the on-screen walk stick's dark face: about 0.4-0.5 % of
    // the lower half; none without the beams.)
    EXPECT_GT(double(brighter) / all, 0.0025) << "the low beams light the ground before the truck";
    std::printf("headlights: %.3f of the lower half is lit by them\n", double(brighter) / all);
}

// The map screen opened for the picture: its ground with the grey roads of the GPS map on it. An
// unknown weather is no picture at all: the run says which types there are and ends with status 2.
TEST(WindowScreenshotTest, TheMapScreenShowsTheRoadsAndAnUnknownWeatherIsRefused) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (this test runs under xvfb-run)";
    namespace fs = std::filesystem;
    fs::path artifacts = fs::path(OPENHAUL_BINARY_DIR) / "artifacts";
    fs::create_directories(artifacts);
    fs::path map = artifacts / "game-map.png", bogus = artifacts / "game-bogus-weather.png";
    fs::remove(map);
    fs::remove(bogus);
    test::TempDir mapData, bogusData;
    auto mapRun = std::async(std::launch::async, [&] {
        return test::runGame("--verbose --frames 4000 --no-tutorial --data " + mapData.path().string() + " --screenshot " +
                             map.string() + " --open-map --weather CeuLimpo");
    });
    test::GameRun refused = test::runGame("--verbose --frames 4000 --no-tutorial --data " + bogusData.path().string() +
                                          " --screenshot " + bogus.string() + " --weather Sunny");
    EXPECT_EQ(refused.exitCode, 2) << refused.output;
    EXPECT_NE(refused.output.find("--weather: no weather type 'Sunny' (there are CeuLimpo, "), std::string::npos)
        << refused.output;
    EXPECT_FALSE(fs::exists(bogus)) << "no picture of some other weather";

    test::GameRun run = mapRun.get();
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ASSERT_NE(run.output.find("Screenshot saved: "), std::string::npos) << run.output;
    std::string error;
    Image img = readPicture(map, error);
    ASSERT_FALSE(img.rgba.empty()) << error;
    // The map's ground (41, 51, 46) and its roads (140, 145, 153), unlit, in the middle band.
    auto near = [](int r, int g, int b, int R, int G, int B) { return std::abs(r - R) + std::abs(g - G) + std::abs(b - B) < 24; };
    double ground = share(img, 0.3, 0.7, [&](int r, int g, int b) { return near(r, g, b, 41, 51, 46); });
    double roads = share(img, 0.3, 0.7, [&](int r, int g, int b) { return near(r, g, b, 140, 145, 153); });
    std::printf("map %s: ground %.3f, roads %.3f\n", map.c_str(), ground, roads);
    EXPECT_GT(ground, 0.3) << "the map's ground";
    EXPECT_GT(roads, 0.005) << "the roads on it";
}
