#pragma once
#include <cstdint>
#include <functional>

#include "core/persistence/TypedTextStore.h"
#include "engine/core/SingleInstance.h"

// The game's one settings store ("Settings.txt" in the persistent data folder, the default text from
// "Settings/DefaultSettings"), reached through `GameSettings::instance`. On the very first run it
// derives the quality defaults from the device's memory size.
class GameSettings : public engine::Cloneable<GameSettings, TypedTextStore>, public engine::SingleInstance<GameSettings> {
public:
    static constexpr const char* defaultSettingsPath = "Settings/DefaultSettings";

    GameSettings() { defaultFilePath = defaultSettingsPath; }
    const char* typeName() const override { return "GameSettings"; }

    // The device's memory in megabytes. The default reads the system's figure; the device-facts
    // service (and tests) put their own in. An empty function restores the default.
    using MemoryProvider = std::function<int64_t()>;
    static void setMemoryProvider(MemoryProvider provider);
    static int64_t deviceMemoryMegabytes();
    // MemTotal of /proc/meminfo, else the physical page count; 0 when neither is known.
    static int64_t systemMemoryMegabytes();

    void awake() override;
    void onDestroy() override;

    // Writes the first-run values unless "FirstConfig" is stored already: with
    // m = clamp((memory MB - 1536) / 2560, 0, 1), "QualityLevel" and "Cars" = 3m rounded (halves to
    // even), "AA" = m >= 0.9, "ResolutionLevel" = 1 if m <= 0.1 else 2, "Shadows" = m >= 0.75,
    // "Mirror" = m > 0.1.
    void applyFirstRunDefaults();
};
