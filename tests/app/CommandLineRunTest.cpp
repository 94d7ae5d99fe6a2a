// The game executable's command line, console and log file, run for real.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/io/FileSystem.h"
#include "tests/support/GameProcess.h"
#include "tests/support/TestWorld.h"

namespace fs = std::filesystem;

namespace {

// The search resumes one character after each match, so overlapping matches count too: "aa" is
// found twice in "aaa".
int count(const std::string& text, const std::string& fragment) {
    int n = 0;
    for (auto at = text.find(fragment); at != std::string::npos; at = text.find(fragment, at + 1)) ++n;
    return n;
}

// A file that cannot be read gives an empty string. A check that some text is absent would then
// pass by itself, so pair it with one for text that must be there.
std::string read(const fs::path& p) { return engine::FileSystem::readAllText(p).value_or(""); }

TEST(CommandLineRunTest, HelpPrintsTheUsageAndMistakesAreRefusedWithItBeforeAnythingStarts) {
    test::TempDir data;
    test::GameRun help = test::runGame("--help --data " + data.path().string());
    EXPECT_EQ(help.exitCode, 0) << help.output;
    // Searching backwards from position 0 can match at the very start only, so this asks that the
    // output begins with the usage.
    EXPECT_EQ(help.output.rfind("usage: openhaul", 0), 0u) << help.output;
    for (const char* option : {"--headless", "--verbose", "--lang CODE", "--screenshot FILE", "--profiles", "--time HOUR",
                               "--weather NAME", "--open-map", "--open-workshop", "--open-editor"})
        EXPECT_NE(help.output.find(option), std::string::npos) << option;

    struct Bad {
        std::string args;
        const char* message;
    };
    // The bad hours cover a value out of range, a word, a number with text after it and a negative
    // number; the last shows that "-1" is taken as the value of --time and not as another option.
    const Bad bad[] = {
        {"--headless --frames 10 --bogus", "unknown option '--bogus'"},
        {"--headless --frames abc", "--frames needs a whole number of frames, not 'abc'"},
        {"--headless --lang", "--lang needs CODE"},
        {"--headless --time 25", "--time needs an hour of the day from 0 to 24, not '25'"},
        {"--headless --time noon", "--time needs an hour of the day from 0 to 24, not 'noon'"},
        {"--headless --time 12h", "--time needs an hour of the day from 0 to 24, not '12h'"},
        {"--headless --time -1", "--time needs an hour of the day from 0 to 24, not '-1'"},
        {"--headless --weather", "--weather needs NAME"},
        {"--headless --frames 600 --screenshot " + (data / "shot.png").string(), "a headless run has no picture"},
    };
    for (const auto& b : bad) {
        SCOPED_TRACE(b.args);
        // --data follows the case's own arguments, so a case ending in "--lang" or "--weather" has
        // "--data" as its next word. The expected "needs CODE" and "needs NAME" show that this
        // word is not taken as the value.
        test::GameRun r = test::runGame(b.args + " --data " + data.path().string());
        EXPECT_EQ(r.exitCode, 2) << r.output;
        EXPECT_NE(r.output.find(b.message), std::string::npos) << r.output;
        EXPECT_NE(r.output.find("usage: openhaul"), std::string::npos) << r.output;
        EXPECT_EQ(r.output.find("Stopped after"), std::string::npos) << "the game did not run";
    }
    // The help run and all the refused runs share one data folder, so a single look at the end
    // shows that none of them left a picture or a profile behind.
    EXPECT_FALSE(fs::exists(data / "shot.png"));
    EXPECT_TRUE(engine::FileSystem::listDirectories(data.path(), "Profile *").empty());
}

TEST(CommandLineRunTest, TheConsoleShowsWarningsTheLogFileHasEverythingAndAShortRunSaysTheMapIsNotIn) {
    test::TempDir data;
    std::string args = "--headless --frames 120 --seed 1 --data " + data.path().string();
    test::GameRun first = test::runGame(args);
    ASSERT_EQ(first.exitCode, 0) << first.output;
    EXPECT_EQ(count(first.output, "[warning] The run ended before the map finished loading (after 120 frames)"), 1)
        << first.output;
    for (const char* info : {"Saving Profile", "Loading Profile", "Social User Login!", "Stopped after"})
        EXPECT_EQ(first.output.find(info), std::string::npos) << info << " is for --verbose\n" << first.output;

    fs::path log = data / "Logs/openhaul.log";
    // Read before the next run, which puts its own log at this path. The text is kept to compare
    // it whole with the previous log, so a lost or added line would show.
    std::string firstLog = read(log);
    for (const char* line : {"Saving Profile", "Loading Profile", "Stopped after 120 frames",
                             "[warning] The run ended before the map finished loading"})
        EXPECT_NE(firstLog.find(line), std::string::npos) << line << "\n" << firstLog;

    // The next run starts a new log and keeps this one aside; with --verbose the console has it all.
    test::GameRun second = test::runGame(args + " --verbose");
    ASSERT_EQ(second.exitCode, 0) << second.output;
    EXPECT_NE(second.output.find("Loading Profile"), std::string::npos) << second.output;
    EXPECT_EQ(read(data / "Logs/openhaul.previous.log"), firstLog);
    EXPECT_NE(read(log).find("Loading Profile"), std::string::npos);

    // Long enough for the map: no warning.
    test::GameRun full = test::runGame("--headless --frames 600 --seed 1 --data " + data.path().string());
    ASSERT_EQ(full.exitCode, 0) << full.output;
    EXPECT_EQ(full.output.find("before the map finished loading"), std::string::npos) << full.output;
    // This run has no --verbose, so its progress is looked up in the log file, which by now
    // belongs to this third run.
    EXPECT_NE(read(log).find("Finish Load"), std::string::npos);
}

TEST(CommandLineRunTest, ADataFolderThatCannotBeWrittenIsToldOnceAndTheHeadlessRunFails) {
    test::TempDir dir;
    // A plain file stands where the folder should be. Neither the file itself nor a path below it
    // can become a folder, whatever rights the test runs with, so both cases fail without changing
    // permissions.
    ASSERT_TRUE(engine::FileSystem::writeAllText(dir / "data", "a file, not a folder"));
    for (fs::path data : {dir / "data", dir / "data/below"}) {
        SCOPED_TRACE(data.string());
        test::GameRun r = test::runGame("--headless --frames 120 --data " + data.string());
        EXPECT_NE(r.exitCode, 0) << r.output;
        // The two counts work together: the message appears once, and one error line in all means
        // that later attempts to save add no errors of their own.
        EXPECT_EQ(count(r.output, "Nothing can be saved in the data folder " + data.string()), 1) << r.output;
        EXPECT_EQ(count(r.output, "[error]"), 1) << r.output;
        EXPECT_EQ(read(dir / "data"), "a file, not a folder");
    }
}

TEST(CommandLineRunTest, ADamagedSettingsFileIsKeptAsideBeforeTheDefaultsReplaceIt) {
    test::TempDir data;
    std::string garbage = "\x01\x02 not a setting\nQualityLevel:i = lots\n#### ;;; ####\n";
    // With the three lines above this makes 33 bad lines, well over the 8 error lines allowed
    // below, so reporting each line separately would fail the test.
    for (int i = 0; i < 30; ++i) garbage += "garbage line " + std::to_string(i) + "\n";
    ASSERT_TRUE(engine::FileSystem::writeAllText(data / "Settings.txt", garbage));
    test::GameRun r = test::runGame("--headless --frames 120 --seed 1 --data " + data.path().string());
    ASSERT_EQ(r.exitCode, 0) << r.output;

    auto copies = engine::FileSystem::listFiles(data.path(), "Settings.txt.corrupt-*");
    ASSERT_EQ(copies.size(), 1u) << r.output;
    // Comparing the whole text shows that the copy was taken before the defaults were written and
    // that nothing in it was dropped, control characters included.
    EXPECT_EQ(read(copies[0]), garbage);
    EXPECT_NE(r.output.find("kept as " + copies[0].string()), std::string::npos) << r.output;
    EXPECT_LE(count(r.output, "[error]"), 8) << "not a line for every line of garbage\n" << r.output;
    // The settings now hold the defaults: the first-run values and the default bindings.
    std::string settings = read(data / "Settings.txt");
    EXPECT_NE(settings.find("FirstConfig:b = True"), std::string::npos) << settings;
    EXPECT_NE(settings.find("InputAxis_"), std::string::npos) << settings;
    EXPECT_EQ(settings.find("garbage"), std::string::npos);

    // A good file is left alone.
    test::GameRun again = test::runGame("--headless --frames 60 --seed 1 --data " + data.path().string());
    // Still the one copy from the first run: a second would mean that the settings the game wrote
    // itself were taken for damaged.
    EXPECT_EQ(engine::FileSystem::listFiles(data.path(), "Settings.txt.corrupt-*").size(), 1u) << again.output;
}

}  // namespace
