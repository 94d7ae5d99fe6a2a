/*
 * Exercises FileSystem on real files in a temporary folder and checks return values, folder
 * contents and the number of logged errors. Replacing a file must be all or nothing, so those
 * tests look for an unchanged target and for leftover names beside it. Listing tests compare whole
 * results, order included. Deletion tests build a tree with symbolic links that cross the root's
 * border in both directions, then check what is gone and what remains.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/io/FileSystem.h"
#include "engine/io/Stream.h"
#include "tests/support/TestWorld.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Sorted because directory_iterator gives entries in no specified order. Any stray temporary file
// shows up as an extra name.
std::vector<std::string> namesIn(const fs::path& dir) {
    std::vector<std::string> names;
    for (auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Keeps the order it is given, unlike namesIn, so comparisons also check the order in which
// FileSystem returns its results.
std::vector<std::string> filenames(const std::vector<fs::path>& paths) {
    std::vector<std::string> names;
    for (auto& p : paths) names.push_back(p.filename().string());
    return names;
}

class FileSystemTest : public ::testing::Test {
protected:
    void SetUp() override { Log::setEcho(false); }
    test::TempDir dir;
    LogCapture log;
};

TEST_F(FileSystemTest, AtomicReplaceReplacesAndLeavesNoTemporaryFile) {
    auto target = dir / "Profile.dat";
    ASSERT_TRUE(FileSystem::writeAllText(target, "old"));
    // The content arrives in two writes, so the result "new" shows that the pieces are joined and
    // that nothing of "old" remains.
    ASSERT_TRUE(FileSystem::atomicReplace(target, [](Stream& s) {
        Bytes part1 = {'n', 'e'}, part2 = {'w'};
        return s.write(part1) && s.write(part2);
    }));
    EXPECT_EQ(FileSystem::readAllText(target), "new");
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"Profile.dat"});
    EXPECT_EQ(log.errorCount(), 0);
}

TEST_F(FileSystemTest, FailedReplaceKeepsTheOldFileByteForByte) {
    // Zero, 0xFF and a newline are included so that a text conversion or a stop at NUL would be
    // noticed.
    const Bytes old = {0, 1, 2, 0xFF, '\n', 3};
    struct Case {
        const char* name;
        std::function<bool(Stream&)> write;
        const char* logged;
    };
    // The callback can fail by returning false or by throwing, before or after data has been
    // written. In the first case the large write succeeds and the negation turns that into false,
    // so a complete write is still discarded. The thrown 42 is not a std::exception and carries no
    // message, so a general text is logged.
    const Case cases[] = {
        {"returns false", [](Stream& s) { return !s.write(Bytes(100000, 7)); }, "writing failed"},
        {"throws std::exception",
         [](Stream& s) -> bool {
             s.write(Bytes(10, 7));
             throw std::runtime_error("disk on fire");
         },
         "disk on fire"},
        {"throws something else", [](Stream&) -> bool { throw 42; }, "unknown exception"},
        {"writes nothing and fails", [](Stream&) { return false; }, "writing failed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one folder and one log, so each starts with an empty log and writes the
        // old file again.
        log.clear();
        auto target = dir / "map.dat";
        ASSERT_TRUE(FileSystem::writeAllBytes(target, old));
        EXPECT_FALSE(FileSystem::atomicReplace(target, c.write));
        EXPECT_EQ(FileSystem::readAllBytes(target), old);
        EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"map.dat"});
        EXPECT_EQ(log.errorCount(), 1);
        EXPECT_TRUE(log.contains("map.dat"));
        EXPECT_TRUE(log.contains(c.logged));
    }
}

TEST_F(FileSystemTest, ReplaceFailsCleanlyWhenTheTargetCannotBeWritten) {
    fs::create_directories(dir / "Skins");
    // Gives Skins a known content, so the last check can tell that the failed write left nothing
    // inside it.
    fs::create_directories(dir / "Skins" / "inner");
    EXPECT_FALSE(FileSystem::writeAllText(dir / "Skins", "x"));              // a folder is in the way
    EXPECT_FALSE(FileSystem::writeAllText(dir / "missing" / "a.txt", "x"));  // no folder to write in
    // One error for each refused write. The two listings that follow also rule out leftover
    // temporary files and a newly made "missing" folder.
    EXPECT_EQ(log.errorCount(), 2);
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"Skins"});
    EXPECT_EQ(namesIn(dir / "Skins"), std::vector<std::string>{"inner"});
}

TEST_F(FileSystemTest, ReplaceKeepsThePermissionsOfTheReplacedFile) {
    auto target = dir / "settings.txt";
    ASSERT_TRUE(FileSystem::writeAllText(target, "a"));
    // Narrower than what a new file usually gets, 0644 under a umask of 022, so a replacement that
    // did not take over the old mode would be noticed.
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_TRUE(FileSystem::writeAllText(target, "b"));
    // The mask keeps only the read, write and execute bits of owner, group and others.
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(FileSystemTest, ReadAllOfAMissingFileIsLoggedAndEmpty) {
    EXPECT_FALSE(FileSystem::readAllBytes(dir / "nothing.bin").has_value());
    EXPECT_FALSE(FileSystem::readAllText(dir / "nothing.txt").has_value());
    EXPECT_EQ(log.errorCount(), 2);
    ASSERT_TRUE(FileSystem::writeAllText(dir / "empty.txt", ""));
    // An empty file is a success and gives an empty string, whereas a missing file gives no value
    // at all. An optional without a value would not equal "".
    EXPECT_EQ(FileSystem::readAllText(dir / "empty.txt"), "");
}

TEST_F(FileSystemTest, ListFilesAndFoldersByPattern) {
    for (auto name : {"a.png", "b.PNG", "c.png.bak", ".hidden.png", "Grüße.png", "map.dat", "Temp map.dat",
                      "Profile notes.txt"})
        ASSERT_TRUE(FileSystem::writeAllText(dir / name, "x"));
    for (auto name : {"Profile 1", "Profile 22", "Profile", "Screens"}) fs::create_directories(dir / name);

    struct Case {
        const char* pattern;
        std::vector<std::string> files;
        std::vector<std::string> folders;
    };
    // Results come in byte order: '.' before capitals, capitals before small letters. Matching
    // respects case, so "*.png" leaves out b.PNG, and '*' also matches a leading dot, unlike in a
    // shell. '*' may stand for nothing, as in "*map.dat", but "Profile *" still needs the space
    // and so skips the folder "Profile". Files and folders are listed by separate calls, and
    // neither may return the other's entries.
    const Case cases[] = {
        {"*.png", {".hidden.png", "Grüße.png", "a.png"}, {}},
        {"*.PNG", {"b.PNG"}, {}},
        {"?.png", {"a.png"}, {}},
        {"Gr??e.png", {"Grüße.png"}, {}},  // '?' is one character, even a two-byte one
        {"*map.dat", {"Temp map.dat", "map.dat"}, {}},
        {"Profile *", {"Profile notes.txt"}, {"Profile 1", "Profile 22"}},
        {"Profile ?", {}, {"Profile 1"}},
        {"*",
         {".hidden.png", "Grüße.png", "Profile notes.txt", "Temp map.dat", "a.png", "b.PNG", "c.png.bak", "map.dat"},
         {"Profile", "Profile 1", "Profile 22", "Screens"}},
        {"*.png*", {".hidden.png", "Grüße.png", "a.png", "c.png.bak"}, {}},
        {"nothing*", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(filenames(FileSystem::listFiles(dir.path(), c.pattern)), c.files);
        EXPECT_EQ(filenames(FileSystem::listDirectories(dir.path(), c.pattern)), c.folders);
    }
    // The names were compared without their folder above; this shows that the returned paths
    // include it.
    EXPECT_EQ(FileSystem::listFiles(dir.path(), "a.png").front(), dir / "a.png");
    // A missing folder counts as having no entries, and the check below shows that it is not
    // logged as an error.
    EXPECT_TRUE(FileSystem::listFiles(dir / "missing", "*").empty());
    EXPECT_EQ(log.errorCount(), 0);
}

TEST(FileSystemPattern, MatchTable) {
    struct Case {
        const char* name;
        const char* pattern;
        bool matches;
    };
    // A '*' must be able to take more than the shortest match. For "aXbYbc" against "a*b*c" the
    // second '*' has to take "Yb" to reach the final c, and for "abcabc" against "*abc" it has to
    // skip the first "abc". "aaa" fails against "a*a*a*a" because four letters are needed.
    const Case cases[] = {
        {"", "", true},       {"", "*", true},          {"a", "", false},          {"abc", "abc", true},
        {"abc", "ab", false}, {"abc", "a?c", true},     {"ac", "a?c", false},      {"abc", "*c", true},
        {"abc", "a*", true},  {"abc", "*b*", true},     {"abc", "*d*", false},     {"aXbYbc", "a*b*c", true},
        {"aXbYbd", "a*b*c", false}, {"abcabc", "*abc", true}, {"ü", "?", true},     {"ü", "??", false},
        {"a*b", "a*b", true}, {"aaa", "a*a*a*a", false}, {"Profile 7", "Profile *", true},
        {"Profile7", "Profile *", false},
    };
    for (const auto& c : cases) {
        // The quotes keep an empty name or pattern visible in a failure message.
        SCOPED_TRACE(::testing::Message() << '"' << c.name << "\" ~ \"" << c.pattern << '"');
        EXPECT_EQ(FileSystem::matchesPattern(c.name, c.pattern), c.matches);
    }
}

// Layout: root/inside/{file, sub/deep}, root/tree/{leaf, out -> outside}, root/link-out -> outside,
// root/link-in -> root/inside/sub, and outside/{precious, into-root -> root/inside} beside the root.
class DeleteRecursiveTest : public ::testing::Test {
protected:
    // Also called again by DeletesInsideTheRoot, after it has emptied the folder: creating a
    // symlink throws if its name is already taken.
    void SetUp() override {
        Log::setEcho(false);
        fs::create_directories(root / "inside" / "sub");
        fs::create_directories(root / "tree");
        fs::create_directories(outside);
        FileSystem::writeAllText(root / "inside" / "file", "f");
        FileSystem::writeAllText(root / "inside" / "sub" / "deep", "d");
        FileSystem::writeAllText(root / "tree" / "leaf", "l");
        FileSystem::writeAllText(outside / "precious", "p");
        fs::create_directory_symlink(outside, root / "tree" / "out");
        fs::create_directory_symlink(outside, root / "link-out");
        fs::create_directory_symlink(root / "inside" / "sub", root / "link-in");
        fs::create_directory_symlink(root / "inside", outside / "into-root");
    }
    // Looks at the entry itself without following a link, so a link counts as present even when
    // its target is gone, and a removed link counts as gone even when its target remains.
    bool intact(const fs::path& p) { return fs::exists(fs::symlink_status(p)); }

    test::TempDir dir;
    // Members are initialised in the order they are declared, so dir has to stay above the two
    // paths built from it.
    fs::path root = dir / "data";
    fs::path outside = dir / "outside";
    LogCapture log;
};

TEST_F(DeleteRecursiveTest, RefusesAnythingNotStrictlyInsideTheRoot) {
    // The root in its various spellings is refused, as are paths that climb out and paths that a
    // link leads out of the root. A relative path counts from the root, so ".." means its parent.
    // link-out is refused although the link itself lies inside, because it leads outside.
    const fs::path refused[] = {
        root,
        root / ".",
        root / "",
        root / "inside" / "..",
        root / "inside" / ".." / ".." / "outside" / "precious",
        "../outside",
        "..",
        outside / "precious",
        outside,
        root / "link-out",
        root / "link-out" / "precious",
        root / "link-out" / "..",
        outside / "into-root",  // leads inside, but the link itself lies outside
        "/",
    };
    for (const auto& path : refused) {
        SCOPED_TRACE(path.string());
        log.clear();
        EXPECT_FALSE(FileSystem::deleteRecursive(path, root));
        EXPECT_EQ(log.errorCount(), 1);
        EXPECT_TRUE(log.contains("Refusing"));
    }
    // Refusing must also mean that nothing was removed on the way, so the files and links named
    // above are looked up again.
    for (auto p : {root / "inside" / "file", root / "inside" / "sub" / "deep", root / "tree" / "leaf",
                   root / "link-out", outside / "precious", outside / "into-root"})
        EXPECT_TRUE(intact(p)) << p;
}

TEST_F(DeleteRecursiveTest, DeletesInsideTheRoot) {
    struct Case {
        fs::path path;
        std::vector<fs::path> gone;
        std::vector<fs::path> kept;
    };
    // A path may be relative to the root, end in a slash or contain "..", as long as it ends up
    // strictly inside. Deleting something that does not exist is a success and logs nothing.
    const Case cases[] = {
        {root / "inside" / "file", {root / "inside" / "file"}, {root / "inside" / "sub" / "deep"}},
        {root / "inside", {root / "inside"}, {root / "tree" / "leaf"}},
        {root / "inside" / "", {root / "inside"}, {root / "tree"}},
        {"inside/sub", {root / "inside" / "sub"}, {root / "inside" / "file"}},
        {root / "tree" / ".." / "inside" / "file", {root / "inside" / "file"}, {root / "tree" / "leaf"}},
        // A link inside the tree is removed itself; what it points to outside is untouched.
        {root / "tree", {root / "tree"}, {outside / "precious"}},
        // A link to a place inside the root: the link goes, its target stays.
        {root / "link-in", {root / "link-in"}, {root / "inside" / "sub" / "deep"}},
        {root / "never-existed", {}, {root / "inside"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.string());
        // Each case removes part of the tree, so the whole layout is rebuilt. remove_all deletes
        // links without following them, and the log is cleared only after the rebuild.
        fs::remove_all(dir.path());
        SetUp();
        log.clear();
        EXPECT_TRUE(FileSystem::deleteRecursive(c.path, root));
        for (auto& p : c.gone) EXPECT_FALSE(intact(p)) << p;
        for (auto& p : c.kept) EXPECT_TRUE(intact(p)) << p;
        EXPECT_TRUE(intact(outside / "precious"));
        EXPECT_EQ(log.errorCount(), 0);
    }
}

TEST_F(FileSystemTest, CopyMoveAndCreate) {
    Bytes big(300000);
    // i * 7 alone repeats every 256 bytes; adding i / 251 breaks that rhythm. Byte 0 is 0, while
    // byte 65536 is 5 (65536 / 251 = 261, less 256), so a block copied to the wrong place is
    // noticed.
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
    ASSERT_TRUE(FileSystem::writeAllBytes(dir / "a.bin", big));
    ASSERT_TRUE(FileSystem::writeAllText(dir / "b.bin", "to be replaced"));
    EXPECT_TRUE(FileSystem::copyFile(dir / "a.bin", dir / "b.bin"));
    EXPECT_EQ(FileSystem::readAllBytes(dir / "b.bin"), big);

    EXPECT_TRUE(FileSystem::move(dir / "b.bin", dir / "c.bin"));
    EXPECT_FALSE(FileSystem::exists(dir / "b.bin"));
    EXPECT_EQ(FileSystem::readAllBytes(dir / "c.bin"), big);
    EXPECT_EQ(log.errorCount(), 0);

    // A failed copy must not leave an empty target behind.
    EXPECT_FALSE(FileSystem::copyFile(dir / "missing", dir / "d.bin"));
    EXPECT_FALSE(FileSystem::exists(dir / "d.bin"));
    EXPECT_FALSE(FileSystem::move(dir / "missing", dir / "e.bin"));

    EXPECT_TRUE(FileSystem::createDirectories(dir / "x" / "y"));
    EXPECT_TRUE(FileSystem::isDirectory(dir / "x" / "y"));
    EXPECT_TRUE(FileSystem::createDirectories(dir / "x" / "y"));  // already there
    // a.bin is a file and cannot be a parent folder. With the failed copy and the failed move,
    // this makes the three errors counted below.
    EXPECT_FALSE(FileSystem::createDirectories(dir / "a.bin" / "z"));
    EXPECT_EQ(log.errorCount(), 3);
    EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"a.bin", "c.bin", "x"}));
}

}  // namespace
