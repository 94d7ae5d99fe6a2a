/*
 * Checks how the log writes to disk: which messages reach the file, how old files are set aside,
 * and what happens when opening fails. The log's settings are static and shared by the whole
 * process, so the fixture silences the echo beforehand and restores the settings afterwards.
 * Captures run beside the file and show that logging does not depend on one being open.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/Log.h"
#include "engine/io/FileSystem.h"
#include "tests/support/TestWorld.h"

using engine::Log;
using engine::LogLevel;

namespace {

// An unreadable file gives the fallback text instead of failing here, so a check that some text is
// absent means little without another that expected text is present.
std::string read(const std::filesystem::path& p) { return engine::FileSystem::readAllText(p).value_or(""); }

struct LogFileTest : ::testing::Test {
    LogFileTest() { Log::setEcho(false); }
    ~LogFileTest() override {
        // Closes the file before dir is destroyed, since members go after this body has run.
        Log::closeFile();
        Log::maxFileBytes = 8u << 20;
        Log::setMinimumEchoLevel(LogLevel::Info);
        Log::setEcho(true);
    }
    test::TempDir dir;
};

TEST_F(LogFileTest, EveryLevelGoesToTheFileWhateverTheConsoleShowsAndCapturesStillSeeEverything) {
    // Raises the threshold for the echo only; the info line below must still reach the file.
    Log::setMinimumEchoLevel(LogLevel::Warning);
    engine::LogCapture capture;
    auto path = dir / "Logs/openhaul.log";
    ASSERT_TRUE(Log::openFile(path));
    EXPECT_EQ(Log::filePath(), path);
    Log::info("Saving Profile");
    Log::warning("low fuel");
    Log::error("Save failed!");
    Log::status("Frame 60");
    Log::closeFile();
    Log::info("after the file was closed");

    std::string text = read(path);
    EXPECT_NE(text.find(" Saving Profile\n"), std::string::npos) << text;
    EXPECT_NE(text.find(" [warning] low fuel\n"), std::string::npos) << text;
    EXPECT_NE(text.find(" [error] Save failed!\n"), std::string::npos) << text;
    EXPECT_NE(text.find(" Frame 60\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("after the file was closed"), std::string::npos);
    // The capture holds the bare messages, without the prefix and newline of the file, and goes on
    // after closeFile.
    EXPECT_EQ(capture.lines(), (std::vector<std::string>{"Saving Profile", "low fuel", "Save failed!", "Frame 60",
                                                         "after the file was closed"}));
}

TEST_F(LogFileTest, TheLastRunsLogIsKeptAsideAndAFileThatGrowsTooLongMovesAsideInTurn) {
    auto path = dir / "Logs/openhaul.log";
    auto previous = dir / "Logs/openhaul.previous.log";
    EXPECT_EQ(Log::previousFilePath(path), previous);

    ASSERT_TRUE(Log::openFile(path));
    Log::info("first run");
    // Reopening moves the first run's file to the previous name. The third open moves the second
    // run there in turn, replacing the first.
    ASSERT_TRUE(Log::openFile(path));
    Log::info("second run");
    ASSERT_TRUE(Log::openFile(path));
    Log::info("third run");
    // The log is still open here, so the line must already have been written out for a separate
    // reader to find it.
    EXPECT_NE(read(path).find("third run"), std::string::npos);
    EXPECT_EQ(read(path).find("second run"), std::string::npos);
    EXPECT_NE(read(previous).find("second run"), std::string::npos);
    EXPECT_EQ(read(previous).find("first run"), std::string::npos) << "only one old log is kept";

    Log::maxFileBytes = 2000;
    // The message text alone comes to 4690 bytes, more than twice the limit, so the file has to
    // move aside more than once while it is being written.
    for (int i = 0; i < 200; ++i) Log::info("a long session, line ", i);
    Log::closeFile();
    // The extra 200 bytes leave room for a line that crosses the limit.
    EXPECT_LE(std::filesystem::file_size(path), 2000u + 200u);
    EXPECT_LE(std::filesystem::file_size(previous), 2000u + 200u);
    EXPECT_NE(read(path).find("line 199"), std::string::npos);
}

TEST_F(LogFileTest, AFileThatCannotBeOpenedSaysWhyAndLoggingGoesOn) {
    // A plain file takes the name of the needed folder, so the log's path cannot be created.
    ASSERT_TRUE(engine::FileSystem::writeAllText(dir / "Logs", "a file where the folder should be"));
    std::string why;
    EXPECT_FALSE(Log::openFile(dir / "Logs/openhaul.log", &why));
    EXPECT_FALSE(why.empty());
    EXPECT_TRUE(Log::filePath().empty());
    engine::LogCapture capture;
    Log::info("still logged");
    EXPECT_TRUE(capture.contains("still logged"));
}

}  // namespace
