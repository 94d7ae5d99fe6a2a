/*
 * Checks how input sources turn into text and back, and how they read the devices. A key-name
 * table rebuilt from simple rules is the reference: one test compares the game's table with it,
 * and another sends its names through the settings store across two restarts. The remaining tests
 * parse texts directly, or build sources from indices and key codes, then feed scripted key, mouse
 * and joystick events and query the sources frame by frame. Numbering is the recurring theme:
 * source indices start at 0, while joystick and mouse button texts start at 1.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/input/InputSource.h"
#include "core/input/KeyNames.h"
#include "engine/input/Input.h"
#include "tests/core/input/InputTestWorld.h"

using engine::KeyCode;

namespace {

// Works only inside a run of consecutive key codes, such as A to Z; the result is not checked
// against the enum.
KeyCode plus(KeyCode k, int i) { return static_cast<KeyCode>(static_cast<int>(k) + i); }

// The key-name table written out from its rules, independently of the game's table.
std::vector<std::pair<KeyCode, std::string>> expectedKeyNames() {
    using K = KeyCode;
    std::vector<std::pair<K, std::string>> t;
    for (int i = 0; i < 10; ++i) t.emplace_back(plus(K::Alpha0, i), std::to_string(i));
    for (int i = 0; i < 26; ++i) t.emplace_back(plus(K::A, i), std::string(1, static_cast<char>('A' + i)));
    // The one run whose names count from 1: offset 0 is "F1" and offset 14 is "F15".
    for (int i = 0; i < 15; ++i) t.emplace_back(plus(K::F1, i), "F" + std::to_string(i + 1));
    for (int i = 0; i < 10; ++i) t.emplace_back(plus(K::Keypad0, i), "Num " + std::to_string(i));
    for (int i = 0; i < 7; ++i) t.emplace_back(plus(K::Mouse0, i), "Mouse " + std::to_string(i));
    for (int b = 0; b < 20; ++b) t.emplace_back(plus(K::JoystickButton0, b), "Joystick Button " + std::to_string(b));
    // Each numbered joystick owns a block of 20 codes after the unnumbered block, so n = 2, b = 5
    // lands at offset 45. These table names keep the button number starting at 0.
    for (int n = 1; n <= 8; ++n)
        for (int b = 0; b < 20; ++b)
            t.emplace_back(plus(K::JoystickButton0, 20 * n + b),
                           "Joystick " + std::to_string(n) + " Button " + std::to_string(b));
    // Percent, Pipe, Tilde and LeftCurlyBracket are left out on purpose: they have no table name,
    // and a later test relies on that.
    const std::pair<K, const char*> punctuation[] = {
        {K::Exclaim, "!"},     {K::DoubleQuote, "\""},  {K::Hash, "#"},         {K::Dollar, "$"},
        {K::Ampersand, "&"},   {K::Quote, "'"},         {K::LeftParen, "("},    {K::RightParen, ")"},
        {K::Asterisk, "*"},    {K::Plus, "+"},          {K::Comma, ","},        {K::Minus, "-"},
        {K::Period, "."},      {K::Slash, "/"},         {K::Colon, ":"},        {K::Semicolon, ";"},
        {K::Less, "<"},        {K::Equals, "="},        {K::Greater, ">"},      {K::Question, "?"},
        {K::LeftBracket, "["}, {K::Backslash, "\\"},    {K::RightBracket, "]"}, {K::Caret, "^"},
        {K::Underscore, "_"},  {K::BackQuote, "`"},     {K::At, "@"},
    };
    // Several names differ from the enum's, such as "Del", "Esc" and "Enter" for KeypadEnter, so
    // they can't be derived and are spelled out.
    const std::pair<K, const char*> named[] = {
        {K::None, "None"}, {K::Backspace, "Backspace"}, {K::Delete, "Del"}, {K::Tab, "Tab"}, {K::Clear, "Clear"},
        {K::Return, "Return"}, {K::Pause, "Pause"}, {K::Escape, "Esc"}, {K::Space, "Space"},
        {K::KeypadPeriod, "Num ."}, {K::KeypadDivide, "Num /"}, {K::KeypadMultiply, "Num *"},
        {K::KeypadMinus, "Num -"}, {K::KeypadPlus, "Num +"}, {K::KeypadEnter, "Enter"}, {K::KeypadEquals, "Num ="},
        {K::UpArrow, "Up"}, {K::DownArrow, "Down"}, {K::RightArrow, "Right"}, {K::LeftArrow, "Left"},
        {K::Insert, "Insert"}, {K::Home, "Home"}, {K::End, "End"}, {K::PageUp, "Page Up"},
        {K::PageDown, "Page Down"}, {K::Numlock, "Num Lock"}, {K::CapsLock, "Caps Lock"},
        {K::ScrollLock, "Scroll Lock"}, {K::RightShift, "Right Shift"}, {K::LeftShift, "Left Shift"},
        {K::RightControl, "Right Ctrl"}, {K::LeftControl, "Left Ctrl"}, {K::RightAlt, "Right Alt"},
        {K::LeftAlt, "Left Alt"}, {K::LeftCommand, "Left Command"}, {K::LeftWindows, "Left Windows"},
        {K::RightCommand, "Right Command"}, {K::RightWindows, "Right Windows"}, {K::AltGr, "AltGr"},
        {K::Help, "Help"}, {K::Print, "Print"}, {K::SysReq, "SysReq"}, {K::Break, "Break"}, {K::Menu, "Menu"},
    };
    for (auto& [k, n] : punctuation) t.emplace_back(k, n);
    for (auto& [k, n] : named) t.emplace_back(k, n);
    // The groups above are appended in reading order, not in code order. Sorting by code, then
    // name, gives the order in which the table's rows are expected.
    std::sort(t.begin(), t.end());
    return t;
}

// What a stored key name reads back as. Joystick-button names are read in the joystick form, whose
// numbers start at 1 ("Joystick 2 Button 5" is the fifth button); only the "Button 0" names fall
// through to the key table, and they are written back in the joystick form of the same button.
struct Readback {
    // The source that parsing the name should give, compared by value and not by pointer.
    SourcePtr source;
    // The text that saving the source should write; it can differ from the name that was read.
    std::string text;
};
// Undoes the block layout for joystick codes. Offset 45 gives joystick 2, number 5, hence button
// index 4, whose text is "Joystick 2 Button 5" again. Offset 40, "Joystick 2 Button 0", gives
// index 0 and comes back as "Joystick 2 Button 1", the same source as offset 41. Other codes keep
// their name.
Readback expectedReadback(KeyCode k, const std::string& name) {
    if (engine::KeyCodes::isJoystick(k)) {
        int offset = static_cast<int>(k) - static_cast<int>(KeyCode::JoystickButton0);
        int joystick = offset / 20, number = offset % 20;
        auto s = JoystickSource::ofButton(joystick, number == 0 ? 0 : number - 1);
        return {s, s->text()};
    }
    return {InputSource::key(k), name};
}

}  // namespace

TEST(InputSource, TheKeyNameTableHasItsRowsAndTheTwoAppleNames) {
    auto expected = expectedKeyNames();
    // 248 names from the numbered and lettered runs, 27 punctuation marks and 44 named keys. This
    // guards the reference list itself before it is used to judge the table.
    ASSERT_EQ(expected.size(), 319u);
    std::vector<std::pair<KeyCode, std::string>> actual;
    for (auto& [k, n] : KeyNames::rows()) actual.emplace_back(k, std::string(n));
    // The actual rows are not sorted here, so this also requires the table to be ordered by key
    // code.
    EXPECT_EQ(actual, expected);
    for (auto& [k, n] : expected) EXPECT_EQ(KeyNames::keyOf(n), k) << n;
    // The Apple names are accepted for reading but are not among the rows, so they are never the
    // expected text for a key.
    EXPECT_EQ(KeyNames::keyOf("Left Apple"), KeyCode::LeftCommand);
    EXPECT_EQ(KeyNames::keyOf("Right Apple"), KeyCode::RightCommand);
    EXPECT_FALSE(KeyNames::keyOf("Escape"));  // the engine's own name is not a table name
}

TEST(InputSource, EveryKeyTextSurvivesTheSettingsFileAndAGameRestart) {
    test::InputTestWorld t;
    auto names = expectedKeyNames();
    // The aliases go in after the table's names, so LeftCommand and RightCommand each occur twice,
    // under different button names.
    names.emplace_back(KeyCode::LeftCommand, "Left Apple");
    names.emplace_back(KeyCode::RightCommand, "Right Apple");
    // One binding per name, told apart by index, so that no name overwrites another in the
    // settings.
    auto button = [](size_t i) { return "Key" + std::to_string(i); };
    for (size_t i = 0; i < names.size(); ++i)
        t.settings->setValue(InputManager::buttonKey(button(i), false), names[i].second);
    // The texts were put straight into the settings; the new input manager has to load them from
    // the file the store wrote.
    t.restart();

    for (size_t i = 0; i < names.size(); ++i) {
        const auto& [key, name] = names[i];
        // An alias is written back under the table's name, so the expectation is built from that
        // name.
        std::string written = name == "Left Apple" ? "Left Command" : name == "Right Apple" ? "Right Command" : name;
        Readback want = expectedReadback(key, written);
        KeyBinding& b = t.input->findButtonBinding(button(i));
        EXPECT_TRUE(*b.primary() == *want.source) << name << " read as " << b.primary()->text();
        EXPECT_EQ(b.secondary()->text(), "None");
        // Replaces the stored text with the one the source writes, which the next restart then has
        // to read.
        t.input->saveButtonBinding(button(i));
        EXPECT_EQ(t.settings->getString(InputManager::buttonKey(button(i), false), "?"), want.text) << name;
    }
    // The second round reads the rewritten texts. "Joystick 2 Button 0" is now stored as "Joystick
    // 2 Button 1" and must still mean button index 0, so saving repeatedly doesn't shift buttons.
    t.restart();
    for (size_t i = 0; i < names.size(); ++i) {
        Readback want = expectedReadback(names[i].first, names[i].second);
        EXPECT_TRUE(*t.input->findButtonBinding(button(i)).primary() == *want.source) << names[i].second;
        EXPECT_EQ(t.input->findButtonBinding(button(i)).secondary()->text(), "None");
    }
}

// Modifier prefixes come off first, then the mouse and joystick forms get their turn before the
// key names. The order matters for "Joystick 2 Button 1": it is also a table name, but there it
// stands for the button with index 1, not 0.
TEST(InputSource, TextsAreReadByTheFirstFormThatTakesThem) {
    test::TestWorld w;
    struct Case {
        const char* text;
        const char* readsAs;  // the text written back; empty: no source
        InputSource::Kind kind = InputSource::Kind::Key;
    };
    using Kd = InputSource::Kind;
    // Modifiers are written as Ctrl, Alt, Shift whatever their order in the text, and a repeated
    // one counts once. In "Shift++" the first plus is the separator and the second is the key. The
    // rejected texts sit just outside the ranges: mouse buttons 1 to 7, joysticks 1 to 11, axes
    // and joystick buttons 1 to 20.
    const Case cases[] = {
        {"Ctrl+Shift+A", "Ctrl+Shift+A"},
        {"Shift+Ctrl+A", "Ctrl+Shift+A"},
        {"Alt+Shift+Alt+Ctrl+F4", "Ctrl+Alt+Shift+F4"},
        {"Shift++", "Shift++"},
        {"Esc", "Esc"},
        {"Del", "Del"},
        {"Num 5", "Num 5"},
        {"Page Up", "Page Up"},
        {"Left Apple", "Left Command"},
        {"Escape", "Esc"},  // the engine's own key-code name is accepted too
        {"Mouse X (+)", "Mouse X (+)", Kd::Mouse},
        {"Mouse Y (-)", "Mouse Y (-)", Kd::Mouse},
        {"Ctrl+Mouse Wheel (-)", "Ctrl+Mouse Wheel (-)", Kd::Mouse},
        {"Mouse Button 1", "Mouse Button 1", Kd::Mouse},
        {"Mouse Button 7", "Mouse Button 7", Kd::Mouse},
        {"Mouse 0", "Mouse 0"},  // not the mouse form: the engine's mouse key 0
        {"Joystick Axis 3 (-)", "Joystick Axis 3 (-)", Kd::Joystick},
        {"Joystick 11 Axis 20 (+)", "Joystick 11 Axis 20 (+)", Kd::Joystick},
        {"Joystick 2 Button 1", "Joystick 2 Button 1", Kd::Joystick},
        {"Joystick 2 Button 0", "Joystick 2 Button 1", Kd::Joystick},  // keyboard form, same button
        {"Joystick Button 20", "Joystick Button 20", Kd::Joystick},
        {"", ""},
        {"Mouse Button 8", ""},
        {"Mouse Button 0", ""},
        {"Joystick 12 Button 1", ""},
        {"Joystick 0 Axis 1 (+)", ""},
        {"Joystick Axis 21 (+)", ""},
        {"Joystick Axis 0 (-)", ""},
        {"Joystick Button 21", ""},
        {"Joystick 3", ""},
        {"Joystick ", ""},
        {"Joystick Axis 1", ""},
        {"Ctrl+", ""},
        {"Banana", ""},
    };
    for (const Case& c : cases) {
        SourcePtr s = InputSource::parse(c.text);
        if (!*c.readsAs) {
            EXPECT_FALSE(s) << c.text;
            continue;
        }
        ASSERT_TRUE(s) << c.text;
        EXPECT_EQ(s->text(), c.readsAs) << c.text;
        EXPECT_EQ(s->kind(), c.kind) << c.text;
        // The written text must be stable: reading it again has to give an equal source, even
        // where it differs from the original text.
        SourcePtr again = InputSource::parse(s->text());
        ASSERT_TRUE(again) << c.text;
        EXPECT_TRUE(*again == *s) << c.text;
    }
    EXPECT_TRUE(w.logContains("Failed to convert string \"Mouse Button 8\" to KeyCode"));
    EXPECT_TRUE(w.logContains("Failed to convert string \"Joystick 12 Button 1\" to KeyCode"));
    EXPECT_TRUE(w.logContains("Failed to convert string \"\" to KeyCode"));  // "Ctrl+" leaves nothing

    // The static casts check nothing at run time. They lean on the loop above, which has already
    // parsed these same texts and compared their kinds.
    auto axis = std::static_pointer_cast<const JoystickSource>(InputSource::parse("Joystick Axis 3 (-)"));
    EXPECT_EQ(axis->joystick(), JoystickSource::allJoysticks);
    // Each axis takes two directions, positive then negative: axis 3 has index 2, so its negative
    // half is 2 * 2 + 1 = 5.
    EXPECT_EQ(axis->axisDirection(), 5);
    EXPECT_EQ(axis->axisIndex(), 2);
    EXPECT_FALSE(axis->positive());
    auto right = std::static_pointer_cast<const MouseInputSource>(InputSource::parse("Mouse X (+)"));
    EXPECT_EQ(right->axis(), MouseAxis::MouseRight);
    auto left = std::static_pointer_cast<const MouseInputSource>(InputSource::parse("Mouse Button 1"));
    EXPECT_EQ(left->button(), MouseButton::Left);
    auto mouse0 = std::static_pointer_cast<const KeySource>(InputSource::parse("Mouse 0"));
    EXPECT_EQ(mouse0->keyCode(), KeyCode::Mouse0);
    auto a = InputSource::parse("Shift+Ctrl+A");
    EXPECT_EQ(a->modifiers(), Modifiers::CtrlShift);
}

// The fallback text must remain readable, or a binding to such a key would be lost when saved and
// loaded.
TEST(InputSource, KeysWithoutATableNameUseTheEngineNameAndSayWhy) {
    test::TestWorld w;
    for (KeyCode k : {KeyCode::Percent, KeyCode::Pipe, KeyCode::Tilde, KeyCode::LeftCurlyBracket}) {
        SourcePtr s = InputSource::key(k);
        std::string engineName(engine::KeyCodes::name(k));
        EXPECT_EQ(s->text(), engineName);
        EXPECT_TRUE(w.logContains("Failed to convert KeyCode \"" + engineName + "\" to string"));
        SourcePtr back = InputSource::parse(s->text());
        ASSERT_TRUE(back);
        EXPECT_TRUE(*back == *s);
    }
}

TEST(InputSource, JoystickButtonsReadBackAsTheButtonsTheyWereWrittenAs) {
    test::TestWorld w;
    // Joystick 0 stands for the form without a number, which listens to all joysticks, so the loop
    // starts there and includes the maximum.
    for (int j = 0; j <= engine::kMaxJoysticks; ++j)
        for (int b = 0; b < engine::kJoystickButtons; ++b) {
            auto s = JoystickSource::ofButton(j, b);
            auto back = std::dynamic_pointer_cast<const JoystickSource>(InputSource::parse(s->text()));
            ASSERT_TRUE(back) << s->text();
            EXPECT_EQ(back->joystick(), j);
            EXPECT_EQ(back->button(), b) << s->text();
        }
    // The engine's key codes of joystick buttons, as a key capture or old settings would give them.
    for (int j = 0; j <= engine::kJoysticksWithKeyCodes; ++j)
        for (int b = 0; b < engine::kJoystickButtons; ++b) {
            // The text can't simply be the table's name. For joystick 2, b = 5 that would be
            // "Joystick 2 Button 5", which reads back as index 4; it has to be written one higher.
            SourcePtr s = InputSource::key(engine::KeyCodes::joystickButton(j, b));
            auto back = std::dynamic_pointer_cast<const JoystickSource>(InputSource::parse(s->text()));
            ASSERT_TRUE(back) << s->text();
            EXPECT_EQ(back->joystick(), j);
            EXPECT_EQ(back->button(), b) << s->text();
        }
    for (int j = 0; j <= engine::kMaxJoysticks; ++j)
        for (int d = 0; d < JoystickSource::axisDirections; ++d) {
            auto s = JoystickSource::ofAxis(j, d);
            SourcePtr back = InputSource::parse(s->text());
            ASSERT_TRUE(back) << s->text();
            EXPECT_TRUE(*back == *s) << s->text();
        }
    // Both arguments are one past the end: joysticks stop at 11, and 20 axes with two halves give
    // directions 0 to 39.
    EXPECT_FALSE(JoystickSource::ofButton(12, 0));
    EXPECT_FALSE(JoystickSource::ofAxis(0, 40));
}

// Each factory gives back a null source and logs the reason when asked for the None value.
TEST(InputSource, MouseSourcesNeedAnAxisOrAButton) {
    test::TestWorld w;
    EXPECT_FALSE(MouseInputSource::ofAxis(MouseAxis::None));
    EXPECT_TRUE(w.logContains("axis can't be MouseAxis.None"));
    EXPECT_FALSE(MouseInputSource::ofButton(MouseButton::None));
    EXPECT_TRUE(w.logContains("button can't be MouseButton.None"));
}

TEST(InputSource, SourcesReadTheirDevicesAndTheirModifiers) {
    test::TestWorld w;
    auto& in = w.input();
    InputFrame f;
    // Scripted events have to be set before this call: the step moves the engine on by one frame,
    // and the sample then fills f for that frame's number. The queries below read f.
    auto frame = [&] {
        w.step();
        f.sample(engine::Time::frameCount());
        return f;
    };
    SourcePtr a = InputSource::parse("A");
    SourcePtr ctrlA = InputSource::parse("Ctrl+A");

    in.pressKey(KeyCode::A);
    frame();
    EXPECT_EQ(a->held(f), 1.0f);
    EXPECT_EQ(a->down(f), 1.0f);
    EXPECT_EQ(ctrlA->held(f), 0.0f);  // its modifier is not held
    in.pressKey(KeyCode::RightControl);
    frame();
    // A is still held but went down a frame earlier, so only held reports it. The right Ctrl key
    // satisfies the "Ctrl" modifier.
    EXPECT_EQ(a->down(f), 0.0f);
    EXPECT_EQ(ctrlA->held(f), 1.0f);
    EXPECT_EQ(a->held(f), 1.0f);               // extra modifiers allowed...
    EXPECT_EQ(a->held(f, true), 0.0f);         // ...except in exact mode
    EXPECT_EQ(ctrlA->held(f, true), 1.0f);
    in.releaseKey(KeyCode::A);
    frame();
    // Ctrl is released only after this check, so the modifier still holds in the frame where A
    // goes up.
    EXPECT_EQ(ctrlA->up(f), 1.0f);
    EXPECT_EQ(a->held(f), 0.0f);
    in.releaseKey(KeyCode::RightControl);

    // Mouse movement: the engine's mouse axes (pixels x 0.1), the same amount for all three queries.
    in.moveMouseBy({20.0f, -5.0f});
    // The wheel is scaled like movement, so one unit of scroll reads as 0.1. Each half reports a
    // positive amount, or 0 when the motion goes the other way.
    in.scroll({0.0f, 1.0f});
    frame();
    EXPECT_FLOAT_EQ(InputSource::parse("Mouse X (+)")->held(f), 2.0f);
    EXPECT_FLOAT_EQ(InputSource::parse("Mouse X (+)")->down(f), 2.0f);
    EXPECT_EQ(InputSource::parse("Mouse X (-)")->held(f), 0.0f);
    EXPECT_FLOAT_EQ(InputSource::parse("Mouse Y (-)")->up(f), 0.5f);
    EXPECT_FLOAT_EQ(InputSource::parse("Mouse Wheel (+)")->held(f), 0.1f);
    // The scripted index starts at 0, so this is "Mouse Button 2" in the mouse form but "Mouse 1"
    // as an engine key.
    in.pressMouseButton(1);
    frame();
    EXPECT_EQ(InputSource::parse("Mouse X (+)")->held(f), 0.0f);
    EXPECT_EQ(InputSource::parse("Mouse Button 2")->down(f), 1.0f);
    EXPECT_EQ(InputSource::parse("Mouse 1")->held(f), 1.0f);
    in.releaseMouseButton(1);

    // Joystick axis halves read their half; past 0.5 they go down and up in one frame each.
    int j = in.connectJoystick("Pad");
    // Three views of the same axis: all joysticks, the connected one and its neighbour, which must
    // stay at rest. The neighbour's number has to be within 11 for its text to parse.
    SourcePtr stickLeft = InputSource::parse("Joystick Axis 1 (-)");
    SourcePtr ownStickLeft = InputSource::parse("Joystick " + std::to_string(j) + " Axis 1 (-)");
    SourcePtr otherPad = InputSource::parse("Joystick " + std::to_string(j + 1) + " Axis 1 (-)");
    // Index 0 is "Axis 1" in the text. At -0.4 the negative half already reads as held by 0.4, but
    // it is short of the 0.5 needed for a press.
    in.setJoystickAxis(j, 0, -0.4f);
    frame();
    EXPECT_FLOAT_EQ(stickLeft->held(f), 0.4f);
    EXPECT_FLOAT_EQ(ownStickLeft->held(f), 0.4f);
    EXPECT_EQ(otherPad->held(f), 0.0f);
    EXPECT_EQ(InputSource::parse("Joystick Axis 1 (+)")->held(f), 0.0f);
    EXPECT_EQ(stickLeft->down(f), 0.0f);
    in.setJoystickAxis(j, 0, -0.9f);
    frame();
    EXPECT_EQ(stickLeft->down(f), 1.0f);
    // The axis stays at -0.9 here, showing that down fires on the crossing and not for as long as
    // the axis is past it.
    frame();
    EXPECT_EQ(stickLeft->down(f), 0.0f);
    in.setJoystickAxis(j, 0, 0.0f);
    frame();
    EXPECT_EQ(stickLeft->up(f), 1.0f);
    // Index 3 is "Button 4"; the "Button 3" check below would read 1 if the text's number were
    // taken as an index.
    in.pressJoystickButton(j, 3);
    frame();
    EXPECT_EQ(InputSource::parse("Joystick Button 4")->down(f), 1.0f);
    EXPECT_EQ(InputSource::parse("Joystick " + std::to_string(j) + " Button 4")->held(f), 1.0f);
    EXPECT_EQ(InputSource::parse("Joystick Button 3")->held(f), 0.0f);

    // The none source is a real object that reads 0, unlike the null that parse gives for
    // unreadable text, so it can be queried directly.
    EXPECT_EQ(InputSource::none()->text(), "None");
    EXPECT_EQ(InputSource::none()->held(f), 0.0f);
}
