// The game in a real window on the built-in map: after loading, a picture of the screen shows sky,
// terrain and the starter truck. The picture is kept in the build tree ("artifacts/") for CI.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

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

    test::GameRun run = test::runGame("--verbose --frames 4000 --data " + data.path().string() + " --screenshot " + shot.string());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ASSERT_NE(run.output.find("Window "), std::string::npos) << "a real window: " << run.output;
    ASSERT_NE(run.output.find("Screenshot saved: "), std::string::npos) << run.output;

    auto bytes = engine::FileSystem::readAllBytes(shot);
    ASSERT_TRUE(bytes && !bytes->empty());
    Image img;
    std::string error;
    img.rgba = engine::stb::decodeRgba8(bytes->data(), bytes->size(), img.width, img.height, error);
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
