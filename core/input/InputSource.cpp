/*
 * Turns physical inputs into immutable source objects, converts them to and from their stored
 * text, and reads their held, down and up values. Text goes through parse(), which tries the
 * joystick, mouse and keyboard forms in turn; each form strips the modifier prefixes and hands the
 * rest to a factory that checks ranges before constructing. Queries enter through held(), down()
 * or up(), which test the modifiers of the InputFrame first and then call the override of the
 * concrete kind. Keys and buttons ask the engine directly, while joystick axes compare the two
 * samples kept in the frame, so InputFrame::sample() has to run before them.
 */
#include "core/input/InputSource.h"

#include <charconv>
#include <cmath>
#include <string>

#include "core/input/KeyNames.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"

using engine::KeyCode;
using engine::KeyCodes;

namespace {

// A plain decimal number: digits only, no sign, fits an int.
std::optional<long long> parseNumber(std::string_view s) {
    // Nine digits at most keep the result within an int, so callers can narrow it without a
    // further check.
    if (s.empty() || s.size() > 9) return std::nullopt;
    long long v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    // from_chars accepts a leading minus for a signed type, so "-5" gets this far and is refused
    // here.
    for (char c : s)
        if (c < '0' || c > '9') return std::nullopt;
    return v;
}

bool anyHeld(KeyCode a, KeyCode b) { return engine::Input::getKey(a) || engine::Input::getKey(b); }

// Used in both directions: the constructor writes these texts and parseMouseForm matches them
// exactly. Changing one makes bindings stored with the old text unreadable.
const std::pair<MouseAxis, std::string_view> kMouseAxisTexts[] = {
    {MouseAxis::MouseLeft, "X (-)"}, {MouseAxis::MouseRight, "X (+)"}, {MouseAxis::MouseUp, "Y (+)"},
    {MouseAxis::MouseDown, "Y (-)"}, {MouseAxis::WheelUp, "Wheel (+)"}, {MouseAxis::WheelDown, "Wheel (-)"},
};

}  // namespace

// Call once per frame: a second call would copy the current axes over the previous ones and lose
// the down and up edges. Before the first call the previous axes are all 0, so a stick already
// pushed then reads as going down.
void InputFrame::sample(int frameNumber) {
    using engine::Input;
    frame = frameNumber;
    int m = 0;
    if (anyHeld(KeyCode::LeftControl, KeyCode::RightControl)) m |= 1;
    if (anyHeld(KeyCode::LeftAlt, KeyCode::RightAlt)) m |= 2;
    if (anyHeld(KeyCode::LeftShift, KeyCode::RightShift)) m |= 4;
    modifiers = static_cast<Modifiers>(m);
    for (int j = 0; j <= engine::kMaxJoysticks; ++j) {
        // Index 0 is the combined joystick and is read without a connection test. A disconnected
        // one reads 0, so an axis that was past the threshold goes up instead of staying held.
        bool connected = j == 0 || Input::isJoystickConnected(j);
        for (int k = 0; k < engine::kJoystickAxes; ++k) {
            previousAxes[j][k] = axes[j][k];
            axes[j][k] = connected ? Input::getJoystickAxis(j, k) : 0.0f;
        }
    }
}

// --- InputSource ---------------------------------------------------------------------------------

void InputSource::setText(std::string_view ownPart) {
    // The prefix order is fixed here, so a source read from "Shift+Ctrl+X" gets a text that starts
    // with "Ctrl+Shift+".
    text_.clear();
    if (hasAll(modifiers_, Modifiers::Ctrl)) text_ += "Ctrl+";
    if (hasAll(modifiers_, Modifiers::Alt)) text_ += "Alt+";
    if (hasAll(modifiers_, Modifiers::Shift)) text_ += "Shift+";
    text_ += ownPart;
}

// With Ctrl required (1) and Ctrl and Shift held (5), the loose test passes because 5 & 1 is 1,
// and the exact one fails because 5 is not 1. The modifiers compared are those of the current
// sample, so up() reports a release only while the required modifiers are still held.
bool InputSource::modifiersPass(const InputFrame& frame, bool exact) const {
    if (exact) return frame.modifiers == modifiers_;
    return hasAll(frame.modifiers, modifiers_);
}

float InputSource::held(const InputFrame& frame, bool exact) const {
    return modifiersPass(frame, exact) ? heldValue(frame) : 0.0f;
}
float InputSource::down(const InputFrame& frame, bool exact) const {
    return modifiersPass(frame, exact) ? downValue(frame) : 0.0f;
}
float InputSource::up(const InputFrame& frame, bool exact) const {
    return modifiersPass(frame, exact) ? upValue(frame) : 0.0f;
}

bool InputSource::operator==(const InputSource& other) const {
    // The kind has to be compared first: sameInput() casts the other source to its own class
    // without checking.
    return kind_ == other.kind_ && modifiers_ == other.modifiers_ && sameInput(other);
}

// Repeats passes until one finds no prefix: "Shift+Ctrl+X" loses Shift in the first pass and Ctrl
// in the second, leaving "X" with flags 4 | 1 = 5. The result is a view into the caller's text and
// lives no longer than it.
std::string_view InputSource::stripModifiers(std::string_view text, Modifiers& modifiers) {
    static constexpr std::pair<std::string_view, Modifiers> prefixes[] = {
        {"Ctrl+", Modifiers::Ctrl}, {"Alt+", Modifiers::Alt}, {"Shift+", Modifiers::Shift}};
    modifiers = Modifiers::NoModifier;
    for (bool found = true; found;) {
        found = false;
        for (auto& [prefix, flag] : prefixes)
            if (text.starts_with(prefix)) {
                text.remove_prefix(prefix.size());
                modifiers = modifiers | flag;
                found = true;
            }
    }
    return text;
}

// The keyboard form comes last because it logs a warning on failure, while the other two fail
// silently. The joystick form also has to see "Joystick Button 4" before the key table does, so
// that it means the button with index 3.
SourcePtr InputSource::parse(std::string_view text) {
    if (text.empty()) return nullptr;
    if (auto s = parseJoystickForm(text)) return s;
    if (auto s = parseMouseForm(text)) return s;
    return parseKeyboardForm(text);
}

SourcePtr InputSource::parseJoystickForm(std::string_view text) {
    Modifiers m;
    std::string_view rest = stripModifiers(text, m);
    if (!rest.starts_with("Joystick ")) return nullptr;
    rest.remove_prefix(9);
    if (rest.empty()) return nullptr;
    int joystick = JoystickSource::allJoysticks;
    // Without a number the source stands for any joystick. Number 0 is refused, so that case has
    // one spelling only.
    if (rest[0] >= '0' && rest[0] <= '9') {
        auto space = rest.find(' ');
        if (space == std::string_view::npos) return nullptr;
        auto n = parseNumber(rest.substr(0, space));
        if (!n || *n < 1 || *n > engine::kMaxJoysticks) return nullptr;
        joystick = static_cast<int>(*n);
        rest.remove_prefix(space + 1);
    }
    if (rest.starts_with("Axis ")) {
        rest.remove_prefix(5);
        long long offset;
        if (rest.ends_with(" (-)")) offset = 1;
        else if (rest.ends_with(" (+)")) offset = 2;
        else return nullptr;
        auto k = parseNumber(rest.substr(0, rest.size() - 4));
        if (!k) return nullptr;
        // Packs the axis and its half into one index, even for positive and odd for negative.
        // "Axis 3 (-)" gives 2 * 3 - 1 = 5 and "Axis 3 (+)" gives 2 * 3 - 2 = 4; both divide by 2
        // to engine axis 2. "Axis 0" gives a negative index and is refused.
        long long index = 2 * *k - offset;
        if (index < 0 || index >= JoystickSource::axisDirections) return nullptr;
        return JoystickSource::ofAxis(joystick, static_cast<int>(index), m);
    }
    if (rest.starts_with("Button ")) {
        auto b = parseNumber(rest.substr(7));
        if (!b || *b < 1 || *b > engine::kJoystickButtons) return nullptr;
        // Texts count buttons from 1, the engine from 0.
        return JoystickSource::ofButton(joystick, static_cast<int>(*b - 1), m);
    }
    return nullptr;
}

SourcePtr InputSource::parseMouseForm(std::string_view text) {
    Modifiers m;
    std::string_view rest = stripModifiers(text, m);
    if (!rest.starts_with("Mouse ")) return nullptr;
    rest.remove_prefix(6);
    for (auto& [axis, t] : kMouseAxisTexts)
        if (rest == t) return MouseInputSource::ofAxis(axis, m);
    // "Mouse 0" and its like end here with null, and parse() then offers them to the keyboard form
    // as key names.
    if (!rest.starts_with("Button ")) return nullptr;
    auto n = parseNumber(rest.substr(7));
    if (!n || *n < 1 || *n > engine::kMouseButtonCount) return nullptr;
    // The number casts directly because None takes enum value 0 and Left is 1.
    return MouseInputSource::ofButton(static_cast<MouseButton>(*n), m);
}

SourcePtr InputSource::parseKeyboardForm(std::string_view text) {
    Modifiers m;
    std::string_view rest = stripModifiers(text, m);
    // The names of the key table take precedence; the engine's own key code names are the
    // fallback.
    std::optional<KeyCode> k = KeyNames::keyOf(rest);
    if (!k) k = KeyCodes::parse(rest);
    if (!k) {
        engine::Log::warning("Failed to convert string \"", rest, "\" to KeyCode");
        return nullptr;
    }
    return key(*k, m);
}

SourcePtr InputSource::key(KeyCode k, Modifiers modifiers) {
    if (KeyCodes::isJoystick(k)) {
        // The codes run through all buttons of the combined joystick, then those of joystick 1,
        // and so on. With 20 buttons each, offset 45 gives joystick 45 / 20 = 2 and button 45 % 20
        // = 5, whose text is "Joystick 2 Button 6".
        int offset = static_cast<int>(k) - static_cast<int>(KeyCode::JoystickButton0);
        return JoystickSource::ofButton(offset / engine::kJoystickButtons, offset % engine::kJoystickButtons, modifiers);
    }
    if (!KeyCodes::isValid(static_cast<int>(k))) {
        engine::Log::warning("Key code ", static_cast<int>(k), " is not a key, left unbound");
        // An invalid code gives the shared empty source rather than null, and the requested
        // modifiers are dropped.
        return none();
    }
    return SourcePtr(new KeySource(k, modifiers));
}

const SourcePtr& InputSource::none() {
    // One shared object serves every empty slot, built on first use.
    static const SourcePtr n(new KeySource(KeyCode::None, Modifiers::NoModifier));
    return n;
}

SourcePtr InputSource::fromActiveInput(const engine::ActiveInput& a) {
    using K = engine::ActiveInput::Kind;
    switch (a.kind) {
        case K::None: return nullptr;
        case K::Key: return key(a.key);
        case K::MouseButton:
            if (a.index < 0 || a.index >= engine::kMouseButtonCount) return nullptr;
            // The engine counts mouse buttons from 0, while the enum reserves 0 for None, hence
            // the shift by one.
            return MouseInputSource::ofButton(static_cast<MouseButton>(a.index + 1));
        case K::MouseWheel: return MouseInputSource::ofAxis(a.direction > 0 ? MouseAxis::WheelUp : MouseAxis::WheelDown);
        case K::JoystickButton: return JoystickSource::ofButton(a.joystick, a.index);
        // Same packing as in parseJoystickForm, but from an axis counted from 0: axis 2 pushed
        // negative gives 2 * 2 + 1 = 5.
        case K::JoystickAxis: return JoystickSource::ofAxis(a.joystick, 2 * a.index + (a.direction > 0 ? 0 : 1));
    }
    return nullptr;
}

// --- KeySource -----------------------------------------------------------------------------------

KeySource::KeySource(KeyCode key, Modifiers modifiers) : InputSource(Kind::Key, modifiers), key_(key) {
    // Tries KeyNames before KeyCodes, the same order in which parseKeyboardForm looks a text up.
    if (auto n = KeyNames::name(key)) {
        setText(*n);
    } else {
        engine::Log::warning("Failed to convert KeyCode \"", KeyCodes::name(key), "\" to string");
        setText(KeyCodes::name(key));
    }
}

float KeySource::heldValue(const InputFrame&) const { return engine::Input::getKey(key_) ? 1.0f : 0.0f; }
float KeySource::downValue(const InputFrame&) const { return engine::Input::getKeyDown(key_) ? 1.0f : 0.0f; }
float KeySource::upValue(const InputFrame&) const { return engine::Input::getKeyUp(key_) ? 1.0f : 0.0f; }
bool KeySource::sameInput(const InputSource& other) const {
    return static_cast<const KeySource&>(other).key_ == key_;
}

// --- MouseInputSource ----------------------------------------------------------------------------

std::shared_ptr<const MouseInputSource> MouseInputSource::ofAxis(MouseAxis axis, Modifiers modifiers) {
    // The constructor is private, so this check and the one in ofButton ensure that exactly one of
    // axis and button is set. The other methods rely on it when they branch on the button alone.
    if (axis == MouseAxis::None) {
        engine::Log::warning("axis can't be MouseAxis.None");
        return nullptr;
    }
    return std::shared_ptr<const MouseInputSource>(new MouseInputSource(axis, MouseButton::None, modifiers));
}

std::shared_ptr<const MouseInputSource> MouseInputSource::ofButton(MouseButton button, Modifiers modifiers) {
    if (button == MouseButton::None) {
        engine::Log::warning("button can't be MouseButton.None");
        return nullptr;
    }
    return std::shared_ptr<const MouseInputSource>(new MouseInputSource(MouseAxis::None, button, modifiers));
}

MouseInputSource::MouseInputSource(MouseAxis axis, MouseButton button, Modifiers modifiers)
    : InputSource(Kind::Mouse, modifiers), axis_(axis), button_(button) {
    if (button_ != MouseButton::None) {
        // Written from 1 to match parseMouseForm: Left has index 0 and becomes "Mouse Button 1".
        setText("Mouse Button " + std::to_string(buttonIndex() + 1));
        return;
    }
    for (auto& [a, t] : kMouseAxisTexts)
        if (a == axis_) setText("Mouse " + std::string(t));
}

float MouseInputSource::axisAmount() const {
    using engine::Input;
    // Each direction reports only its own half: a raw "Mouse X" of -3 gives 3 for MouseLeft and 0
    // for MouseRight. The amount is not capped at 1.
    auto pos = [](float v) { return v > 0.0f ? v : 0.0f; };
    switch (axis_) {
        case MouseAxis::MouseLeft: return pos(-Input::getAxisRaw("Mouse X"));
        case MouseAxis::MouseRight: return pos(Input::getAxisRaw("Mouse X"));
        case MouseAxis::MouseUp: return pos(Input::getAxisRaw("Mouse Y"));
        case MouseAxis::MouseDown: return pos(-Input::getAxisRaw("Mouse Y"));
        case MouseAxis::WheelUp: return pos(Input::getAxisRaw("Mouse ScrollWheel"));
        case MouseAxis::WheelDown: return pos(-Input::getAxisRaw("Mouse ScrollWheel"));
        case MouseAxis::None: break;
    }
    engine::Log::warning("Unknown axis");
    return 0.0f;
}

float MouseInputSource::heldValue(const InputFrame&) const {
    if (button_ == MouseButton::None) return axisAmount();
    return engine::Input::getMouseButton(buttonIndex()) ? 1.0f : 0.0f;
}
float MouseInputSource::downValue(const InputFrame&) const {
    // A movement has no press edge, so down and up are both above 0 in each frame with movement in
    // this direction.
    if (button_ == MouseButton::None) return axisAmount();
    return engine::Input::getMouseButtonDown(buttonIndex()) ? 1.0f : 0.0f;
}
float MouseInputSource::upValue(const InputFrame&) const {
    if (button_ == MouseButton::None) return axisAmount();
    return engine::Input::getMouseButtonUp(buttonIndex()) ? 1.0f : 0.0f;
}
bool MouseInputSource::sameInput(const InputSource& other) const {
    const auto& o = static_cast<const MouseInputSource&>(other);
    return o.axis_ == axis_ && o.button_ == button_;
}

// --- JoystickSource ------------------------------------------------------------------------------

std::shared_ptr<const JoystickSource> JoystickSource::ofAxis(int joystick, int axisDirection, Modifiers modifiers) {
    // These limits keep the later indexing of the frame's axis arrays in bounds. Unlike the mouse
    // factories, a refusal here is not logged.
    if (joystick < 0 || joystick > engine::kMaxJoysticks || axisDirection < 0 || axisDirection >= axisDirections)
        return nullptr;
    return std::shared_ptr<const JoystickSource>(new JoystickSource(joystick, axisDirection, -1, modifiers));
}

std::shared_ptr<const JoystickSource> JoystickSource::ofButton(int joystick, int button, Modifiers modifiers) {
    if (joystick < 0 || joystick > engine::kMaxJoysticks || button < 0 || button >= engine::kJoystickButtons)
        return nullptr;
    return std::shared_ptr<const JoystickSource>(new JoystickSource(joystick, -1, button, modifiers));
}

JoystickSource::JoystickSource(int joystick, int axisDirection, int button, Modifiers modifiers)
    : InputSource(Kind::Joystick, modifiers), joystick_(joystick), axisDirection_(axisDirection), button_(button) {
    // Must produce what parseJoystickForm accepts: joystick 2 with direction 5 becomes "Joystick 2
    // Axis 3 (-)", and any joystick leaves the number out.
    std::string t = "Joystick ";
    if (joystick_ != allJoysticks) t += std::to_string(joystick_) + " ";
    if (button_ >= 0) t += "Button " + std::to_string(button_ + 1);
    else t += "Axis " + std::to_string(axisIndex() + 1) + (positive() ? " (+)" : " (-)");
    setText(t);
}

float JoystickSource::heldValue(const InputFrame& frame) const {
    if (button_ >= 0) return engine::Input::getJoystickButton(joystick_, button_) ? 1.0f : 0.0f;
    // The held amount ignores the press threshold, so a slight push of 0.2 already returns 0.2.
    return half(frame.axes[joystick_][axisIndex()]);
}
float JoystickSource::downValue(const InputFrame& frame) const {
    if (button_ >= 0) return engine::Input::getJoystickButtonDown(joystick_, button_) ? 1.0f : 0.0f;
    // The edge comes from the two samples, so each query within one frame gets the same answer.
    // Going from 0.3 to 0.7 counts as down, staying at 0.7 does not, and exactly 0.5 counts as
    // pressed.
    bool was = half(frame.previousAxes[joystick_][axisIndex()]) >= pressThreshold;
    bool is = half(frame.axes[joystick_][axisIndex()]) >= pressThreshold;
    return !was && is ? 1.0f : 0.0f;
}
float JoystickSource::upValue(const InputFrame& frame) const {
    if (button_ >= 0) return engine::Input::getJoystickButtonUp(joystick_, button_) ? 1.0f : 0.0f;
    bool was = half(frame.previousAxes[joystick_][axisIndex()]) >= pressThreshold;
    bool is = half(frame.axes[joystick_][axisIndex()]) >= pressThreshold;
    return was && !is ? 1.0f : 0.0f;
}
bool JoystickSource::sameInput(const InputSource& other) const {
    const auto& o = static_cast<const JoystickSource&>(other);
    // A source for any joystick differs from one for joystick 1, even with the same button.
    return o.joystick_ == joystick_ && o.axisDirection_ == axisDirection_ && o.button_ == button_;
}
