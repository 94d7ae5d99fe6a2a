#include "engine/input/KeyCode.h"

#include <array>
#include <string>
#include <unordered_map>

namespace engine {

namespace {

struct NameTable {
    std::array<std::string, kKeyCodeCount> names;
    std::unordered_map<std::string_view, KeyCode> codes;

    void set(KeyCode k, std::string name) { names[static_cast<size_t>(k)] = std::move(name); }

    NameTable() {
        using K = KeyCode;
        const std::pair<K, const char*> fixed[] = {
            {K::None, "None"}, {K::Backspace, "Backspace"}, {K::Tab, "Tab"}, {K::Clear, "Clear"},
            {K::Return, "Return"}, {K::Pause, "Pause"}, {K::Escape, "Escape"}, {K::Space, "Space"},
            {K::Exclaim, "Exclaim"}, {K::DoubleQuote, "DoubleQuote"}, {K::Hash, "Hash"}, {K::Dollar, "Dollar"},
            {K::Percent, "Percent"}, {K::Ampersand, "Ampersand"}, {K::Quote, "Quote"},
            {K::LeftParen, "LeftParen"}, {K::RightParen, "RightParen"}, {K::Asterisk, "Asterisk"},
            {K::Plus, "Plus"}, {K::Comma, "Comma"}, {K::Minus, "Minus"}, {K::Period, "Period"},
            {K::Slash, "Slash"}, {K::Colon, "Colon"}, {K::Semicolon, "Semicolon"}, {K::Less, "Less"},
            {K::Equals, "Equals"}, {K::Greater, "Greater"}, {K::Question, "Question"}, {K::At, "At"},
            {K::LeftBracket, "LeftBracket"}, {K::Backslash, "Backslash"}, {K::RightBracket, "RightBracket"},
            {K::Caret, "Caret"}, {K::Underscore, "Underscore"}, {K::BackQuote, "BackQuote"},
            {K::LeftCurlyBracket, "LeftCurlyBracket"}, {K::Pipe, "Pipe"},
            {K::RightCurlyBracket, "RightCurlyBracket"}, {K::Tilde, "Tilde"}, {K::Delete, "Delete"},
            {K::KeypadPeriod, "KeypadPeriod"}, {K::KeypadDivide, "KeypadDivide"},
            {K::KeypadMultiply, "KeypadMultiply"}, {K::KeypadMinus, "KeypadMinus"}, {K::KeypadPlus, "KeypadPlus"},
            {K::KeypadEnter, "KeypadEnter"}, {K::KeypadEquals, "KeypadEquals"}, {K::UpArrow, "UpArrow"},
            {K::DownArrow, "DownArrow"}, {K::RightArrow, "RightArrow"}, {K::LeftArrow, "LeftArrow"},
            {K::Insert, "Insert"}, {K::Home, "Home"}, {K::End, "End"}, {K::PageUp, "PageUp"},
            {K::PageDown, "PageDown"}, {K::Numlock, "Numlock"}, {K::CapsLock, "CapsLock"},
            {K::ScrollLock, "ScrollLock"}, {K::RightShift, "RightShift"}, {K::LeftShift, "LeftShift"},
            {K::RightControl, "RightControl"}, {K::LeftControl, "LeftControl"}, {K::RightAlt, "RightAlt"},
            {K::LeftAlt, "LeftAlt"}, {K::RightCommand, "RightCommand"}, {K::LeftCommand, "LeftCommand"},
            {K::LeftWindows, "LeftWindows"}, {K::RightWindows, "RightWindows"}, {K::AltGr, "AltGr"},
            {K::Help, "Help"}, {K::Print, "Print"}, {K::SysReq, "SysReq"}, {K::Break, "Break"}, {K::Menu, "Menu"},
        };
        for (auto& [k, n] : fixed) set(k, n);
        for (int i = 0; i < 10; ++i) {
            set(static_cast<K>(static_cast<int>(K::Alpha0) + i), "Alpha" + std::to_string(i));
            set(static_cast<K>(static_cast<int>(K::Keypad0) + i), "Keypad" + std::to_string(i));
        }
        for (int i = 0; i < 26; ++i) set(static_cast<K>(static_cast<int>(K::A) + i), std::string(1, char('A' + i)));
        for (int i = 0; i < 15; ++i) set(static_cast<K>(static_cast<int>(K::F1) + i), "F" + std::to_string(i + 1));
        for (int i = 0; i < kMouseButtonCount; ++i) set(KeyCodes::mouseButton(i), "Mouse" + std::to_string(i));
        for (int j = 0; j <= kJoysticksWithKeyCodes; ++j)
            for (int b = 0; b < kJoystickButtons; ++b)
                set(KeyCodes::joystickButton(j, b),
                    (j == 0 ? std::string("Joystick") : "Joystick" + std::to_string(j)) + "Button" + std::to_string(b));
        for (size_t i = 0; i < names.size(); ++i)
            if (!names[i].empty()) codes.emplace(names[i], static_cast<K>(i));
        codes.emplace("LeftApple", K::LeftCommand);
        codes.emplace("RightApple", K::RightCommand);
    }
};

const NameTable& table() {
    static const NameTable t;
    return t;
}

}  // namespace

std::string_view KeyCodes::name(KeyCode key) {
    auto i = static_cast<size_t>(key);
    return i < table().names.size() ? std::string_view(table().names[i]) : std::string_view();
}

std::optional<KeyCode> KeyCodes::parse(std::string_view name) {
    const auto& codes = table().codes;
    auto it = codes.find(name);
    if (it == codes.end()) return std::nullopt;
    return it->second;
}

bool KeyCodes::isValid(int code) {
    return code >= 0 && code < kKeyCodeCount && !table().names[static_cast<size_t>(code)].empty();
}

}  // namespace engine
