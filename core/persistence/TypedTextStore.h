#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/persistence/ObjectPropertyStore.h"
#include "engine/core/Ref.h"

namespace engine {
class TextAsset;
}

// A settings file of named, typed values, one per line, in the persistent data folder:
//     key:code = value      (codes s text, i integer, b bool, f float, c colour, v vector, q rotation)
// Read on first use (the built-in default text when the file is missing), answered from memory, and
// written back whole: within `flushDelay` seconds of a change, on quit and when the component is
// disabled, by replacing the file atomically. Numbers are written and read in one form whatever the
// user's locale. Frame thread only.
//
// A line splits at the first ":" (the key before it is taken exactly as it stands) and at the first
// "=" after that, so a text value may itself hold ":" and "=" (the bindings of those keys). A line
// that cannot be read is logged and skipped; the rest of the file still loads. A key holding ":" or a
// line break, or a text value holding a line break, cannot be written as a line and is left out of
// the file with a log line. Text values lose leading white space when read.
class TypedTextStore : public engine::Cloneable<TypedTextStore, ObjectPropertyStore> {
public:
    const char* typeName() const override { return "TypedTextStore"; }

    // The default settings text, read when the file is missing; when unset, the text asset at
    // `defaultFilePath` is loaded instead.
    engine::Ref<engine::TextAsset> defaultFile;
    std::string defaultFilePath;
    // The file's name without folder and extension.
    std::string bucket = "Settings";
    // Seconds of unscaled time between the first unsaved change and its write.
    float flushDelay = 1.0f;

    using ObjectPropertyStore::setValue;
    std::string getString(std::string_view key, std::string_view defaultValue) override;
    bool hasKey(std::string_view key) override;
    // Only changes memory; the file follows within flushDelay.
    void setValue(std::string_view key, PropertyValue value) override;
    bool getBool(std::string_view key, bool defaultValue) override;
    int32_t getInt(std::string_view key, int32_t defaultValue) override;
    float getFloat(std::string_view key, float defaultValue) override;

    // Builds the map from the file, or from the default text when the file is missing. Runs once, on
    // the first operation; a failure leaves what was read so far.
    void loadStore();
    // Writes the whole map. False (logged as "Write Error: ...") when the file cannot be replaced;
    // the values stay in memory and are tried again later.
    bool save();
    // Persistent data folder / bucket + ".txt"; empty when the bucket would leave the folder.
    std::filesystem::path filePath() const;
    bool isDirty() const { return dirty_; }

    void update() override;
    void onDisable() override;
    void onApplicationQuit() override;

    // The line codec, shared by load and save (and the tests).
    struct ParsedLine {
        std::string key;
        PropertyValue value;
        std::string error;   // why the line cannot be read; empty when it was read
        bool blank = false;  // nothing but white space
    };
    static ParsedLine parseLine(std::string_view line);
    // The line of one entry, without line break. Nothing for a key without a value; nothing and
    // `problem` set when the key or value cannot be held by a line.
    static std::optional<std::string> formatLine(std::string_view key, const PropertyValue& value,
                                                 std::string* problem = nullptr);
    // At most 7 significant digits, "." as decimal point, no trailing zeros; exponent form ("1E-05",
    // "1.234568E+07") below 0.0001 and from 10 000 000 on; "NaN", "Infinity", "-Infinity".
    static std::string formatFloat(float v);
    static std::optional<float> parseFloat(std::string_view text);
    static std::optional<int32_t> parseInt(std::string_view text);
    // "#" and 8 upper-case hexadecimal digits RRGGBBAA, each channel × 255 rounded and clamped.
    static std::string formatColor(engine::Color c);
    // "#RRGGBBAA", or "#RRGGBB" with alpha 1.
    static std::optional<engine::Color> parseColor(std::string_view text);

private:
    // The default settings text, loaded from `defaultFilePath` when `defaultFile` is unset.
    engine::TextAsset* defaultText();
    void ensureLoaded() {
        if (!hasProperties()) loadStore();
    }
    void markDirty();

    bool dirty_ = false;
    double flushAt_ = 0.0;
};
