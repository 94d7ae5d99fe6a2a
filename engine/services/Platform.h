#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class SystemLanguage {
    Afrikaans, Arabic, Basque, Belarusian, Bulgarian, Catalan, Chinese, Czech, Danish, Dutch, English, Estonian,
    Faroese, Finnish, French, German, Greek, Hebrew, Hungarian, Icelandic, Indonesian, Italian, Japanese, Korean,
    Latvian, Lithuanian, Norwegian, Polish, Portuguese, Romanian, Russian, SerboCroatian, Slovak, Slovenian,
    Spanish, Swedish, Thai, Turkish, Ukrainian, Vietnamese, Hindi, Unknown,
};

// Facts about the machine and the few things the game asks of the operating system.
class Platform {
public:
    // Opens a web address in the user's browser with "xdg-open" (started directly, never through a
    // shell). Only http:// and https:// addresses without spaces or control characters are opened;
    // anything else is refused with a log line. False when refused or when it could not start.
    static bool openURL(std::string_view url);
    static bool isOpenableUrl(std::string_view url);
    // What starts the program for openURL, given its argument vector ({"xdg-open", url}); tests set a
    // recorder. Kept for the running engine; an empty one restores the real launcher.
    using Launcher = std::function<bool(const std::vector<std::string>& argv)>;
    static void setUrlLauncher(Launcher launcher);

    // The user's language as a two-letter code ("en", "pt") from LC_ALL, LC_MESSAGES or LANG, in that
    // order; "en" when none names one (unset, "C", "POSIX").
    static std::string systemLanguageCode();
    static SystemLanguage systemLanguage();
    static std::string_view languageName(SystemLanguage language);
    // "pt_BR.UTF-8@euro" -> "pt"; empty when it names no language.
    static std::string languageCodeOf(std::string_view locale);
    static SystemLanguage languageOfCode(std::string_view code);

    // Keeping the screen on: kNeverSleep while a long load runs, kSystemSetting afterwards.
    static constexpr int kNeverSleep = -1;
    static constexpr int kSystemSetting = -2;
    static void setSleepTimeout(int timeout);
    static int sleepTimeout();

    // Installed memory in megabytes (0 when unknown).
    static int systemMemoryMB();
    // The version text of this build.
    static const char* version();
};

}  // namespace engine
