#pragma once
#include <string>
#include <string_view>
#include <unordered_map>

// Turns text keys into the texts of the current language, read once from the language resource
// "Languages/Language_" + code (XML: one child element per entry, attribute "name" = key, child
// element "value" = text, taken verbatim). A key without an entry comes back unchanged. A language
// file that cannot be read or parsed is logged and leaves the previous table in force. Frame thread only.
class Localization {
public:
    static std::string translate(std::string_view key);

    // The language of the first translation: the forced language when set, else "pt" for a
    // Portuguese system language and "en" for any other.
    static std::string chooseLanguage();
    // The application's forced language ("" for the system's); takes effect at the next load.
    static void setForcedLanguage(std::string code);
    // Loads that language now; false (logged, previous table kept) when its file is missing or damaged.
    static bool setLanguage(const std::string& code);
    // The code of the table in force ("" before the first load, or when none could be read).
    static std::string currentLanguage();
    // Forgets the table and the forced language (tests).
    static void reset();

    // The entries of a language file's text; false (with the reason, the table untouched) when it
    // is not well-formed or an entry lacks its name or value or repeats a name.
    static bool parseLanguage(std::string_view xml, std::unordered_map<std::string, std::string>& table,
                              std::string& error);

    // "{0}" in the text replaced by the value (the version text and similar).
    static std::string format(std::string_view text, std::string_view value);
};
