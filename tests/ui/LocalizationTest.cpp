/*
 * Checks how a language is chosen, loaded and looked up, and how labels show the result. The
 * language state is static, so the fixture resets it around each test and pins the environment
 * that the system language is read from. Tests that need odd or broken files write them to a
 * temporary folder, which is registered as an extra resource root. A failed lookup returns the key
 * itself, and several checks use that to tell a missing text from a present one.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

#include "engine/io/FileSystem.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TextAsset.h"
#include "tests/support/TestWorld.h"
#include "core/text/Localization.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIFactory.h"
#include "ui/LocalizedLabel.h"

namespace {

// Keys that code calls today; both languages must have every one.
const char* const usedKeys[] = {
    "yes", "no", "ok", "cancel", "quit", "ask_quit", "new_map_warning", "version_info", "game_title", "game_tagline",
    "loading", "loading_map", "please_wait", "saving", "uploaded_to_cloud", "profiles", "select_profile",
    "new_profile", "profile_name", "ask_remove_profile", "ask_play_profile", "maps", "select_map", "new_map",
    "map_name", "ask_edit_map", "ask_remove_map", "play", "remove", "edit"};

// Gives each test a known starting language and a private folder for language files, and puts LANG
// back afterwards.
class LocalizationTest : public ::testing::Test {
protected:
    void SetUp() override {
        Localization::reset();
        // LC_ALL and LC_MESSAGES take precedence over LANG, so they are removed below to let LANG
        // alone decide. The old value is copied into a string first, because the pointer from
        // getenv may no longer be valid after setenv.
        const char* lang = std::getenv("LANG");
        savedLang = lang ? lang : "";
        ::unsetenv("LC_ALL");
        ::unsetenv("LC_MESSAGES");
        ::setenv("LANG", "C.UTF-8", 1);
        std::filesystem::create_directories(extra / "Languages");
        engine::Resources::addFileRoot(extra.path());
    }
    void TearDown() override {
        Localization::reset();
        ::setenv("LANG", savedLang.c_str(), 1);
    }
    // The file name has to match the resource path the loader asks for: code "xx" becomes
    // Languages/Language_xx.xml under the extra root.
    void writeLanguage(const std::string& code, const std::string& xml) {
        engine::FileSystem::writeAllText(extra / ("Languages/Language_" + code + ".xml"), xml);
    }

    test::TestWorld world;
    test::TempDir extra;
    std::string savedLang;
};

}  // namespace

TEST_F(LocalizationTest, TheLanguageFollowsTheForcedSettingThenTheSystem) {
    struct Case {
        const char* lang;
        const char* forced;
        const char* expected;
        const char* yes;
    };
    // German has no language file and falls back to English, as does the plain "C" locale. Only
    // the part before the underscore counts, so pt_BR and pt_PT both give "pt". An empty forced
    // value means that nothing is forced, while "en" wins over a Portuguese system.
    const Case cases[] = {
        {"de_DE.UTF-8", "", "en", "Yes"},
        {"pt_BR.UTF-8", "", "pt", "Sim"},
        {"pt_PT", "", "pt", "Sim"},
        {"pt_BR.UTF-8", "en", "en", "Yes"},
        {"C", "", "en", "Yes"},
    };
    for (const Case& c : cases) {
        // Drops the forced setting and the loaded texts of the previous case, which would
        // otherwise answer for this one.
        Localization::reset();
        ::setenv("LANG", c.lang, 1);
        Localization::setForcedLanguage(c.forced);
        EXPECT_EQ(Localization::chooseLanguage(), c.expected) << c.lang << "/" << c.forced;
        EXPECT_EQ(Localization::translate("yes"), c.yes) << c.lang << "/" << c.forced;
        EXPECT_EQ(Localization::currentLanguage(), c.expected);
    }
}

TEST_F(LocalizationTest, AMissingKeyComesBackUnchanged) {
    for (const char* key : {"no_such_key", "", "  spaced key ", "ção"}) EXPECT_EQ(Localization::translate(key), key);
}

TEST_F(LocalizationTest, TextsAreTakenVerbatim) {
    // The three entries cover white space and a line break inside a value, then an entity, nested
    // markup and a CDATA block, and last an empty value. Nested tags are dropped but their text
    // stays, which gives "a & b bold <raw>".
    writeLanguage("xx", "<?xml version=\"1.0\"?>\n<Language>\n  <!-- a comment between entries -->\n"
                        "  <Entry name=\"spaced\"><value>  two\n lines </value></Entry>\n"
                        "  <Entry name=\"marked\"><value>a &amp; b <b>bold</b> <![CDATA[<raw>]]></value></Entry>\n"
                        "  <Entry name=\"empty\"><value/></Entry>\n</Language>\n");
    ASSERT_TRUE(Localization::setLanguage("xx"));
    EXPECT_EQ(Localization::translate("spaced"), "  two\n lines ");
    EXPECT_EQ(Localization::translate("marked"), "a & b bold <raw>");
    // An empty value is a translation in its own right; a missing entry would have returned the
    // key "empty".
    EXPECT_EQ(Localization::translate("empty"), "");
    // This language has no such entry, so the key comes back. It contains no {0}, and format()
    // returns it unchanged with the argument unused.
    EXPECT_EQ(Localization::format(Localization::translate("version_info"), "1.2"), "version_info");
}

TEST_F(LocalizationTest, ADamagedFileLeavesThePreviousLanguage) {
    ASSERT_TRUE(Localization::setLanguage("en"));
    const char* damaged[] = {
        "<Language><Entry name=\"yes\"><value>Ja</value></Entry>",                                      // cut short
        "<Language><Entry name=\"yes\"><value>Ja</value></Entry><Entry name=\"yes\"><value>J</value></Entry></Language>",  // twice
        "<Language><Entry><value>Ja</value></Entry></Language>",                                         // no name
        "<Language><Entry name=\"yes\">Ja</Entry></Language>",                                           // no value
        "not xml at all",
    };
    for (const char* xml : damaged) {
        writeLanguage("bad", xml);
        // Each round writes to the same file name. Without dropping the cached resources, the
        // loader could go on seeing the text of the round before.
        engine::Resources::unloadAll();
        // A fresh capture for each round, so the count of one error belongs to this file alone.
        engine::LogCapture log;
        EXPECT_FALSE(Localization::setLanguage("bad")) << xml;
        EXPECT_EQ(log.errorCount(), 1) << xml;
        EXPECT_EQ(Localization::currentLanguage(), "en");
        EXPECT_EQ(Localization::translate("yes"), "Yes") << xml;
    }
    EXPECT_FALSE(Localization::setLanguage("none"));
    EXPECT_EQ(Localization::translate("yes"), "Yes");
}

TEST_F(LocalizationTest, AnUnusableForcedLanguageFallsBackToEnglish) {
    writeLanguage("zz", "<Language><Entry name=\"yes\"></Entry></Language>");
    // setLanguage() reports a failure and keeps the current language; a forced language that
    // cannot be loaded has nothing to keep and ends in English.
    Localization::setForcedLanguage("zz");
    EXPECT_EQ(Localization::translate("yes"), "Yes");
    EXPECT_EQ(Localization::currentLanguage(), "en");
    EXPECT_TRUE(world.logContains("Cannot load language 'zz'"));
}

TEST_F(LocalizationTest, BothLanguagesHoldTheSameKeysAndEveryKeyInUse) {
    // Collects the keys by scanning the raw text, without the loader under test. The marker name="
    // is six characters long, so the key runs from there to the next quote: name="yes" yields yes.
    // A file that cannot be found gives an empty set.
    auto keysOf = [](const std::string& code) {
        std::set<std::string> keys;
        auto* asset = engine::Resources::load<engine::TextAsset>("Languages/Language_" + code);
        if (!asset) return keys;
        std::string text = asset->text();
        for (std::size_t at = text.find("name=\""); at != std::string::npos; at = text.find("name=\"", at + 1)) {
            auto end = text.find('"', at + 6);
            keys.insert(text.substr(at + 6, end - at - 6));
        }
        return keys;
    };
    auto en = keysOf("en");
    auto pt = keysOf("pt");
    EXPECT_EQ(en, pt);
    for (const char* lang : {"en", "pt"}) {
        ASSERT_TRUE(Localization::setLanguage(lang));
        for (const char* key : usedKeys) {
            EXPECT_TRUE(en.count(key)) << key;
            // An untranslated key comes back as itself, so being different from the key is the
            // proof that a text exists. A translation spelled exactly like its key would fail here
            // too.
            EXPECT_NE(Localization::translate(key), key) << lang << ": " << key;
        }
        EXPECT_NE(Localization::translate("version_info").find("{0}"), std::string::npos) << lang;
    }
    EXPECT_EQ(Localization::format("Versão {0} ({0})", "0.1.0"), "Versão 0.1.0 (0.1.0)");
}

// A label shows its key's translation each time it is enabled, and only then.
TEST_F(LocalizationTest, ALocalizedLabelShowsItsKeysTextWhenEnabled) {
    engine::Canvas* canvas = engine::UIFactory::createCanvas("Canvas");
    struct Case {
        const char* key;
        const char* shown;
    };
    // A null expected text means that the label is compared with whatever translate() returns, so
    // the wording of the longer question is not repeated here.
    const Case cases[] = {{"yes", "Yes"}, {"ask_quit", nullptr}, {"no_such_key", "no_such_key"}, {"", ""}};
    for (const Case& c : cases) {
        engine::Text* text = engine::UIFactory::createText(canvas->transform(), "Label", "scene text");
        // The object is switched off before the label is added, so that the key can be set first.
        // Activating it later is then the label's first enabling, and the scene's text must
        // survive until that moment.
        text->gameObject()->setActive(false);
        auto* label = text->gameObject()->addComponent<LocalizedLabel>();
        label->key = c.key;
        EXPECT_EQ(text->text(), "scene text") << c.key;
        text->gameObject()->setActive(true);
        EXPECT_EQ(text->text(), c.shown ? std::string(c.shown) : Localization::translate(c.key)) << c.key;
        EXPECT_NE(text->text(), "scene text") << c.key;
    }

    engine::Text* text = engine::UIFactory::createText(canvas->transform(), "Label", "");
    auto* label = text->gameObject()->addComponent<LocalizedLabel>();
    label->key = "no";
    // This label was added to an active object before it had its key, so it needs a switch off and
    // on to pick the key up. Toggling the component counts as enabling just as activating its
    // object does.
    label->setEnabled(false);
    label->setEnabled(true);
    EXPECT_EQ(text->text(), "No");
    label->key = "yes";
    world.step(3);
    EXPECT_EQ(text->text(), "No") << "a new key shows at the next enabling";
    label->setEnabled(false);
    label->setEnabled(true);
    EXPECT_EQ(text->text(), "Yes");

    // A label put on an object without a text says so and changes nothing.
    engine::GameObject* bare = world.create("Bare");
    // Inactive for the same reason as above: the key has to be in place at the first enabling to
    // appear in the logged message.
    bare->setActive(false);
    bare->addComponent<LocalizedLabel>()->key = "yes";
    bare->setActive(true);
    EXPECT_TRUE(world.logContains("LocalizedLabel 'yes' on Bare has no text to show"));
}
