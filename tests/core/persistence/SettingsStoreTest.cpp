/*
 * Tests the stores as components in a running test world, through to the files they leave in its
 * data folder. The usual path is to create a store, set or read values, then let save(), elapsed
 * time, destruction or shutdown write the file, and compare that file or a second store's values.
 * The later tests do the same for GameSettings, whose first-run values depend on a memory size
 * supplied by the test. That provider is shared by all instances, so it must be set before the
 * component is added and is reset after each test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/persistence/GameSettings.h"
#include "core/persistence/TypedTextStore.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/io/FileSystem.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TextAsset.h"
#include "tests/core/persistence/SettingsLocale.h"
#include "tests/support/TestWorld.h"

using engine::GameObject;

namespace {

// Reads in binary so that line ends are compared exactly as stored. A file that cannot be opened
// gives an empty string, not an error.
std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Binary mode keeps "\r\n" and leading marker bytes unchanged on every platform.
void writeFile(const std::filesystem::path& p, std::string_view text) {
    std::ofstream out(p, std::ios::binary);
    out << text;
}

// Blank lines stay in the result as empty strings, so positions match line numbers; a final line
// break adds no extra entry.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream s(text);
    for (std::string line; std::getline(s, line);) out.push_back(line);
    return out;
}

// The texts of every bindable input, as the settings file stores them: the 321 names the keyboard
// form reads (319 key codes plus the two Apple aliases), mouse and joystick sources, and modifiers.
std::vector<std::string> everyKeyText() {
    // The groups add up to the 321 the test asserts: 248 from the loops over digits, letters,
    // function, number pad, mouse and joystick keys, 27 single symbols and 46 names. A change to
    // one group must be matched there.
    std::vector<std::string> t;
    for (char c = '0'; c <= '9'; ++c) t.emplace_back(1, c);
    for (char c = 'A'; c <= 'Z'; ++c) t.emplace_back(1, c);
    for (int i = 1; i <= 15; ++i) t.push_back("F" + std::to_string(i));
    for (int i = 0; i <= 9; ++i) t.push_back("Num " + std::to_string(i));
    for (int i = 0; i <= 6; ++i) t.push_back("Mouse " + std::to_string(i));
    for (int b = 0; b < 20; ++b) t.push_back("Joystick Button " + std::to_string(b));
    for (int n = 1; n <= 8; ++n)
        for (int b = 0; b < 20; ++b) t.push_back("Joystick " + std::to_string(n) + " Button " + std::to_string(b));
    for (char c : std::string("!\"#$&'()*+,-./:;<=>?[\\]^_`@")) t.emplace_back(1, c);
    for (const char* n : {"None", "Backspace", "Del", "Tab", "Clear", "Return", "Pause", "Esc", "Space", "Num .",
                          "Num /", "Num *", "Num -", "Num +", "Enter", "Num =", "Up", "Down", "Right", "Left",
                          "Insert", "Home", "End", "Page Up", "Page Down", "Num Lock", "Caps Lock", "Scroll Lock",
                          "Right Shift", "Left Shift", "Right Ctrl", "Left Ctrl", "Right Alt", "Left Alt",
                          "Left Command", "Left Windows", "Right Command", "Right Windows", "AltGr", "Help", "Print",
                          "SysReq", "Break", "Menu", "Left Apple", "Right Apple"})
        t.push_back(n);
    return t;
}

// Adds forms the key list mostly lacks: axes with a direction, and modifiers joined to keys. The
// modifier loop includes ':', '=' and '#', which also have a meaning in the line format.
std::vector<std::string> sourceTexts() {
    std::vector<std::string> t;
    for (const char* m : {"Mouse X (-)", "Mouse X (+)", "Mouse Y (+)", "Mouse Y (-)", "Mouse Wheel (+)",
                          "Mouse Wheel (-)", "Mouse Button 1", "Mouse Button 7"})
        t.push_back(m);
    t.push_back("Joystick Axis 1 (+)");
    t.push_back("Joystick Axis 20 (-)");
    t.push_back("Joystick 11 Axis 3 (-)");
    t.push_back("Joystick Button 20");
    t.push_back("Joystick 2 Button 1");
    for (const char* k : {"A", ":", "=", "Num =", "#", ";"})
        for (const char* mod : {"Ctrl+", "Alt+", "Shift+", "Ctrl+Shift+", "Ctrl+Alt+Shift+"})
            t.push_back(std::string(mod) + k);
    t.push_back("");
    return t;
}

class SettingsStoreTest : public test::DecimalCommaLocale {
protected:
    // The provider is static and would otherwise outlive the test, along with any local variable
    // its lambda refers to. The base TearDown has to be called by hand, since this override
    // replaces it and the old locale would not come back.
    void TearDown() override {
        GameSettings::setMemoryProvider(nullptr);
        test::DecimalCommaLocale::TearDown();
    }

    // A store configured before it wakes.
    TypedTextStore* makeStore(test::TestWorld& w, std::string bucket, engine::TextAsset* defaults = nullptr) {
        GameObject* g = w.create("Store");
        // On an active object the component would wake as soon as it is added, before bucket and
        // defaultFile are set.
        g->setActive(false);
        auto* s = g->addComponent<TypedTextStore>();
        s->bucket = std::move(bucket);
        s->defaultFile = defaults;
        g->setActive(true);
        return s;
    }
};

}  // namespace

TEST_F(SettingsStoreTest, EveryKeyTextSurvivesASaveAndALoad) {
    test::TestWorld w;
    auto keys = everyKeyText();
    ASSERT_EQ(keys.size(), 321u);
    // A set drops duplicates, so an equal size proves the texts are distinct. This has to run
    // before the source texts are added, because "Joystick 2 Button 1" is in both lists.
    ASSERT_EQ(std::set<std::string>(keys.begin(), keys.end()).size(), 321u);
    auto sources = sourceTexts();
    keys.insert(keys.end(), sources.begin(), sources.end());

    engine::TextAsset noDefaults("Empty", std::string_view(""));
    TypedTextStore* a = makeStore(w, "Bindings", &noDefaults);
    // The index makes every setting name unique, so a text that occurs twice still gets its own
    // entries. Each text is stored under a button name and an axis name.
    for (std::size_t i = 0; i < keys.size(); ++i) {
        a->setValue("InputButton_B" + std::to_string(i) + "_Primary_Key", keys[i]);
        a->setValue("InputAxis_A" + std::to_string(i) + "_Positive_Secondary_Key", keys[i]);
    }
    ASSERT_TRUE(a->save());
    // The first store is gone before the second one is created, so the values read below can only
    // have come through the file.
    engine::destroyImmediate(a->gameObject());

    TypedTextStore* b = makeStore(w, "Bindings");
    for (std::size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(b->getString("InputButton_B" + std::to_string(i) + "_Primary_Key", "?"), keys[i]) << i;
        EXPECT_EQ(b->getString("InputAxis_A" + std::to_string(i) + "_Positive_Secondary_Key", "?"), keys[i]) << i;
    }
    EXPECT_FALSE(w.logContains("Read Error"));
    // Ordinary bindings keep the old line form, which older readers split at every ':' and '='.
    auto text = readFile(w.dataDir() / "Bindings.txt");
    // Index 10 is "A" because the ten digits come first. The line breaks on both sides make the
    // match cover a whole line.
    EXPECT_NE(text.find("\nInputButton_B10_Primary_Key:s = A\n"), std::string::npos);
}

TEST_F(SettingsStoreTest, SkipsABadLineAndReadsTheRest) {
    test::TestWorld w;
    // Covers a byte order mark, CRLF line ends and a last line without a line break. The literal
    // is split after \xBF because a hex escape takes every hex digit that follows, and the C of
    // "Cars" is one.
    writeFile(w.dataDir() / "Settings.txt",
              "\xEF\xBB\xBF" "Cars:i = 2\r\n"
              "Sky:i = cloudy\r\n"
              "garbage\r\n"
              "\r\n"
              "Name:s = x\r\n"
              "Odd:z = 1\r\n"
              "Seat_X:f = 0.25");
    TypedTextStore* s = makeStore(w, "Settings");
    EXPECT_EQ(s->getInt("Cars", 0), 2);
    EXPECT_EQ(s->getString("Name", "?"), "x");  // no CR left over
    EXPECT_FLOAT_EQ(s->getFloat("Seat_X", 0), 0.25f);
    // A line whose value does not parse leaves no key behind, unlike the unknown type code checked
    // below.
    EXPECT_FALSE(s->hasKey("Sky"));
    EXPECT_EQ(s->getInt("Sky", 7), 7);
    // An unknown type keeps the key without a value: present, but every read gives the default.
    EXPECT_TRUE(s->hasKey("Odd"));
    EXPECT_EQ(s->getInt("Odd", 5), 5);
    EXPECT_TRUE(w.logContains("foi"));
    EXPECT_TRUE(w.logContains("Read Error: line 2"));
    EXPECT_TRUE(w.logContains("Read Error: line 3"));
    EXPECT_EQ(w.log().count("Read Error"), 2);
    // Loading is not a change, even when some lines were skipped, so reading alone leaves nothing
    // to write.
    EXPECT_FALSE(s->isDirty());
}

TEST_F(SettingsStoreTest, ReadsTheDefaultTextOnceWhenTheFileIsMissing) {
    test::TestWorld w;
    engine::TextAsset defaults("Defaults", std::string_view("Cars:i = 1\nBind:s = Num =\n"));
    TypedTextStore* s = makeStore(w, "Settings", &defaults);
    // A value set before anything was read is set after the load, so it wins.
    s->setValue("Cars", 3);
    EXPECT_EQ(s->getInt("Cars", 0), 3);
    EXPECT_EQ(s->getString("Bind", ""), "Num =");
    // The load logs this text, so a count that stays at 1 after a further read shows that values
    // are served from memory.
    EXPECT_EQ(w.log().count("foi"), 1);
    s->getInt("Cars", 0);
    EXPECT_EQ(w.log().count("foi"), 1);
    ASSERT_TRUE(s->save());
    // Values taken from the default text are saved along with the changed one. Cars keeps its
    // place ahead of Bind although its value was replaced.
    EXPECT_EQ(linesOf(readFile(w.dataDir() / "Settings.txt")), (std::vector<std::string>{"Cars:i = 3", "Bind:s = Num ="}));
    EXPECT_TRUE(w.logContains("Saving " + w.dataDir().string() + "/Settings.txt"));
}

TEST_F(SettingsStoreTest, AChangeReachesTheFileWithinASecondAndOnQuit) {
    {
        test::TestWorld w;
        auto file = w.dataDir() / "Settings.txt";
        TypedTextStore* s = makeStore(w, "Settings");
        s->setValue("Cars", 2);
        // Gives the file a known content, "Cars:i = 2", and leaves no change pending for the
        // timing checks that follow.
        ASSERT_TRUE(s->save());
        w.step();
        s->setValue("Cars", 2);  // unchanged: nothing to write
        EXPECT_FALSE(s->isDirty());
        s->setValue("Cars", 3);
        s->setValue("Sky", 1);
        EXPECT_TRUE(s->isDirty());
        // Half a second after the change the file must still hold the old text. The next step
        // brings the total to 1.1 seconds, past the one-second limit, and both changes arrive in
        // one write.
        w.stepSeconds(0.5);
        EXPECT_EQ(readFile(file), "Cars:i = 2\n");
        w.stepSeconds(0.6);
        EXPECT_FALSE(s->isDirty());
        EXPECT_EQ(readFile(file), "Cars:i = 3\nSky:i = 1\n");

        s->setValue("Sky", 2);
        // No time passes between this change and the shutdown, so only the write on quit can put
        // Sky = 2 in the file.
        w.runtime().shutdown();  // quit before the flush is due
        EXPECT_EQ(readFile(file), "Cars:i = 3\nSky:i = 2\n");
        // No temporary file is left beside it.
        std::size_t files = 0;
        for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(w.dataDir())) ++files;
        EXPECT_EQ(files, 1u);
    }
}

TEST_F(SettingsStoreTest, AFailedWriteKeepsTheValuesInMemory) {
    test::TestWorld w;
    // A folder where the file should be: it cannot be replaced.
    std::filesystem::create_directories(w.dataDir() / "Settings.txt");
    TypedTextStore* s = makeStore(w, "Settings", nullptr);
    s->setValue("Cars", 2);
    EXPECT_FALSE(s->save());
    EXPECT_TRUE(w.logContains("Write Error: "));
    // The change stays marked as unsaved after the failure, so it is not mistaken for one that
    // reached the disk.
    EXPECT_TRUE(s->isDirty());
    EXPECT_EQ(s->getInt("Cars", 0), 2);

    // Taken as a path, this bucket would name a file one folder above the data folder. The save
    // must fail, and the check below confirms that nothing was created there.
    TypedTextStore* escaping = makeStore(w, "../Outside");
    escaping->setValue("Cars", 1);
    EXPECT_FALSE(escaping->save());
    EXPECT_FALSE(std::filesystem::exists(w.dataDir().parent_path() / "Outside.txt"));
}

TEST_F(SettingsStoreTest, FirstRunDefaultsFollowTheMemorySize) {
    struct Case {
        int64_t megabytes;
        int quality, aa, cars, resolution, shadows, mirror;
    };
    // Neighbouring rows stand on both sides of each change. From 1792 to 1800 MB resolution goes
    // from 1 to 2 and the mirror comes on; by 2816 quality and cars reach 2; by 3456 shadows come
    // on; by 3840 quality and cars are 3 and AA is 1. Above that nothing changes.
    const Case cases[] = {
        {512, 0, 0, 0, 1, 0, 0},  {1536, 0, 0, 0, 1, 0, 0},  {1792, 0, 0, 0, 1, 0, 0},
        {1800, 0, 0, 0, 2, 0, 1}, {2816, 2, 0, 2, 2, 0, 1},  {3456, 2, 0, 2, 2, 1, 1},
        {3840, 3, 1, 3, 2, 1, 1}, {4096, 3, 1, 3, 2, 1, 1},  {65536, 3, 1, 3, 2, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.megabytes);
        // Every row needs its own world: a settings file left by the row before would already hold
        // "FirstConfig", and its values would be kept instead of chosen again.
        test::TestWorld w;
        // Has to come before addComponent, because the values are chosen as the component wakes.
        // The lambda refers to this row's c, so it must not be called once the row is done.
        GameSettings::setMemoryProvider([&] { return c.megabytes; });
        auto* s = w.create("Settings")->addComponent<GameSettings>();
        ASSERT_EQ(GameSettings::instance, s);
        EXPECT_TRUE(s->getBool("FirstConfig", false));
        // No row expects -1, so a setting that was never written fails here instead of passing by
        // way of the default.
        EXPECT_EQ(s->getInt("QualityLevel", -1), c.quality);
        EXPECT_EQ(s->getInt("AA", -1), c.aa);
        EXPECT_EQ(s->getInt("Cars", -1), c.cars);
        EXPECT_EQ(s->getInt("ResolutionLevel", -1), c.resolution);
        EXPECT_EQ(s->getInt("Shadows", -1), c.shadows);
        EXPECT_EQ(s->getInt("Mirror", -1), c.mirror);
    }
}

TEST_F(SettingsStoreTest, TheGameSettingsStartFromTheBuiltInTextAndKeepTheirFirstRun) {
    test::TestWorld w;
    // 1024 MB falls in the lowest group, which gives quality 0. The second run below reports 8192
    // MB, which would give 3, so a repeated first-run choice would show.
    GameSettings::setMemoryProvider([] { return int64_t{1024}; });
    GameObject* g = w.create("Settings");
    auto* s = g->addComponent<GameSettings>();
    EXPECT_EQ(s->getString("InputButton_Horn_Primary_Key", ""), "H");
    EXPECT_TRUE(s->getBool("TestWorld", false));
    EXPECT_EQ(s->getInt("QualityLevel", -1), 0);
    w.stepSeconds(1.1);  // the first-run values are written without waiting for quit
    auto text = readFile(w.dataDir() / "Settings.txt");
    EXPECT_NE(text.find("FirstConfig:b = True\n"), std::string::npos);
    EXPECT_NE(text.find("InputAxis_Steer_Positive_Primary_Key:s = A\n"), std::string::npos);
    s->setValue("Cars", 2);
    // Cars was changed just above with neither a save nor a step since, so the 2 that the second
    // run reads shows that destroying the component writes pending changes.
    engine::destroyImmediate(g);
    EXPECT_EQ(GameSettings::instance, nullptr);

    // A second run finds "FirstConfig" and leaves the values as they were.
    GameSettings::setMemoryProvider([] { return int64_t{8192}; });
    auto* again = w.create("Settings")->addComponent<GameSettings>();
    EXPECT_EQ(again->getInt("QualityLevel", -1), 0);
    EXPECT_EQ(again->getInt("Cars", -1), 2);
    // A later start must not set anything, or every launch would rewrite the file.
    EXPECT_FALSE(again->isDirty());
}

TEST_F(SettingsStoreTest, TheBuiltInTextReadsCleanlyAndBindsEveryNamedInput) {
    test::TestWorld w;
    auto* asset = engine::Resources::load<engine::TextAsset>(GameSettings::defaultSettingsPath);
    // Stops the test here, because the loop below dereferences the asset.
    ASSERT_NE(asset, nullptr);
    std::set<std::string> keys;
    int lineNumber = 0;
    for (const auto& line : linesOf(asset->text())) {
        // Counted before blank lines are skipped, so the number in a failure message matches the
        // line in the text.
        ++lineNumber;
        auto p = TypedTextStore::parseLine(line);
        if (p.blank) continue;
        EXPECT_TRUE(p.error.empty()) << lineNumber << ": " << p.error;
        // An unknown type code gives no parse error, only a key without a value, so a mistyped
        // code in the built-in text needs this check of its own.
        EXPECT_FALSE(std::holds_alternative<std::monostate>(p.value)) << line;
        keys.insert(p.key);
    }
    EXPECT_EQ(keys.count("FirstConfig"), 0u) << "the first run must still see a fresh store";
    // Eight axes with four keys each make 32 names that must be present. The names are put
    // together here, so an axis added to the list is checked for all four.
    for (const char* axis : {"Steer", "Thrust", "Brake", "Horizontal", "Vertical", "CameraHorizontal",
                             "CameraVertical", "CameraZoom"})
        for (const char* half : {"_Positive_Primary_Key", "_Positive_Secondary_Key", "_Negative_Primary_Key",
                                 "_Negative_Secondary_Key"})
            EXPECT_EQ(keys.count(std::string("InputAxis_") + axis + half), 1u) << axis << half;
    // Twenty buttons with a primary and a secondary key make 40 more names.
    for (const char* button : {"Camera", "Click", "CruiseControl", "Detach", "Door", "Emergency", "GearDown",
                               "GearReverse", "GearType", "GearUp", "HandBrake", "Horn", "LeftArrowLight", "Light",
                               "RightArrowLight", "StartEngine", "Submit", "SuperSpeed", "SuspendAxis", "Windshield"})
        for (const char* slot : {"_Primary_Key", "_Secondary_Key"})
            EXPECT_EQ(keys.count(std::string("InputButton_") + button + slot), 1u) << button << slot;
    // These options are single keys without a prefix or slot, so they are looked up as they stand.
    for (const char* option : {"SteerSensibility", "Seat_X", "Seat_Y", "Sky", "TestGPS", "TestIA", "TestTerrains",
                               "TestWorld", "TestLight"})
        EXPECT_EQ(keys.count(option), 1u) << option;
}
