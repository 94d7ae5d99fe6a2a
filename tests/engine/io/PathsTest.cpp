/*
 * Checks where Paths puts the data, cache and content folders and how it joins untrusted-looking
 * names to a root. An explicitly set folder wins, and an empty path returns to the default taken
 * from the environment. Paths keeps these settings for the whole process, so tests must undo what
 * they change, as they must with environment variables.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "engine/core/Log.h"
#include "engine/io/Paths.h"
#include "tests/support/TestWorld.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Sets or clears an environment variable for one test and puts it back afterwards.
class ScopedEnv {
public:
    // Copies the old value, because setenv may invalidate what getenv returned. The name is kept
    // only as a pointer and must outlive the object, as a literal does. A null value clears the
    // variable, which differs from setting it to "".
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv() {
        // An empty optional means the variable was not set before, so it is removed and not left
        // as an empty string.
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

class PathsTest : public ::testing::Test {
protected:
    void SetUp() override { Log::setEcho(false); }
    // Empty paths bring back the defaults, so the next test does not inherit a folder in this
    // temporary directory.
    void TearDown() override {
        Paths::setPersistentDataPath({});
        Paths::setTemporaryCachePath({});
    }
    test::TempDir dir;
};

TEST_F(PathsTest, DataFolderIsCreatedOnFirstUse) {
    auto data = dir / "nested" / "data";
    Paths::setPersistentDataPath(data);
    // Setting the path must not touch the disk; asking for it creates the folder with its missing
    // parents.
    EXPECT_FALSE(fs::exists(data));
    EXPECT_EQ(Paths::persistentDataPath(), data);
    EXPECT_TRUE(fs::is_directory(data));
}

TEST_F(PathsTest, DefaultDataFolderFollowsTheEnvironment) {
    ScopedEnv home("HOME", (dir / "home").c_str());
    {
        ScopedEnv xdg("XDG_DATA_HOME", (dir / "xdg").c_str());
        Paths::setPersistentDataPath({});
        EXPECT_EQ(Paths::persistentDataPath(), dir / "xdg" / "OpenHaul");
        EXPECT_TRUE(fs::is_directory(dir / "xdg" / "OpenHaul"));
    }
    // Unset, empty and relative values all fall back to the folder under HOME. The cast is needed
    // because a bare nullptr has another type than the literals, and the list could not be
    // deduced.
    for (const char* xdg : {static_cast<const char*>(nullptr), "", "relative/path"}) {
        SCOPED_TRACE(xdg ? xdg : "(unset)");
        ScopedEnv unset("XDG_DATA_HOME", xdg);
        Paths::setPersistentDataPath({});
        EXPECT_EQ(Paths::persistentDataPath(), dir / "home" / ".local" / "share" / "OpenHaul");
    }
}

TEST_F(PathsTest, CacheFolderStaysWithAnExplicitDataFolder) {
    Paths::setPersistentDataPath(dir / "data");
    EXPECT_EQ(Paths::temporaryCachePath(), dir / "data" / "Cache");
    EXPECT_TRUE(fs::is_directory(dir / "data" / "Cache"));

    Paths::setTemporaryCachePath(dir / "cache");
    // A cache folder set explicitly stays put when the data folder changes afterwards.
    Paths::setPersistentDataPath(dir / "other");
    EXPECT_EQ(Paths::temporaryCachePath(), dir / "cache");

    Paths::setTemporaryCachePath({});
    ScopedEnv xdg("XDG_CACHE_HOME", (dir / "xdg-cache").c_str());
    Paths::setPersistentDataPath({});
    EXPECT_EQ(Paths::temporaryCachePath(), dir / "xdg-cache" / "OpenHaul");
}

TEST_F(PathsTest, ContentFolderCanBeSet) {
    auto before = Paths::contentPath();
    EXPECT_FALSE(before.empty());
    Paths::setContentPath(dir / "content");
    EXPECT_EQ(Paths::contentPath(), dir / "content");
    // The fixture's TearDown does not reset the content folder, so the test does it.
    Paths::setContentPath(before);
}

TEST(PathsResolveInside, RefusesAbsoluteAndClimbingNames) {
    const fs::path root = "/data";
    struct Case {
        const char* relative;
        std::optional<fs::path> expected;
    };
    // Dots and double slashes are resolved first, then the result must lie strictly below the
    // root. "Skins/../Maps/map.dat" goes down, up and down again and is accepted;
    // "Skins/../../secret" ends one level above the root and is not. "Skins/.." gives the root
    // itself and is refused like an empty name.
    const Case cases[] = {
        {"Skins/red.png", fs::path("/data/Skins/red.png")},
        {"./Skins//red.png", fs::path("/data/Skins/red.png")},
        {"Skins/../Maps/map.dat", fs::path("/data/Maps/map.dat")},
        {"Profile 1", fs::path("/data/Profile 1")},
        {"../secret", std::nullopt},
        {"Skins/../../secret", std::nullopt},
        {"/etc/passwd", std::nullopt},
        {"", std::nullopt},
        {".", std::nullopt},
        {"Skins/..", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.relative);
        EXPECT_EQ(Paths::resolveInside(root, c.relative), c.expected);
    }
    // The OS reads a name only up to a NUL byte: "..\0" would be the parent of the root.
    using namespace std::string_view_literals;
    // The sv suffix keeps the NUL and what follows it. Even "Skins/red.png\0" is refused, although
    // the part before the NUL would be accepted.
    for (std::string_view name : {"..\0"sv, "..\0/x"sv, "Skins/red.png\0"sv, "a\0/../../b"sv}) {
        SCOPED_TRACE(std::string(name.substr(0, name.find('\0'))));
        EXPECT_EQ(Paths::resolveInside(root, name), std::nullopt);
    }
}

}  // namespace
