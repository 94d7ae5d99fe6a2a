#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

// Small typed values that outlive a run (last signed-in user, flags), kept in "preferences.txt" in
// the persistent data folder. Loaded on first use; written by save(). A value read as another type
// than it was stored with gives the default. Safe from any thread.
class Preferences {
public:
    static constexpr std::string_view fileName = "preferences.txt";

    static int getInt(std::string_view key, int defaultValue = 0);
    static float getFloat(std::string_view key, float defaultValue = 0.0f);
    static std::string getString(std::string_view key, std::string_view defaultValue = {});
    static bool getBool(std::string_view key, bool defaultValue = false);

    static void setInt(std::string_view key, int value);
    static void setFloat(std::string_view key, float value);
    static void setString(std::string_view key, std::string_view value);
    static void setBool(std::string_view key, bool value);

    static bool hasKey(std::string_view key);
    static void deleteKey(std::string_view key);
    static void deleteAll();

    // Replaces the file atomically; false (logged) when it cannot be written.
    static bool save();
    // Forgets unsaved changes; the next access reads the file of the current data folder.
    static void reload();
    static std::filesystem::path filePath();
};

}  // namespace engine
