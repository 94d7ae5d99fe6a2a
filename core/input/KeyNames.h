#pragma once
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/input/KeyCode.h"

// The names under which keys are stored in the settings file and shown in the key-binding rows
// ("Esc", "Num 5", "Page Up", "Joystick 2 Button 0"). 319 key codes have a name; the reverse table
// also reads "Left Apple" and "Right Apple" for the command keys.
class KeyNames {
public:
    // The key's name; nothing for a key code without a row (the caller falls back to the engine's name).
    static std::optional<std::string_view> name(engine::KeyCode key);
    // The key code of a name from the table.
    static std::optional<engine::KeyCode> keyOf(std::string_view name);
    // Every row (key code, name), in key-code order.
    static const std::vector<std::pair<engine::KeyCode, std::string_view>>& rows();
};
