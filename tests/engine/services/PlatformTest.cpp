/*
 * Checks how the platform layer opens web addresses, derives the language from the locale
 * variables and reports a few facts about the device. The address test installs a recording
 * launcher, so it sees the exact argument list and starts no browser. The language test changes
 * the environment, which the whole process shares, and puts it back at the end.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/app/Application.h"
#include "engine/services/Platform.h"
#include "tests/support/TestWorld.h"

using namespace engine;

TEST(Platform, OpenUrlOnlyForWebAddressesAndWithoutAShell) {
    test::TestWorld w;
    std::vector<std::vector<std::string>> launched;
    Platform::setUrlLauncher([&](const std::vector<std::string>& argv) {
        launched.push_back(argv);
        return true;
    });
    const std::string store = "https://play.example.com/store/apps/details?id=com.openhaul.game&hl=en";
    EXPECT_TRUE(Platform::openURL(store));
    // The scheme is recognised in capitals too, and the address is passed on as written, not put
    // into lower case.
    EXPECT_TRUE(Platform::openURL("HTTP://Example.com/a;b'c$(d)`e`|f"));  // shell characters are only text
    ASSERT_EQ(launched.size(), 2u);
    // The address is one argument of its own. In a shell the & of its query would end the command;
    // here it arrives unchanged.
    EXPECT_EQ(launched[0], (std::vector<std::string>{"xdg-open", store}));
    EXPECT_EQ(launched[1].size(), 2u);
    EXPECT_EQ(launched[1][1], "HTTP://Example.com/a;b'c$(d)`e`|f");

    // Near misses of a web address: other schemes, a missing host, a space or line break inside, a
    // leading dash that a launched program could take for an option, and no scheme at all.
    const char* refused[] = {"file:///etc/passwd", "javascript:alert(1)", "ftp://example.com", "http://",
                             "https:///path", "https://a b", "https://x\n--help", "-https://x", "", "mailto:a@b",
                             "httpx://x", "//example.com"};
    for (const char* url : refused) {
        EXPECT_FALSE(Platform::openURL(url)) << url;
        EXPECT_FALSE(Platform::isOpenableUrl(url)) << url;
    }
    EXPECT_EQ(launched.size(), 2u);  // nothing refused reached the launcher
    EXPECT_TRUE(w.logContains("Refused to open the address 'file:///etc/passwd'"));
    EXPECT_TRUE(w.logContains("Refused to open the address 'https://x?--help'"));  // no forged log lines
    // These 3008 characters are otherwise a well-formed address, so its length must be what gets
    // it refused.
    EXPECT_FALSE(Platform::isOpenableUrl(std::string("https://") + std::string(3000, 'a')));
}

TEST(Platform, LanguageFromTheLocale) {
    // A null variable means unset, which is a different case from the empty string. code and
    // language are the expected answers.
    struct Env {
        const char* all;
        const char* messages;
        const char* lang;
        const char* code;
        SystemLanguage language;
    };
    // LC_ALL goes before LC_MESSAGES, and that before LANG: the fourth row sets all three and
    // expects fr. "C" in LC_ALL also wins and means English, rather than passing on to pt_BR. The
    // unlisted code xx is still returned, but its language is Unknown.
    const Env cases[] = {
        {nullptr, nullptr, "pt_BR.UTF-8", "pt", SystemLanguage::Portuguese},
        {nullptr, nullptr, "en_US.UTF-8", "en", SystemLanguage::English},
        {nullptr, "de_DE", "pt_BR", "de", SystemLanguage::German},
        {"fr_FR@euro", "de_DE", "pt_BR", "fr", SystemLanguage::French},
        {"C", nullptr, "pt_BR", "en", SystemLanguage::English},
        {nullptr, nullptr, "POSIX", "en", SystemLanguage::English},
        {nullptr, nullptr, nullptr, "en", SystemLanguage::English},
        {nullptr, nullptr, "", "en", SystemLanguage::English},
        {nullptr, nullptr, "xx_YY", "xx", SystemLanguage::Unknown},
    };
    const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    // The values are copied because a later setenv may invalidate the pointer from getenv. had
    // tells an empty variable from an unset one, which an empty string alone could not.
    std::string saved[3];
    bool had[3];
    for (int i = 0; i < 3; ++i) {
        const char* v = std::getenv(names[i]);
        had[i] = v != nullptr;
        if (v) saved[i] = v;
    }
    for (const auto& c : cases) {
        const char* values[] = {c.all, c.messages, c.lang};
        for (int i = 0; i < 3; ++i) {
            // Variables that are null in this row have to be removed, or a value from the row
            // before or from the user's own shell would decide the result.
            if (values[i]) setenv(names[i], values[i], 1);
            else unsetenv(names[i]);
        }
        // These checks let the loop go on after a failure; an ASSERT would leave the test before
        // the environment is restored.
        EXPECT_EQ(Platform::systemLanguageCode(), c.code) << (c.lang ? c.lang : "-");
        EXPECT_EQ(Platform::systemLanguage(), c.language) << (c.lang ? c.lang : "-");
    }
    for (int i = 0; i < 3; ++i) {
        if (had[i]) setenv(names[i], saved[i].c_str(), 1);
        else unsetenv(names[i]);
    }
    EXPECT_EQ(Platform::languageName(SystemLanguage::Portuguese), "Portuguese");
    // The code is the part before the underscore, so zh_TW.Big5 gives zh. Digits are not accepted
    // as a language, hence the empty result for 12_ab.
    EXPECT_EQ(Platform::languageCodeOf("zh_TW.Big5"), "zh");
    EXPECT_EQ(Platform::languageCodeOf("12_ab"), "");
}

TEST(Platform, DeviceFacts) {
    EXPECT_GT(Platform::systemMemoryMB(), 0);
    EXPECT_STREQ(Platform::version(), Application::version());
    EXPECT_EQ(Platform::sleepTimeout(), Platform::kSystemSetting);
    Platform::setSleepTimeout(Platform::kNeverSleep);  // headless: remembered, no window to keep on
    EXPECT_EQ(Platform::sleepTimeout(), Platform::kNeverSleep);
    // The timeout is set through a static call, so it goes back to the value that the first check
    // of it expects.
    Platform::setSleepTimeout(Platform::kSystemSetting);
}
