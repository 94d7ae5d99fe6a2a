/*
 * Answers lookups in both directions between key codes and names from one table, built on the
 * first call. The constructor first fills an array indexed by key code, then derives the ordered
 * rows and the reverse map from it. The views handed out point into that array, which stays
 * unchanged for the life of the static table.
 */
#include "core/input/KeyNames.h"

#include <array>
#include <map>
#include <string>

using engine::KeyCode;

namespace {

// `names` owns the text and `rows` only views it, so no name may change once the rows are built.
// An empty string marks a code without a name.
struct Table {
    std::array<std::string, engine::kKeyCodeCount> names;
    std::map<std::string, KeyCode, std::less<>> codes;
    std::vector<std::pair<KeyCode, std::string_view>> rows;

    // A second call for the same code replaces the first name. The index is not checked, so k must
    // lie below kKeyCodeCount.
    void set(KeyCode k, std::string n) { names[static_cast<size_t>(k)] = std::move(n); }
    // Relies on the enum numbering a run of keys consecutively: offset(K::F1, 14) is the key named
    // "F15".
    static KeyCode offset(KeyCode first, int i) { return static_cast<KeyCode>(static_cast<int>(first) + i); }

    Table() {
        using K = KeyCode;
        // For i = 7 this names the two keys "7" and "Num 7"; the prefix keeps them apart in the
        // reverse map.
        for (int i = 0; i < 10; ++i) {
            set(offset(K::Alpha0, i), std::to_string(i));
            set(offset(K::Keypad0, i), "Num " + std::to_string(i));
        }
        for (int i = 0; i < 26; ++i) set(offset(K::A, i), std::string(1, static_cast<char>('A' + i)));
        for (int i = 0; i < 15; ++i) set(offset(K::F1, i), "F" + std::to_string(i + 1));
        for (int i = 0; i < engine::kMouseButtonCount; ++i)
            set(engine::KeyCodes::mouseButton(i), "Mouse " + std::to_string(i));
        // Index 0 stands for the joystick without a number, hence the inclusive upper bound: j =
        // 0, b = 3 gives "Joystick Button 3", while j = 2, b = 0 gives "Joystick 2 Button 0".
        for (int j = 0; j <= engine::kJoysticksWithKeyCodes; ++j)
            for (int b = 0; b < engine::kJoystickButtons; ++b)
                set(engine::KeyCodes::joystickButton(j, b),
                    (j == 0 ? std::string("Joystick") : "Joystick " + std::to_string(j)) + " Button " + std::to_string(b));
        // Punctuation keys are named by their character; the engine numbers them by it.
        for (char c : std::string_view("!\"#$&'()*+,-./:;<=>?[\\]^_`@")) set(static_cast<K>(c), std::string(1, c));
        const std::pair<K, const char*> named[] = {
            {K::None, "None"}, {K::Backspace, "Backspace"}, {K::Delete, "Del"}, {K::Tab, "Tab"},
            {K::Clear, "Clear"}, {K::Return, "Return"}, {K::Pause, "Pause"}, {K::Escape, "Esc"},
            {K::Space, "Space"}, {K::KeypadPeriod, "Num ."}, {K::KeypadDivide, "Num /"},
            {K::KeypadMultiply, "Num *"}, {K::KeypadMinus, "Num -"}, {K::KeypadPlus, "Num +"},
            {K::KeypadEnter, "Enter"}, {K::KeypadEquals, "Num ="}, {K::UpArrow, "Up"}, {K::DownArrow, "Down"},
            {K::RightArrow, "Right"}, {K::LeftArrow, "Left"}, {K::Insert, "Insert"}, {K::Home, "Home"},
            {K::End, "End"}, {K::PageUp, "Page Up"}, {K::PageDown, "Page Down"}, {K::Numlock, "Num Lock"},
            {K::CapsLock, "Caps Lock"}, {K::ScrollLock, "Scroll Lock"}, {K::RightShift, "Right Shift"},
            {K::LeftShift, "Left Shift"}, {K::RightControl, "Right Ctrl"}, {K::LeftControl, "Left Ctrl"},
            {K::RightAlt, "Right Alt"}, {K::LeftAlt, "Left Alt"}, {K::LeftCommand, "Left Command"},
            {K::LeftWindows, "Left Windows"}, {K::RightCommand, "Right Command"},
            {K::RightWindows, "Right Windows"}, {K::AltGr, "AltGr"}, {K::Help, "Help"}, {K::Print, "Print"},
            {K::SysReq, "SysReq"}, {K::Break, "Break"}, {K::Menu, "Menu"},
        };
        for (auto& [k, n] : named) set(k, n);
        // Has to follow every set call. Walking the array by index gives the rows their key-code
        // order, and emplace keeps the first entry, so if two codes shared a name the lower one
        // would be found.
        for (size_t i = 0; i < names.size(); ++i) {
            if (names[i].empty()) continue;
            rows.emplace_back(static_cast<K>(i), names[i]);
            codes.emplace(names[i], static_cast<K>(i));
        }
        // These aliases go into the reverse map only: "Left Apple" is read as LeftCommand, but
        // name() gives that key back as "Left Command".
        codes.emplace("Left Apple", K::LeftCommand);
        codes.emplace("Right Apple", K::RightCommand);
    }
};

const Table& table() {
    // A function-local static is built once, even when several threads make the first call
    // together.
    static const Table t;
    return t;
}

}  // namespace

std::optional<std::string_view> KeyNames::name(KeyCode key) {
    auto i = static_cast<size_t>(key);
    // A code outside the array is turned away before it is used as an index; a negative one
    // becomes a huge size_t and fails the same test.
    if (i >= table().names.size() || table().names[i].empty()) return std::nullopt;
    return std::string_view(table().names[i]);
}

std::optional<KeyCode> KeyNames::keyOf(std::string_view name) {
    const auto& codes = table().codes;
    // The transparent comparator std::less<> lets find take the string_view without building a
    // string. The match is exact, so "esc" does not find "Esc".
    auto it = codes.find(name);
    if (it == codes.end()) return std::nullopt;
    return it->second;
}

const std::vector<std::pair<KeyCode, std::string_view>>& KeyNames::rows() { return table().rows; }
