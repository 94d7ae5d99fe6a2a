#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/input/KeyCode.h"

namespace engine {
struct ActiveInput;
}

// Modifier keys a source may require: Ctrl = 1, Alt = 2, Shift = 4 (left or right key of each).
enum class Modifiers : std::uint8_t {
    NoModifier = 0,
    Ctrl = 1,
    Alt = 2,
    CtrlAlt = 3,
    Shift = 4,
    CtrlShift = 5,
    AltShift = 6,
    CtrlAltShift = 7,
};
constexpr Modifiers operator|(Modifiers a, Modifiers b) {
    return static_cast<Modifiers>(static_cast<std::uint8_t>(a) | static_cast<std::uint8_t>(b));
}
constexpr bool hasAll(Modifiers held, Modifiers wanted) {
    return (static_cast<std::uint8_t>(held) & static_cast<std::uint8_t>(wanted)) == static_cast<std::uint8_t>(wanted);
}

// What the sources read once per frame: the held modifiers and the joystick axes of this and the
// previous sample (index 0 is "any joystick": the value of largest magnitude), so that an axis
// pushed past the press threshold reads as going down in exactly one frame.
struct InputFrame {
    int frame = -1;
    Modifiers modifiers = Modifiers::NoModifier;
    float axes[engine::kMaxJoysticks + 1][engine::kJoystickAxes] = {};
    float previousAxes[engine::kMaxJoysticks + 1][engine::kJoystickAxes] = {};

    // Reads the engine's input state of this frame; the last sample becomes the previous one.
    void sample(int frameNumber);
};

class InputSource;
using SourcePtr = std::shared_ptr<const InputSource>;

// One physical input that can be bound to a named axis or button: a key (any key code the engine
// reports), a mouse movement or button, or a joystick axis half or button, each with the modifiers it
// requires. Immutable and shared between bindings. Its text is what the settings file stores and the
// key-binding rows show; `parse` reads it back.
class InputSource {
public:
    enum class Kind { Key, Mouse, Joystick };
    // An axis half past this value counts as pressed (buttons bound to sticks and triggers, capture).
    static constexpr float pressThreshold = 0.5f;

    virtual ~InputSource() = default;
    Kind kind() const { return kind_; }
    Modifiers modifiers() const { return modifiers_; }
    // Modifier prefix ("Ctrl+", "Alt+", "Shift+" in that order) and the kind's own part.
    const std::string& text() const { return text_; }

    // Held value (1 for a held key or button, the amount for axes), went down in this frame, went up in
    // this frame. 0 when the modifier test fails: exact mode wants exactly the source's modifiers held,
    // otherwise all of them (others allowed); a source without modifiers always passes.
    float held(const InputFrame& frame, bool exact = false) const;
    float down(const InputFrame& frame, bool exact = false) const;
    float up(const InputFrame& frame, bool exact = false) const;

    bool operator==(const InputSource& other) const;

    // The stored text of a binding: the joystick form, then the mouse form, then the keyboard form;
    // null for an empty text or one no form accepts (the keyboard form logs its failure).
    static SourcePtr parse(std::string_view text);
    static SourcePtr parseJoystickForm(std::string_view text);
    static SourcePtr parseMouseForm(std::string_view text);
    static SourcePtr parseKeyboardForm(std::string_view text);

    // A key source. Joystick-button key codes become joystick sources of the same button, whose text
    // reads back as that button (the key table's "Joystick Button 4" would read back as button 3).
    static SourcePtr key(engine::KeyCode key, Modifiers modifiers = Modifiers::NoModifier);
    // The key "None" without modifiers: an empty slot, never active.
    static const SourcePtr& none();
    // The source of what the engine reports as pressed now, without modifiers; null for nothing.
    static SourcePtr fromActiveInput(const engine::ActiveInput& input);

    // Removes "Ctrl+", "Alt+" and "Shift+" prefixes in any order and repetition; returns the rest.
    static std::string_view stripModifiers(std::string_view text, Modifiers& modifiers);

protected:
    InputSource(Kind kind, Modifiers modifiers) : kind_(kind), modifiers_(modifiers) {}
    void setText(std::string_view ownPart);
    virtual float heldValue(const InputFrame& frame) const = 0;
    virtual float downValue(const InputFrame& frame) const = 0;
    virtual float upValue(const InputFrame& frame) const = 0;
    virtual bool sameInput(const InputSource& other) const = 0;

private:
    bool modifiersPass(const InputFrame& frame, bool exact) const;

    Kind kind_;
    Modifiers modifiers_;
    std::string text_;
};

// A key of the engine's key codes: keyboard keys and the mouse keys "Mouse 0" to "Mouse 6".
class KeySource final : public InputSource {
public:
    engine::KeyCode keyCode() const { return key_; }

protected:
    float heldValue(const InputFrame& frame) const override;
    float downValue(const InputFrame& frame) const override;
    float upValue(const InputFrame& frame) const override;
    bool sameInput(const InputSource& other) const override;

private:
    friend class InputSource;  // made through InputSource::key
    KeySource(engine::KeyCode key, Modifiers modifiers);
    engine::KeyCode key_;
};

enum class MouseAxis { None, MouseLeft, MouseRight, MouseUp, MouseDown, WheelUp, WheelDown };
enum class MouseButton { None, Left, Right, Middle, Additional1, Additional2, Additional3, Additional4 };

// A mouse movement direction (the amount moved in this frame, for held, down and up alike) or a
// mouse button.
class MouseInputSource final : public InputSource {
public:
    // Null (logged) for MouseAxis::None or MouseButton::None.
    static std::shared_ptr<const MouseInputSource> ofAxis(MouseAxis axis, Modifiers modifiers = Modifiers::NoModifier);
    static std::shared_ptr<const MouseInputSource> ofButton(MouseButton button,
                                                            Modifiers modifiers = Modifiers::NoModifier);

    MouseAxis axis() const { return axis_; }
    MouseButton button() const { return button_; }
    // 0 (left) to 6; -1 for an axis.
    int buttonIndex() const { return button_ == MouseButton::None ? -1 : static_cast<int>(button_) - 1; }

protected:
    float heldValue(const InputFrame& frame) const override;
    float downValue(const InputFrame& frame) const override;
    float upValue(const InputFrame& frame) const override;
    bool sameInput(const InputSource& other) const override;

private:
    MouseInputSource(MouseAxis axis, MouseButton button, Modifiers modifiers);
    float axisAmount() const;
    MouseAxis axis_;
    MouseButton button_;
};

// An axis half or a button of one joystick (1 to 11) or of any joystick (0).
class JoystickSource final : public InputSource {
public:
    static constexpr int allJoysticks = 0;
    static constexpr int axisDirections = 2 * engine::kJoystickAxes;

    // Axis direction index 2(k - 1) for axis k (from 1) positive, 2k - 1 for negative. Null for a
    // joystick outside 0..11 or an index out of range.
    static std::shared_ptr<const JoystickSource> ofAxis(int joystick, int axisDirection,
                                                        Modifiers modifiers = Modifiers::NoModifier);
    static std::shared_ptr<const JoystickSource> ofButton(int joystick, int button,
                                                          Modifiers modifiers = Modifiers::NoModifier);

    int joystick() const { return joystick_; }
    // -1 for a button.
    int axisDirection() const { return axisDirection_; }
    // The engine's axis number (from 0) and whether the positive half; meaningful for axes only.
    int axisIndex() const { return axisDirection_ / 2; }
    bool positive() const { return axisDirection_ % 2 == 0; }
    // 0 to 19; -1 for an axis.
    int button() const { return button_; }

protected:
    float heldValue(const InputFrame& frame) const override;
    float downValue(const InputFrame& frame) const override;
    float upValue(const InputFrame& frame) const override;
    bool sameInput(const InputSource& other) const override;

private:
    JoystickSource(int joystick, int axisDirection, int button, Modifiers modifiers);
    float half(float v) const { return positive() ? (v > 0.0f ? v : 0.0f) : (v < 0.0f ? -v : 0.0f); }
    int joystick_;
    int axisDirection_;
    int button_;
};
