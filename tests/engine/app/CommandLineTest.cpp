/*
 * Checks the start-up side of the application: parsing arguments, printing the usage text and
 * testing the data folder. A game hands in its own option table, which parse() accepts beside the
 * engine's options and usage() lists with them. Failures come back as text, and the tests compare
 * the wording.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/app/Application.h"
#include "engine/io/FileSystem.h"
#include "tests/support/TestWorld.h"

using engine::Application;
using engine::CommandLineOption;

namespace {

// Each row holds the option, a placeholder for its value and the help text. An empty placeholder
// marks a flag without a value, and the placeholder itself appears in the error "--lang needs
// CODE".
const std::vector<CommandLineOption> kGameOptions = {
    {"--profiles", "", "show the profile list"},
    {"--lang", "CODE", "play in this language"},
};

TEST(CommandLineTest, TheGamesOwnOptionsPassWithTheirValuesAndAnythingElseIsRefused) {
    std::string error;
    auto o = Application::parse({"--headless", "--lang", "pt", "--frames", "5", "--profiles"}, error, &kGameOptions);
    ASSERT_TRUE(o) << error;
    // Game options are handed on unparsed and in their order; the engine's own, such as --frames
    // 5, are taken out.
    EXPECT_EQ(o->extra, (std::vector<std::string>{"--lang", "pt", "--profiles"}));
    EXPECT_EQ(o->frames, 5);
    EXPECT_FALSE(o->help);

    struct Bad {
        std::vector<std::string> args;
        const char* message;
    };
    // A following option is not accepted as a value, so "--lang --profiles" fails just as a lone
    // "--lang" does.
    const Bad bad[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"--headless", "stray"}, "unknown option 'stray'"},
        {{"--lang"}, "--lang needs CODE"},
        {{"--lang", "--profiles"}, "--lang needs CODE"},
        {{"--data", "--headless"}, "--data needs a folder"},
        {{"--frames", "abc"}, "whole number of frames, not 'abc'"},
        {{"-x"}, "unknown option '-x'"},
    };
    for (const auto& b : bad) {
        std::string e;
        EXPECT_FALSE(Application::parse(b.args, e, &kGameOptions)) << b.message;
        EXPECT_NE(e.find(b.message), std::string::npos) << e;
    }

    for (const char* help : {"--help", "-h"}) {
        std::string e;
        auto h = Application::parse({"--frames", "3", help}, e, &kGameOptions);
        ASSERT_TRUE(h) << e;
        EXPECT_TRUE(h->help);
    }
}

TEST(CommandLineTest, TheUsageTextNamesEveryOptionOfTheEngineAndTheGame) {
    std::string text = Application::usage(kGameOptions);
    // rfind with position 0 can match at the start alone, so this tests a prefix.
    EXPECT_EQ(text.rfind("usage: openhaul", 0), 0u) << text;
    for (const char* option : {"--headless", "--frames N", "--data DIR", "--content DIR", "--seed N", "--verbose",
                               "--help", "--profiles", "--lang CODE", "Logs/openhaul.log"})
        EXPECT_NE(text.find(option), std::string::npos) << option << "\n" << text;
}

TEST(CommandLineTest, ADataFolderThatCannotBeWrittenIsToldApart) {
    test::TempDir dir;
    EXPECT_EQ(Application::checkWritable(dir.path()), "");
    EXPECT_EQ(Application::checkWritable(dir / "new/folder"), "") << "made when missing";
    EXPECT_TRUE(std::filesystem::is_directory(dir / "new/folder"));
    EXPECT_TRUE(std::filesystem::is_empty(dir / "new/folder")) << "the probe is removed";

    ASSERT_TRUE(engine::FileSystem::writeAllText(dir / "file", "x"));
    EXPECT_EQ(Application::checkWritable(dir / "file"), "it is a file, not a folder");
    // A folder cannot be created beneath a regular file, which makes this fail whatever the user's
    // rights.
    EXPECT_NE(Application::checkWritable(dir / "file/below").find("cannot be made"), std::string::npos);
}

}  // namespace
