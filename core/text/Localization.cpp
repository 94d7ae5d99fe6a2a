/*
 * Keeps one process-wide table of texts by key and fills it from a language resource parsed with
 * expat. The first translate call picks a language and loads it through setLanguage, readLanguage
 * and parseLanguage; later calls are plain lookups. The parser collects entries into a table of
 * its own, and each layer hands that table on only after complete success, so a failed load leaves
 * the shared state's texts and language code as they were. The shared state has no lock.
 */
#include "core/text/Localization.h"

#include <expat.h>

#include <cstdlib>
#include <limits>
#include <optional>
#include <stdexcept>
#include <unordered_map>
#include <utility>

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TextAsset.h"

using engine::Log;

namespace {

using Table = std::unordered_map<std::string, std::string>;

struct State {
    // Set by any load attempt, failed ones included, so that a missing language is not read and
    // logged again at every translation.
    bool loaded = false;
    Table table;
    std::string language;
    std::string forced;
};

// Built at the first call, so static initialisers in other units can already use it.
State& state() {
    static State s;
    return s;
}

// Collects entries while expat walks the document: depth 1 is the root, depth 2 an entry, and the
// character data of a "value" element directly inside an entry is the entry's text.
struct Parser {
    XML_Parser parser = nullptr;
    Table table;
    int depth = 0;
    std::optional<std::string> key;
    std::optional<std::string> value;
    int valueDepth = 0;  // depth of the open "value" element, 0 when none
    std::string error;

    // Keeps the first reason: expat may still deliver some callbacks after XML_StopParser, and
    // these must not overwrite it. Stopping makes XML_Parse report an error, and parseLanguage
    // then prefers this text to expat's own.
    void fail(const std::string& why) {
        if (error.empty()) error = Log::concat(why, " at line ", XML_GetCurrentLineNumber(parser));
        XML_StopParser(parser, XML_FALSE);
    }

    // Runs while the entry's end tag is handled, when its attributes and children are all known.
    // The key is copied into the table, not moved, because the duplicate message still needs it.
    void finishEntry() {
        if (!key) fail("An entry has no \"name\" attribute");
        else if (!value) fail(Log::concat("Entry '", *key, "' has no \"value\" element"));
        else if (!table.emplace(*key, std::move(*value)).second) fail(Log::concat("Key '", *key, "' occurs twice"));
    }

    static void start(void* self, const XML_Char* name, const XML_Char** attrs) {
        auto& s = *static_cast<Parser*>(self);
        ++s.depth;
        if (s.depth == 2) {
            // Without these resets an entry lacking a name or value would inherit those of the
            // entry before it.
            s.key.reset();
            s.value.reset();
            // Expat passes names and values alternately and ends the list with a null name, hence
            // the step of two.
            for (int i = 0; attrs[i]; i += 2)
                if (std::string_view(attrs[i]) == "name") s.key = attrs[i + 1];
        } else if (s.depth == 3 && std::string_view(name) == "value" && !s.value) {
            // An empty string now exists, so an empty "value" element counts as a text, unlike a
            // missing one. A second "value" in the same entry is ignored.
            s.value.emplace();
            s.valueDepth = 3;
        }
    }

    static void end(void* self, const XML_Char*) {
        auto& s = *static_cast<Parser*>(self);
        // Compared before the depth drops. In <value>a<b>c</b>d</value> the end of b has depth 4,
        // not 3, so collecting goes on and the text is "acd".
        if (s.depth == s.valueDepth) s.valueDepth = 0;
        if (s.depth == 2) s.finishEntry();
        --s.depth;
    }

    // Everything inside "value", nested elements included, verbatim.
    static void text(void* self, const XML_Char* data, int length) {
        auto& s = *static_cast<Parser*>(self);
        // Expat may split one run of text over several calls and does not terminate the data, so
        // each piece is appended by length.
        if (s.valueDepth != 0 && s.value) s.value->append(data, static_cast<std::size_t>(length));
    }
};

// The table of a language resource, or the reason it cannot be had.
std::optional<Table> readLanguage(const std::string& code, std::string& error) {
    std::string path = "Languages/Language_" + code;
    auto* asset = engine::Resources::load<engine::TextAsset>(path);
    if (!asset) {
        error = "no resource " + path;
        return std::nullopt;
    }
    Table table;
    if (!Localization::parseLanguage(asset->view(), table, error)) {
        error = path + ": " + error;
        return std::nullopt;
    }
    return table;
}

bool systemLanguageIsPortuguese() {
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        // The first variable that is set and not empty decides: LC_ALL=en_US with LANG=pt_BR gives
        // false.
        if (v && *v) return std::string_view(v).substr(0, 2) == "pt";
    }
    return false;
}

}  // namespace

std::string Localization::chooseLanguage() {
    auto& s = state();
    if (!s.forced.empty()) return s.forced;
    return systemLanguageIsPortuguese() ? "pt" : "en";
}

void Localization::setForcedLanguage(std::string code) { state().forced = std::move(code); }

bool Localization::setLanguage(const std::string& code) {
    auto& s = state();
    // Set before reading, so an explicit call made ahead of the first translation also replaces
    // the automatic choice.
    s.loaded = true;
    std::string error;
    auto table = readLanguage(code, error);
    if (!table) {
        if (s.language.empty()) Log::error("Cannot load language '", code, "' (", error, "); texts show their keys");
        else Log::error("Cannot load language '", code, "' (", error, "); keeping '", s.language, "'");
        return false;
    }
    s.table = std::move(*table);
    s.language = code;
    return true;
}

std::string Localization::translate(std::string_view key) {
    auto& s = state();
    if (!s.loaded) {
        std::string code = chooseLanguage();
        // English stands in when the chosen language's file is unusable.
        if (!setLanguage(code) && code != "en") setLanguage("en");
    }
    auto it = s.table.find(std::string(key));
    return it == s.table.end() ? std::string(key) : it->second;
}

bool Localization::parseLanguage(std::string_view xml, std::unordered_map<std::string, std::string>& table,
                                 std::string& error) {
    // XML_Parse takes its length as an int; a larger size would not survive the cast below.
    if (xml.size() > std::size_t(std::numeric_limits<int>::max())) {
        error = "the file is too large";
        return false;
    }
    Parser s;
    XML_Parser p = XML_ParserCreate("UTF-8");
    if (!p) {
        error = "out of memory";
        return false;
    }
    s.parser = p;
    XML_SetUserData(p, &s);
    XML_SetElementHandler(p, &Parser::start, &Parser::end);
    XML_SetCharacterDataHandler(p, &Parser::text);
    // The whole text goes in as the final piece, so an element left open at the end is an error
    // too.
    bool ok = XML_Parse(p, xml.data(), static_cast<int>(xml.size()), XML_TRUE) == XML_STATUS_OK;
    // The error code and line belong to the parser and must be read before it is freed.
    if (!ok && s.error.empty())
        s.error = Log::concat(XML_ErrorString(XML_GetErrorCode(p)), " at line ", XML_GetCurrentLineNumber(p));
    XML_ParserFree(p);
    if (!s.error.empty()) {
        error = s.error;
        return false;
    }
    table = std::move(s.table);
    return true;
}

std::string Localization::currentLanguage() { return state().language; }

void Localization::reset() { state() = State{}; }

std::string Localization::format(std::string_view text, std::string_view value) {
    std::string out(text);
    // The search resumes behind the inserted value, so a "{0}" inside the value is not expanded
    // again and the loop ends. With "v{0}" and "1.2" the match is at 1 and the next search starts
    // at 4.
    for (std::size_t at = out.find("{0}"); at != std::string::npos; at = out.find("{0}", at + value.size()))
        out.replace(at, 3, value);
    return out;
}
