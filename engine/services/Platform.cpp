/*
 * Connects the engine to the desktop: it opens web addresses, finds the user's language and the
 * memory size, and controls the screen saver. An address must pass isOpenableUrl before openURL
 * hands it to the registered launcher or, without one, to xdg-open as a child process. The
 * language goes from a locale variable through a lower-case code to a row of kLanguages. The sleep
 * timeout and the list of started children are shared by the whole process, the first atomic and
 * the second behind a mutex.
 */
#include "engine/services/Platform.h"

#include <SDL2/SDL.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>
#include <cstring>

#include "engine/app/Application.h"
#include "engine/core/Log.h"
#include "engine/services/ServiceRegistry.h"

extern char** environ;

namespace engine {

namespace {

std::atomic<int> gSleepTimeout{Platform::kSystemSetting};
std::mutex gChildrenMutex;
std::vector<pid_t> gChildren;

// Children that have finished are collected so they do not linger as zombies.
void reapChildren() {
    std::lock_guard lock(gChildrenMutex);
    // waitpid gives 0 while the child runs, its pid once it has finished, and -1 on an error such
    // as a child already collected; the last two drop the entry.
    std::erase_if(gChildren, [](pid_t pid) {
        int status = 0;
        return waitpid(pid, &status, WNOHANG) != 0;
    });
}

// args must hold at least the program name. No shell is involved, so a character such as '&' in an
// address reaches the program unchanged.
bool spawnDirect(const std::vector<std::string>& args) {
    // Called before the lock below, because reapChildren takes the same mutex and it is not
    // recursive.
    reapChildren();
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    // The result is the error number itself, not errno. Zero means the program was started, not
    // that it did its work.
    int rc = posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
    if (rc != 0) {
        Log::error("Could not start ", args[0], ": ", std::strerror(rc));
        return false;
    }
    std::lock_guard lock(gChildrenMutex);
    gChildren.push_back(pid);
    return true;
}

// For log lines: short, and without characters that could fake further lines.
std::string printable(std::string_view s) {
    std::string out;
    for (char c : s.substr(0, 200)) out += (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) ? '?' : c;
    if (s.size() > 200) out += "...";
    return out;
}

// Only s is folded to lower case, so prefix must be given in lower case.
bool startsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}

struct LanguageRow {
    const char* code;
    SystemLanguage language;
    const char* name;
};
// Several codes may share a language, as "nb", "nn" and "no" do. languageName takes the first
// matching row, so such rows need the same name.
constexpr LanguageRow kLanguages[] = {
    {"af", SystemLanguage::Afrikaans, "Afrikaans"},   {"ar", SystemLanguage::Arabic, "Arabic"},
    {"eu", SystemLanguage::Basque, "Basque"},         {"be", SystemLanguage::Belarusian, "Belarusian"},
    {"bg", SystemLanguage::Bulgarian, "Bulgarian"},   {"ca", SystemLanguage::Catalan, "Catalan"},
    {"zh", SystemLanguage::Chinese, "Chinese"},       {"cs", SystemLanguage::Czech, "Czech"},
    {"da", SystemLanguage::Danish, "Danish"},         {"nl", SystemLanguage::Dutch, "Dutch"},
    {"en", SystemLanguage::English, "English"},       {"et", SystemLanguage::Estonian, "Estonian"},
    {"fo", SystemLanguage::Faroese, "Faroese"},       {"fi", SystemLanguage::Finnish, "Finnish"},
    {"fr", SystemLanguage::French, "French"},         {"de", SystemLanguage::German, "German"},
    {"el", SystemLanguage::Greek, "Greek"},           {"he", SystemLanguage::Hebrew, "Hebrew"},
    {"hu", SystemLanguage::Hungarian, "Hungarian"},   {"is", SystemLanguage::Icelandic, "Icelandic"},
    {"id", SystemLanguage::Indonesian, "Indonesian"}, {"it", SystemLanguage::Italian, "Italian"},
    {"ja", SystemLanguage::Japanese, "Japanese"},     {"ko", SystemLanguage::Korean, "Korean"},
    {"lv", SystemLanguage::Latvian, "Latvian"},       {"lt", SystemLanguage::Lithuanian, "Lithuanian"},
    {"nb", SystemLanguage::Norwegian, "Norwegian"},   {"nn", SystemLanguage::Norwegian, "Norwegian"},
    {"no", SystemLanguage::Norwegian, "Norwegian"},   {"pl", SystemLanguage::Polish, "Polish"},
    {"pt", SystemLanguage::Portuguese, "Portuguese"}, {"ro", SystemLanguage::Romanian, "Romanian"},
    {"ru", SystemLanguage::Russian, "Russian"},       {"sh", SystemLanguage::SerboCroatian, "SerboCroatian"},
    {"hr", SystemLanguage::SerboCroatian, "SerboCroatian"}, {"sr", SystemLanguage::SerboCroatian, "SerboCroatian"},
    {"sk", SystemLanguage::Slovak, "Slovak"},         {"sl", SystemLanguage::Slovenian, "Slovenian"},
    {"es", SystemLanguage::Spanish, "Spanish"},       {"sv", SystemLanguage::Swedish, "Swedish"},
    {"th", SystemLanguage::Thai, "Thai"},             {"tr", SystemLanguage::Turkish, "Turkish"},
    {"uk", SystemLanguage::Ukrainian, "Ukrainian"},   {"vi", SystemLanguage::Vietnamese, "Vietnamese"},
    {"hi", SystemLanguage::Hindi, "Hindi"},
};

}  // namespace

bool Platform::isOpenableUrl(std::string_view url) {
    std::string_view rest;
    if (startsWithNoCase(url, "https://")) rest = url.substr(8);
    else if (startsWithNoCase(url, "http://")) rest = url.substr(7);
    else return false;
    if (rest.empty() || rest.front() == '/' || url.size() > 2048) return false;
    // A space or control character could split the address; a launcher could mistake a leading '-'.
    return std::none_of(url.begin(), url.end(), [](char c) {
        auto u = static_cast<unsigned char>(c);
        return u <= 0x20 || u == 0x7f;
    });
}

bool Platform::openURL(std::string_view url) {
    if (!isOpenableUrl(url)) {
        Log::warning("Refused to open the address '", printable(url), "': only http and https addresses are opened");
        return false;
    }
    std::vector<std::string> argv{"xdg-open", std::string(url)};
    // A registered launcher gets the same argument list, program name first, and its answer is
    // returned as it is.
    if (auto* r = ServiceRegistry::find(); r && r->urlLauncher) return r->urlLauncher(argv);
    return spawnDirect(argv);
}

void Platform::setUrlLauncher(Launcher launcher) { ServiceRegistry::get().urlLauncher = std::move(launcher); }

std::string Platform::languageCodeOf(std::string_view locale) {
    // "pt_BR.UTF-8" is cut at '_' to "pt"; without a separator end is npos and the whole text
    // stays.
    size_t end = locale.find_first_of("_.@-");
    std::string code(locale.substr(0, end));
    std::transform(code.begin(), code.end(), code.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // "C" is too short and "POSIX" too long, so both come out empty.
    bool letters = code.size() >= 2 && code.size() <= 3 &&
                   std::all_of(code.begin(), code.end(), [](char c) { return c >= 'a' && c <= 'z'; });
    return letters ? code : std::string();
}

std::string Platform::systemLanguageCode() {
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        // The first variable that is not empty decides, even if it holds no language code:
        // LC_ALL=C with LANG=de_DE gives "en".
        if (!v || !*v) continue;
        std::string code = languageCodeOf(v);  // "C" and "POSIX" give nothing here and mean English
        return code.empty() ? "en" : code;
    }
    return "en";
}

// The match is exact, so the code must be in lower case; one that has no row, such as a
// three-letter code, gives Unknown.
SystemLanguage Platform::languageOfCode(std::string_view code) {
    for (const auto& row : kLanguages)
        if (code == row.code) return row.language;
    return SystemLanguage::Unknown;
}

SystemLanguage Platform::systemLanguage() { return languageOfCode(systemLanguageCode()); }

std::string_view Platform::languageName(SystemLanguage language) {
    for (const auto& row : kLanguages)
        if (row.language == language) return row.name;
    return "Unknown";
}

void Platform::setSleepTimeout(int timeout) {
    // Stored before the window check, so sleepTimeout() returns the value headless as well.
    gSleepTimeout = timeout;
    // Only a window can keep the screen on; headless there is nothing to do.
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    // Any value other than kNeverSleep just allows the screen saver again; the number itself is
    // not passed to SDL.
    if (timeout == kNeverSleep) SDL_DisableScreenSaver();
    else SDL_EnableScreenSaver();
}

int Platform::sleepTimeout() { return gSleepTimeout; }

int Platform::systemMemoryMB() {
    int mb = SDL_GetSystemRAM();
    if (mb > 0) return mb;
    std::ifstream in("/proc/meminfo");
    std::string key;
    long long kb = 0;
    // Used when SDL reports no size. From "MemTotal: 8192000 kB" key and kb are read and 8192000 /
    // 1024 gives 8000; on other lines ignore skips the unit up to the newline.
    while (in >> key >> kb) {
        if (key == "MemTotal:") return static_cast<int>(kb / 1024);
        in.ignore(1 << 10, '\n');
    }
    // Zero means the size is unknown, so callers must not take it as a real amount.
    return 0;
}

const char* Platform::version() { return Application::version(); }

}  // namespace engine
