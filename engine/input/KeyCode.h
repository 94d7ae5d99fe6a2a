#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace engine {

// Every key the engine reports: keyboard keys, mouse buttons and joystick buttons. The numbers of the
// keyboard keys follow their ASCII characters where they have one; the rest are grouped above 255.
// Joystick buttons exist for "any joystick" and for each of the joysticks 1 to 8; joysticks 9 to 11
// are read through Input::getJoystickButton.
#define OPENHAUL_JOYSTICK_BUTTONS(prefix, first)                                                             \
    prefix##Button0 = first, prefix##Button1, prefix##Button2, prefix##Button3, prefix##Button4,             \
        prefix##Button5, prefix##Button6, prefix##Button7, prefix##Button8, prefix##Button9, prefix##Button10, \
        prefix##Button11, prefix##Button12, prefix##Button13, prefix##Button14, prefix##Button15,             \
        prefix##Button16, prefix##Button17, prefix##Button18, prefix##Button19

enum class KeyCode : std::uint16_t {
    None = 0,
    Backspace = 8,
    Tab = 9,
    Clear = 12,
    Return = 13,
    Pause = 19,
    Escape = 27,
    Space = 32,
    Exclaim = 33,
    DoubleQuote = 34,
    Hash = 35,
    Dollar = 36,
    Percent = 37,
    Ampersand = 38,
    Quote = 39,
    LeftParen = 40,
    RightParen = 41,
    Asterisk = 42,
    Plus = 43,
    Comma = 44,
    Minus = 45,
    Period = 46,
    Slash = 47,
    Alpha0 = 48, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    Colon = 58,
    Semicolon = 59,
    Less = 60,
    Equals = 61,
    Greater = 62,
    Question = 63,
    At = 64,
    LeftBracket = 91,
    Backslash = 92,
    RightBracket = 93,
    Caret = 94,
    Underscore = 95,
    BackQuote = 96,
    A = 97, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    LeftCurlyBracket = 123,
    Pipe = 124,
    RightCurlyBracket = 125,
    Tilde = 126,
    Delete = 127,
    Keypad0 = 256, Keypad1, Keypad2, Keypad3, Keypad4, Keypad5, Keypad6, Keypad7, Keypad8, Keypad9,
    KeypadPeriod = 266,
    KeypadDivide = 267,
    KeypadMultiply = 268,
    KeypadMinus = 269,
    KeypadPlus = 270,
    KeypadEnter = 271,
    KeypadEquals = 272,
    UpArrow = 273,
    DownArrow = 274,
    RightArrow = 275,
    LeftArrow = 276,
    Insert = 277,
    Home = 278,
    End = 279,
    PageUp = 280,
    PageDown = 281,
    F1 = 282, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12, F13, F14, F15,
    Numlock = 300,
    CapsLock = 301,
    ScrollLock = 302,
    RightShift = 303,
    LeftShift = 304,
    RightControl = 305,
    LeftControl = 306,
    RightAlt = 307,
    LeftAlt = 308,
    RightCommand = 309,
    LeftCommand = 310,
    LeftWindows = 311,
    RightWindows = 312,
    AltGr = 313,
    Help = 315,
    Print = 316,
    SysReq = 317,
    Break = 318,
    Menu = 319,
    Mouse0 = 323, Mouse1, Mouse2, Mouse3, Mouse4, Mouse5, Mouse6,
    OPENHAUL_JOYSTICK_BUTTONS(Joystick, 330),
    OPENHAUL_JOYSTICK_BUTTONS(Joystick1, 350),
    OPENHAUL_JOYSTICK_BUTTONS(Joystick2, 370),
    OPENHAUL_JOYSTICK_BUTTONS(Joystick3, 390),
    OPENHAUL_JOYSTICK_BUTTONS(Joystick4, 410),
    OPENHAUL_JOYSTICK_BUTTONS(Joystick5, 430),
    OPENHAUL_JOYSTICK_BUTTONS(Joystick6, 450),
    OPENHAUL_JOYSTICK_BUTTONS(Joystick7, 470),
    OPENHAUL_JOYSTICK_BUTTONS(Joystick8, 490),
};

#undef OPENHAUL_JOYSTICK_BUTTONS

// One past the largest key code: the size of per-key tables.
inline constexpr int kKeyCodeCount = 510;
inline constexpr int kMouseButtonCount = 7;
inline constexpr int kMaxJoysticks = 11;
inline constexpr int kJoystickAxes = 20;
inline constexpr int kJoystickButtons = 20;
// Joysticks that have key codes of their own (Joystick1Button0 ... Joystick8Button19).
inline constexpr int kJoysticksWithKeyCodes = 8;

class KeyCodes {
public:
    // The key code's own name ("A", "Alpha1", "Keypad5", "LeftShift", "Mouse0", "JoystickButton3",
    // "Joystick2Button19"); empty for a number that names no key.
    static std::string_view name(KeyCode key);
    // The key code of a name as name() writes it, compared character for character; also accepts
    // "LeftApple" and "RightApple" for the command keys.
    static std::optional<KeyCode> parse(std::string_view name);
    static bool isValid(int code);

    static constexpr KeyCode mouseButton(int index) {
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Mouse0) + index);
    }
    // Button `button` (0..19) of joystick `joystick`: 0 for any joystick, 1..8 for one of them.
    // KeyCode::None for anything else.
    static constexpr KeyCode joystickButton(int joystick, int button) {
        if (button < 0 || button >= kJoystickButtons || joystick < 0 || joystick > kJoysticksWithKeyCodes)
            return KeyCode::None;
        return static_cast<KeyCode>(static_cast<int>(KeyCode::JoystickButton0) + joystick * kJoystickButtons + button);
    }
    static constexpr bool isMouse(KeyCode k) { return k >= KeyCode::Mouse0 && k <= KeyCode::Mouse6; }
    static constexpr bool isJoystick(KeyCode k) {
        return k >= KeyCode::JoystickButton0 && k <= KeyCode::Joystick8Button19;
    }
    static constexpr bool isKeyboard(KeyCode k) { return k != KeyCode::None && !isMouse(k) && !isJoystick(k); }
};

}  // namespace engine
