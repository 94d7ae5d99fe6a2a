#pragma once
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One map of the catalogue and its information file "Info.txt": one line of four fields, uid, name,
// extra text and creation date, separated by ", ". A comma or backslash inside a field is written as
// "\," or "\\" (and a line break as "\n"), so a typed name cannot add or shift fields; lines without
// backslashes read exactly as before.
class MapInfo {
public:
    using Clock = std::chrono::system_clock;

    std::string uid;
    std::string name;
    std::string extraText;
    Clock::time_point created{};
    // The date field as the file had it when it could not be read (a year the clock cannot hold,
    // say): infoText writes it back as it stands, so a save never puts another date in its place.
    std::string unreadDate;
    // A built-in map's place in the resources ("Resources/Maps/" + name), else the full path of its
    // folder in the persistent data folder.
    std::string path;

    bool isBuiltIn() const;
    // Built-in maps: their folder in the content data (empty when the name would leave it); others:
    // `path`.
    std::filesystem::path getFullPath() const;
    // The text resource of a built-in map's information ("Maps/" + name + "/Info").
    std::string infoResource() const;

    // Fills the fields in order from the information file. Throws std::runtime_error on a missing
    // file, a missing field or an unparsable date; the fields read before the failure stay set.
    void readInfo();
    void parseInfo(std::string_view text);
    // Writes getFullPath() + "/Info.txt" whole; false (logged) on failure.
    bool save() const;
    std::string infoText() const;

    // Local date and time as "YYYY-MM-DD HH:MM:SS"; the reader also takes "M/D/YYYY h:mm:ss AM".
    // Dates outside the years minYear..maxYear (what the clock can hold) do not parse.
    static constexpr int minYear = 1678;
    static constexpr int maxYear = 2262;
    static std::string formatDate(Clock::time_point t);
    static std::optional<Clock::time_point> parseDate(std::string_view text);
    // Splits at unescaped commas and trims each piece; carriage returns are dropped.
    static std::vector<std::string> splitFields(std::string_view line);
    static std::string escapeField(std::string_view field);
};
