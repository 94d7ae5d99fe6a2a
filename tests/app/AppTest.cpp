/*
 * Tests the command line at two levels: parse is called directly with good and bad arguments, then
 * the real game runs as a process and is judged by its exit code, output and data folder.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/app/Application.h"
#include "tests/support/GameProcess.h"
#include "tests/support/TestWorld.h"

using engine::Application;


TEST(ApplicationTest, ParsesTheCommandLine) {
    std::string error;
    auto o = Application::parse({"--headless", "--frames", "300", "--data", "/tmp/x", "--seed", "7", "--map"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_TRUE(o->headless);
    EXPECT_EQ(o->frames, 300);
    EXPECT_EQ(o->dataDir, "/tmp/x");
    EXPECT_EQ(o->seed, 7u);
    // An argument that parse does not know lands in extra instead of failing the parse.
    EXPECT_EQ(o->extra, std::vector<std::string>{"--map"});

    struct Bad {
        std::vector<std::string> args;
        const char* message;
    };
    // Each message is a fragment of the full error. The seed 99999999999 is above 4294967295, the
    // largest unsigned 32-bit value.
    const Bad bad[] = {
        {{"--frames"}, "--frames needs"},
        {{"--frames", "ten"}, "whole number of frames"},
        {{"--frames", "-1"}, "whole number of frames"},
        {{"--seed", "99999999999"}, "--seed needs"},
        {{"--data"}, "--data needs"},
    };
    for (const auto& b : bad) {
        std::string e;
        EXPECT_FALSE(Application::parse(b.args, e));
        EXPECT_NE(e.find(b.message), std::string::npos) << e;
    }
}

TEST(ApplicationTest, HeadlessRunOfTheRealGameExitsCleanly) {
    test::TempDir data;
    // --verbose is needed because the "Stopped after" line is otherwise left to the log file.
    test::GameRun r = test::runGame("--headless --verbose --frames 300 --seed 1 --data " + data.path().string());
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("Stopped after 300 frames"), std::string::npos) << r.output;
    EXPECT_TRUE(std::filesystem::is_directory(data.path()));

    test::GameRun bad = test::runGame("--frames nope");
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_NE(bad.output.find("usage: openhaul"), std::string::npos);
}
