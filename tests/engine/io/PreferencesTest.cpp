/*
 * Stores preferences, saves them and reads them back from preferences.txt in a temporary data
 * folder. The store is shared by the whole process and keeps values in memory, so a test calls
 * reload() to drop them and prove that the next read comes from the file. The tests cover
 * difficult text, exact numbers, strict types, a change of folder and damaged files.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/io/FileSystem.h"
#include "engine/io/Paths.h"
#include "engine/io/Preferences.h"
#include "tests/support/TestWorld.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

class PreferencesTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::setEcho(false);
        useFolder(dir.path());
    }
    // Unsaved values are dropped along with the folder, so the next test starts without them.
    void TearDown() override {
        Paths::setPersistentDataPath({});
        Preferences::reload();
    }
    // Both steps belong together: after the path changes, the values in memory still have to be
    // discarded.
    static void useFolder(const fs::path& folder) {
        Paths::setPersistentDataPath(folder);
        Preferences::reload();
    }
    test::TempDir dir;
    LogCapture log;
};

// Each string serves both as a key and as a value. They contain what a line-based file with tabs
// and backslash escapes could confuse with its own syntax.
const std::vector<std::string> awkward = {
    "",
    "plain",
    "with spaces ",
    " leading",
    "key: value",
    "a=b=c",
    "line1\nline2",
    "crlf\r\n",
    "tab\there",
    "back\\slash\\",
    "\\n is not a newline",
    "s\tk\tv",
    "Grüße 東京 🚚",
    std::string("nul\0byte", 9),
    "# not a comment",
};

TEST_F(PreferencesTest, AwkwardKeysAndValuesSurviveSaveAndReload) {
    for (std::size_t i = 0; i < awkward.size(); ++i) {
        // Each entry takes the next one as its value, and the last wraps round to the first, so a
        // mix-up of key and value is noticed. The numbers run from -7 to 7 over the 15 entries.
        Preferences::setString(awkward[i], awkward[(i + 1) % awkward.size()]);
        Preferences::setInt("int " + awkward[i], static_cast<int>(i) - 7);
    }
    ASSERT_TRUE(Preferences::save());
    Preferences::reload();
    for (std::size_t i = 0; i < awkward.size(); ++i) {
        SCOPED_TRACE(awkward[i]);
        EXPECT_EQ(Preferences::getString(awkward[i], "missing"), awkward[(i + 1) % awkward.size()]);
        EXPECT_EQ(Preferences::getInt("int " + awkward[i], 999), static_cast<int>(i) - 7);
    }
    EXPECT_EQ(log.errorCount(), 0);
}

TEST_F(PreferencesTest, NumbersAndFlagsRoundTripExactly) {
    const float floats[] = {0.1f,
                            -0.0f,
                            1.0f / 3.0f,
                            std::numeric_limits<float>::max(),
                            std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity()};
    const int ints[] = {0, -1, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()};
    // The index in the key gives every value its own entry, so one save and one reload cover them
    // all.
    for (std::size_t i = 0; i < std::size(floats); ++i) Preferences::setFloat("f" + std::to_string(i), floats[i]);
    for (std::size_t i = 0; i < std::size(ints); ++i) Preferences::setInt("i" + std::to_string(i), ints[i]);
    Preferences::setFloat("nan", std::numeric_limits<float>::quiet_NaN());
    Preferences::setBool("yes", true);
    Preferences::setBool("no", false);
    ASSERT_TRUE(Preferences::save());
    Preferences::reload();

    for (std::size_t i = 0; i < std::size(floats); ++i)
        EXPECT_EQ(std::bit_cast<std::uint32_t>(Preferences::getFloat("f" + std::to_string(i), 5.0f)),
                  std::bit_cast<std::uint32_t>(floats[i]));
    for (std::size_t i = 0; i < std::size(ints); ++i)
        EXPECT_EQ(Preferences::getInt("i" + std::to_string(i), 5), ints[i]);
    // Only being a NaN is required here, not a particular bit pattern.
    EXPECT_TRUE(std::isnan(Preferences::getFloat("nan", 0.0f)));
    EXPECT_TRUE(Preferences::getBool("yes", false));
    // The default is the opposite of the stored value, so a missing key would fail the check.
    EXPECT_FALSE(Preferences::getBool("no", true));
}

TEST_F(PreferencesTest, DefaultsForMissingKeysAndOtherTypes) {
    Preferences::setInt("count", 3);
    Preferences::setString("name", "Anna");
    EXPECT_EQ(Preferences::getInt("absent", 17), 17);
    EXPECT_EQ(Preferences::getString("absent", "dflt"), "dflt");
    // A value of another type counts as missing and is not converted: the int 3 gives neither
    // 3.0f, nor "3", nor true. Reading it with the wrong type does not change it either.
    EXPECT_EQ(Preferences::getFloat("count", 2.5f), 2.5f);
    EXPECT_EQ(Preferences::getString("count", "x"), "x");
    EXPECT_EQ(Preferences::getInt("name", -4), -4);
    EXPECT_FALSE(Preferences::getBool("count", false));
    EXPECT_EQ(Preferences::getInt("count", 0), 3);  // still there, with its own type

    Preferences::setString("count", "now text");  // a set replaces the type too
    EXPECT_EQ(Preferences::getInt("count", 0), 0);
    EXPECT_EQ(Preferences::getString("count"), "now text");
}

TEST_F(PreferencesTest, DeletedKeysStayDeletedAfterSave) {
    Preferences::setString("LastSocialUserID", "local");
    Preferences::setInt("flag", 1);
    // The key has to be on disk before it is deleted; otherwise the test would not show that the
    // second save removes it from the file.
    ASSERT_TRUE(Preferences::save());
    EXPECT_TRUE(Preferences::hasKey("LastSocialUserID"));
    Preferences::deleteKey("LastSocialUserID");
    // Deleting an unknown key has no effect and must not disturb the rest.
    Preferences::deleteKey("never there");
    EXPECT_FALSE(Preferences::hasKey("LastSocialUserID"));
    ASSERT_TRUE(Preferences::save());
    Preferences::reload();
    EXPECT_FALSE(Preferences::hasKey("LastSocialUserID"));
    EXPECT_TRUE(Preferences::hasKey("flag"));
}

TEST_F(PreferencesTest, FollowsTheDataFolderAndLeavesNoTemporaryFiles) {
    test::TempDir other;
    Preferences::setString("where", "first");
    ASSERT_TRUE(Preferences::save());
    // Never saved, so it must vanish with the change of folder and turn up in neither file.
    Preferences::setString("unsaved", "lost");

    useFolder(other.path());
    EXPECT_FALSE(Preferences::hasKey("where"));
    Preferences::setString("where", "second");
    ASSERT_TRUE(Preferences::save());

    useFolder(dir.path());
    EXPECT_EQ(Preferences::getString("where"), "first");
    EXPECT_FALSE(Preferences::hasKey("unsaved"));
    EXPECT_EQ(Preferences::filePath(), dir / "preferences.txt");
    // Both folders were saved to, and each may hold nothing but the preferences file.
    for (auto* folder : {&dir, &other}) {
        std::vector<std::string> names;
        for (auto& e : fs::directory_iterator(folder->path())) names.push_back(e.path().filename().string());
        EXPECT_EQ(names, std::vector<std::string>{"preferences.txt"});
    }
}

TEST_F(PreferencesTest, CorruptFileIsLoggedAndReadAsEmpty) {
    // A file starts with a header line, followed by lines of type letter, key and value separated
    // by tabs. Each text breaks one rule, such as digits followed by a letter, a missing value, an
    // unknown type or escape, a flag other than 0 or 1, a number too large for int, or another
    // number in the header.
    const std::string corrupt[] = {
        "garbage",
        std::string("\0\xFF\xFE binary", 10),
        "OpenHaul preferences 1\ni\tcount\t12x\n",
        "OpenHaul preferences 1\ni\tcount\n",
        "OpenHaul preferences 1\nq\tcount\t1\n",
        "OpenHaul preferences 1\ns\tname\tbad \\q escape\n",
        "OpenHaul preferences 1\ns\tname\ttrailing backslash\\\n",
        "OpenHaul preferences 1\nb\tflag\t2\n",
        "OpenHaul preferences 1\ni\tcount\t99999999999\n",
        "OpenHaul preferences 1\nint\tcount\t1\n",
        "OpenHaul preferences 2\ni\tcount\t1\n",
    };
    for (const auto& text : corrupt) {
        SCOPED_TRACE(text);
        ASSERT_TRUE(FileSystem::writeAllText(dir / "preferences.txt", text));
        Preferences::reload();
        // Cleared after reload(), so the one expected error must come from the reads below: the
        // file is parsed at the first read, and the second read does not report it again.
        log.clear();
        EXPECT_EQ(Preferences::getInt("count", -1), -1);
        EXPECT_FALSE(Preferences::hasKey("name"));
        EXPECT_EQ(log.errorCount(), 1);
    }
    // The store still works and its next save replaces the bad file.
    Preferences::setInt("count", 5);
    ASSERT_TRUE(Preferences::save());
    Preferences::reload();
    EXPECT_EQ(Preferences::getInt("count", -1), 5);
}

TEST_F(PreferencesTest, AcceptsAFileWithWindowsLineEndings) {
    // The carriage return belongs to the line ending. If it stayed, "4\r" would not be a clean
    // number and the name would be read as "Anna\r".
    ASSERT_TRUE(FileSystem::writeAllText(dir / "preferences.txt",
                                         "OpenHaul preferences 1\r\ni\tcount\t4\r\ns\tname\tAnna\r\n"));
    Preferences::reload();
    EXPECT_EQ(Preferences::getInt("count", 0), 4);
    EXPECT_EQ(Preferences::getString("name"), "Anna");
    EXPECT_EQ(log.errorCount(), 0);
}

}  // namespace
