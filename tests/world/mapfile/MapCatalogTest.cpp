#include <gtest/gtest.h>

#include "app/GameHosts.h"
#include "core/persistence/ProfileHost.h"
#include "core/runtime/HostRegistry.h"
#include "core/text/Localization.h"
#include "engine/io/FileSystem.h"
#include "engine/io/Paths.h"
#include "engine/resources/Resources.h"
#include "tests/support/TestWorld.h"
#include "world/mapfile/MapCatalog.h"
#include "world/mapfile/MapFile.h"

using namespace engine;

namespace {

// A test world whose built-in content is a folder of the test's own.
struct Catalog {
    test::TestWorld w;
    test::TempDir content;

    explicit Catalog(std::string list = "Alpha, Beta") {
        MapCatalog::resetForTesting();
        Resources::setFileRoots({content.path()});
        Paths::setContentPath(content.path());
        FileSystem::createDirectories(content / "Maps");
        FileSystem::writeAllText(content / "Maps" / "Maps.txt", list);
    }
    ~Catalog() {
        MapCatalog::resetForTesting();
        Resources::setFileRoots({test::TestWorld::contentDir()});
        Paths::setContentPath(test::TestWorld::contentDir());
    }
    void builtIn(const std::string& name, const std::string& info) {
        FileSystem::createDirectories(content / "Maps" / name);
        FileSystem::writeAllText(content / "Maps" / name / "Info.txt", info);
    }
};

}  // namespace

TEST(MapInfoTest, InfoLinesRoundTripAndTypedCommasStayInTheirField) {
    MapInfo a;
    a.uid = "123";
    a.name = "Hills, part 2 \\ east";
    a.created = *MapInfo::parseDate("2024-05-06 07:08:09");
    MapInfo b;
    b.parseInfo(a.infoText());
    EXPECT_EQ(b.uid, "123");
    EXPECT_EQ(b.name, "Hills, part 2 \\ east");
    EXPECT_EQ(b.extraText, "");
    EXPECT_EQ(MapInfo::formatDate(b.created), "2024-05-06 07:08:09");
    EXPECT_EQ(MapInfo::splitFields(a.infoText()).size(), 4u);

    // A line written before commas were escaped reads as it always did.
    MapInfo old;
    EXPECT_THROW(old.parseInfo("7, Hills, part 2, , 2024-05-06 07:08:09"), std::runtime_error);
    EXPECT_EQ(old.uid, "7");
    EXPECT_EQ(old.name, "Hills") << "cut at the comma, the fields read before the failure stay";
    MapInfo us;
    us.parseInfo("1, A, x, 5/6/2024 7:08:09 PM");
    EXPECT_EQ(MapInfo::formatDate(us.created), "2024-05-06 19:08:09");
}

// The clock holds only the years 1678 to 2262: a date outside them is refused instead of wrapping
// round to another date, and a save writes the text back as it stood.
TEST(MapInfoTest, DatesTheClockCannotHoldAreRefused) {
    for (const char* date : {"1012-01-01", "1677-12-31 23:59:59", "2263-01-01", "2262-12-31", "9999-12-31 00:00:00",
                             "2", "1/1/1012 1:00:00 AM", "1911", "2024-05", "5/"}) {
        SCOPED_TRACE(date);
        EXPECT_FALSE(MapInfo::parseDate(date).has_value());
    }
    for (const char* date : {"1678-01-02 00:00:00", "2262-01-01 00:00:00", "1970-01-01 00:00:00"}) {
        SCOPED_TRACE(date);
        auto t = MapInfo::parseDate(date);
        ASSERT_TRUE(t.has_value());
        EXPECT_EQ(MapInfo::formatDate(*t), date);
    }
    MapInfo info;
    info.created = *MapInfo::parseDate("2024-05-06 07:08:09");
    EXPECT_THROW(info.parseInfo("u, n, x, 1012-01-01"), std::runtime_error);
    EXPECT_EQ(MapInfo::formatDate(info.created), "2024-05-06 07:08:09") << "the date read before stays";
    EXPECT_EQ(info.uid, "u");
    EXPECT_EQ(info.infoText(), "u, n, x, 1012-01-01") << "a save writes the unread date back as it stood";
    info.parseInfo("u, n, x, 2024-05-06 07:08:09");
    EXPECT_EQ(info.infoText(), "u, n, x, 2024-05-06 07:08:09");
}

// Lines fuzzing found whose saved form read back differently: a carriage return inside a field (the
// writer drops it), and a byte-order mark after a blank (the reader drops it only at the start).
TEST(MapInfoTest, WhatASaveWritesReadsBackToTheSameLine) {
    const struct {
        const char* line;
        const char* saved;
    } cases[] = {
        {"1, A\rB, x, 2024-05-06 07:08:09", "1, AB, x, 2024-05-06 07:08:09"},
        {"1, n, x, 19\r\r11", "1, n, x, 1911"},
        {"1, n, x, 1902-05-\r6", "1, n, x, 1902-05-06 00:00:00"},
        {" \xEF\xBB\xBF" "7, n, x, 2024-05-06 07:08:09", "7, n, x, 2024-05-06 07:08:09"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        MapInfo first;
        try {
            first.parseInfo(c.line);
        } catch (const std::runtime_error&) {
        }
        EXPECT_EQ(first.infoText(), c.saved);
        MapInfo again;
        try {
            again.parseInfo(first.infoText());
        } catch (const std::runtime_error&) {
        }
        EXPECT_EQ(again.infoText(), first.infoText());
    }
}

TEST(MapCatalogTest, ListsBuiltInMapsOnceMakesTheirFoldersAndKeepsThemOnLaterRuns) {
    std::filesystem::path data;
    {
        Catalog c;
        data = c.w.dataDir();
        c.builtIn("Alpha", "A1, Alpha, , 2024-01-01 00:00:00");
        c.builtIn("Beta", "B1, Beta, , 2024-01-02 00:00:00");
        auto& maps = MapCatalog::getInstance().listMaps();
        ASSERT_EQ(maps.size(), 2u);
        EXPECT_EQ(&maps, &MapCatalog::getInstance().listMaps()) << "one list, read once";
        EXPECT_TRUE(maps[0]->isBuiltIn());
        EXPECT_EQ(maps[0]->getFullPath(), c.content / "Maps" / "Alpha");
        EXPECT_EQ(*FileSystem::readAllText(data / "Map A1" / "Info.txt"), "A1, Alpha, , 2024-01-01 00:00:00");
        // An edited copy of the information stays as it is on the next run.
        FileSystem::writeAllText(data / "Map B1" / "Info.txt", "B1, Beta, edited, 2024-01-02 00:00:00");
        FileSystem::createDirectories(data / "Map 99");
        FileSystem::writeAllText(data / "Map 99" / "Info.txt", "99, Not built in, , 2024-01-02 00:00:00");
        MapCatalog::resetForTesting();
        auto& again = MapCatalog::getInstance().listMaps();
        EXPECT_EQ(again.size(), 2u) << "a built-in map's data folder is not a second entry; others need a built-in name";
        EXPECT_EQ(*FileSystem::readAllText(data / "Map B1" / "Info.txt"), "B1, Beta, edited, 2024-01-02 00:00:00");
        EXPECT_EQ(MapCatalog::getInstance().getCurrentMap(), again[0]);

        // The profile code reaches the catalogue through the game's host.
        installGameHosts();
        ProfileHost& s = host<ProfileHost>();
        EXPECT_EQ(s.currentMapUid(), "A1");
        EXPECT_EQ(s.firstMapUid(), "A1");
        EXPECT_EQ(s.mapCount(), 2);
        EXPECT_EQ(s.currentMapName(), "Alpha");
        MapCatalog::getInstance().setCurrentMap(again[1]);
        EXPECT_EQ(s.currentMapUid(), "B1");
        s.showMapList();
        EXPECT_EQ(s.currentMapUid(), "A1") << "the map list makes the first map current";
    }
}

TEST(MapCatalogTest, CreatedMapsStayInsideTheDataFolderWhateverTheirName) {
    Catalog c("Alpha");
    c.builtIn("Alpha", "A1, Alpha, , 2024-01-01 00:00:00");
    auto map = MapCatalog::getInstance().createMapFolder("../../outside, with comma");
    std::filesystem::path folder = map->getFullPath();
    EXPECT_TRUE(FileSystem::isInside(folder, c.w.dataDir()));
    EXPECT_EQ(folder.filename().string().rfind("Map ", 0), 0u);
    EXPECT_TRUE(FileSystem::isDirectory(folder / "Terrains"));
    EXPECT_EQ(FileSystem::readAllBytes(folder / "map.dat")->size(), 24u);
    EXPECT_FALSE(FileSystem::exists(c.w.dataDir().parent_path() / "outside, with comma"));
    MapInfo back;
    back.path = folder.string();
    back.readInfo();
    EXPECT_EQ(back.name, "../../outside, with comma");
    EXPECT_EQ(back.uid, map->uid);
    EXPECT_EQ(MapCatalog::getInstance().listMaps().back(), map);

    MapCatalog::getInstance().deleteMap(map);
    EXPECT_FALSE(FileSystem::exists(folder));
    EXPECT_EQ(MapCatalog::getInstance().listMaps().size(), 1u);
}

TEST(MapCatalogTest, BuiltInMapsAndHostileUidsNeverReachOutsideTheDataFolder) {
    Catalog c("Alpha, Evil");
    c.builtIn("Alpha", "A1, Alpha, , 2024-01-01 00:00:00");
    c.builtIn("Evil", "../../escaped, Evil, , 2024-01-01 00:00:00");
    auto& maps = MapCatalog::getInstance().listMaps();
    ASSERT_EQ(maps.size(), 2u);
    EXPECT_FALSE(FileSystem::exists(c.w.dataDir().parent_path() / "escaped"));
    EXPECT_TRUE(c.w.logContains("no folder made"));

    auto alpha = maps[0];
    MapCatalog::getInstance().deleteMap(alpha);
    EXPECT_TRUE(FileSystem::exists(c.content / "Maps" / "Alpha" / "Info.txt")) << "the built-in content is untouched";
    EXPECT_EQ(maps.size(), 1u);
    EXPECT_EQ(maps[0]->name, "Evil");
}

TEST(MapCatalogTest, TheShippedListNamesAMapWithItsInformation) {
    test::TestWorld w;
    MapCatalog::resetForTesting();
    auto& maps = MapCatalog::getInstance().listMaps();
    ASSERT_FALSE(maps.empty());
    EXPECT_FALSE(maps[0]->uid.empty());
    EXPECT_TRUE(FileSystem::isFile(w.dataDir() / ("Map " + maps[0]->uid) / "Info.txt"));
    MapCatalog::resetForTesting();
}

// Maps made in the editor used to drop out of the list on the next run (only built-in names were
// kept). A map folder with its map file is listed again, oldest first, whatever its name; a folder
// without a map file keeps the old rule; a broken information file is logged and not listed.
TEST(MapCatalogTest, MapsMadeInTheEditorAreListedAgainOnTheNextRun) {
    Catalog c("Alpha");
    c.builtIn("Alpha", "A1, Alpha, , 2024-01-01 00:00:00");
    const std::filesystem::path data = c.w.dataDir();
    auto first = MapCatalog::getInstance().createMapFolder("Hills");
    auto second = MapCatalog::getInstance().createMapFolder("Coast, north");
    ASSERT_NE(first->path, second->path) << "two maps made in one tick get folders of their own";
    // An older map from an earlier version: a folder name out of order, an older date.
    FileSystem::createDirectories(data / "Map 9999999999999999999");
    FileSystem::writeAllText(data / "Map 9999999999999999999" / "Info.txt", "old1, Old, , 2020-05-01 10:00:00");
    MapFile::writeEmptyMap(data / "Map 9999999999999999999" / "map.dat");
    FileSystem::createDirectories(data / "Map broken");
    FileSystem::writeAllText(data / "Map broken" / "Info.txt", "");
    MapFile::writeEmptyMap(data / "Map broken" / "map.dat");
    FileSystem::createDirectories(data / "Map badDate");
    FileSystem::writeAllText(data / "Map badDate" / "Info.txt", "bd, Bad date, , yesterday");
    MapFile::writeEmptyMap(data / "Map badDate" / "map.dat");
    FileSystem::createDirectories(data / "Map noFile");
    FileSystem::writeAllText(data / "Map noFile" / "Info.txt", "nf, No file, , 2024-01-02 00:00:00");

    MapCatalog::resetForTesting();  // the next run
    auto& maps = MapCatalog::getInstance().listMaps();
    std::vector<std::string> names;
    for (const auto& m : maps) names.push_back(m->name);
    // The unreadable date stands at the clock's start, so it sorts first among the user maps.
    EXPECT_EQ(names, (std::vector<std::string>{"Alpha", "Bad date", "Old", "Hills", "Coast, north"}));
    EXPECT_TRUE(maps[0]->isBuiltIn());
    EXPECT_EQ(maps[3]->uid, first->uid);
    EXPECT_EQ(maps[3]->getFullPath(), first->getFullPath());
    EXPECT_TRUE(c.w.logContains("has no readable \"Info.txt\": not listed"));
    EXPECT_TRUE(c.w.logContains("Invalid date in map information"));
    EXPECT_TRUE(FileSystem::isFile(data / "Map broken" / "Info.txt")) << "nothing is deleted";
}

// The editor's save of a built-in map goes to a user map made from it, never into the content.
TEST(MapCatalogTest, ABuiltInMapIsSavedAsAUserMapInTheDataFolder) {
    Catalog c("Alpha");
    c.builtIn("Alpha", "A1, Alpha, kept, 2024-01-01 00:00:00");
    Resources::setFileRoots({test::TestWorld::contentDir()});  // the copy is named in the player's language
    ASSERT_TRUE(Localization::setLanguage("en"));
    Resources::setFileRoots({c.content.path()});
    auto alpha = MapCatalog::getInstance().listMaps().front();
    MapCatalog::getInstance().setCurrentMap(alpha);
    auto copy = MapCatalog::getInstance().userCopyOf(*alpha);
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(copy->isBuiltIn());
    EXPECT_TRUE(FileSystem::isInside(copy->getFullPath(), c.w.dataDir()));
    EXPECT_TRUE(FileSystem::isFile(copy->getFullPath() / "map.dat"));
    EXPECT_NE(copy->uid, alpha->uid);
    EXPECT_EQ(copy->name, "Alpha (copy)");
    EXPECT_EQ(copy->extraText, "kept");
    EXPECT_EQ(MapCatalog::getInstance().currentMap, copy) << "the editor goes on with the copy";
    EXPECT_EQ(MapCatalog::getInstance().listMaps().back(), copy);
    EXPECT_EQ(FileSystem::listFiles(c.content / "Maps" / "Alpha", "*").size(), 1u) << "the content holds only its information";
    Localization::reset();
}
