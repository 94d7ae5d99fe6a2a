/*
 * Feeds input in two ways, by scripted calls on the world's input object and by SDL events sent
 * through PlatformEvents, and checks what the static Input getters report. The pattern is to feed,
 * call step(), then read: a step turns what has arrived into that frame's state. Held keys and
 * positions carry over to later frames, while down and up flags, deltas and typed text last for
 * one, so a further step checks that they fall away. The KeyCodes test needs no world, as it
 * checks names and numbers alone.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "engine/core/PlatformEvents.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

// Bundles the three answers so that one comparison also checks the flags that must be false.
struct Flags {
    bool held, down, up;
    bool operator==(const Flags&) const = default;
};
// Shares a namespace with Flags so that GoogleTest finds it by argument lookup; without it a
// failed check would print raw bytes.
std::ostream& operator<<(std::ostream& o, const Flags& f) {
    return o << "{held " << f.held << ", down " << f.down << ", up " << f.up << "}";
}
Flags keyFlags(KeyCode k) { return {Input::getKey(k), Input::getKeyDown(k), Input::getKeyUp(k)}; }

void send(const SDL_Event& e) { PlatformEvents::dispatch(&e); }

// Only the keycode is filled in. The scancode stays 0 from the braces, so these tests rely on keys
// being mapped by sym.
SDL_Event keyEvent(Uint32 type, SDL_Keycode sym, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

// Tests of mouse and touch positions send this first, because the window's height is needed to
// flip Y, and its width and height to scale touches.
SDL_Event windowSize(int w, int h) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    e.window.data1 = w;
    e.window.data2 = h;
    return e;
}

}  // namespace

TEST(Input, KeyDownAndUpLastExactlyOneFrame) {
    test::TestWorld w;
    auto& in = w.input();
    const KeyCode k = KeyCode::A;
    in.pressKey(k);
    w.step();
    // In the frame of the press, held and down are both true; code that reacts to both would act
    // twice.
    EXPECT_EQ(keyFlags(k), (Flags{true, true, false}));
    EXPECT_TRUE(Input::anyKeyDown());
    w.step();
    EXPECT_EQ(keyFlags(k), (Flags{true, false, false}));
    EXPECT_TRUE(Input::anyKey());
    EXPECT_FALSE(Input::anyKeyDown());
    in.releaseKey(k);
    w.step();
    EXPECT_EQ(keyFlags(k), (Flags{false, false, true}));
    w.step();
    EXPECT_EQ(keyFlags(k), (Flags{false, false, false}));
    EXPECT_FALSE(Input::anyKey());

    // Pressed and released between two frames: held with "down" for one frame, "up" in the next.
    in.tapKey(KeyCode::Space);
    w.step();
    EXPECT_EQ(keyFlags(KeyCode::Space), (Flags{true, true, false}));
    w.step();
    EXPECT_EQ(keyFlags(KeyCode::Space), (Flags{false, false, true}));
    w.step();
    EXPECT_EQ(keyFlags(KeyCode::Space), (Flags{false, false, false}));
}

TEST(Input, KeysFromNativeEvents) {
    test::TestWorld w;
    struct Case {
        SDL_Keycode sym;
        KeyCode key;
    };
    // Samples letters, digits, signs, function keys and modifiers. Keypad Enter and the main
    // Return have separate codes, as do left and right modifiers.
    const Case cases[] = {
        {SDLK_a, KeyCode::A},           {SDLK_z, KeyCode::Z},           {SDLK_0, KeyCode::Alpha0},
        {SDLK_ESCAPE, KeyCode::Escape}, {SDLK_RETURN, KeyCode::Return}, {SDLK_KP_5, KeyCode::Keypad5},
        {SDLK_KP_ENTER, KeyCode::KeypadEnter}, {SDLK_LSHIFT, KeyCode::LeftShift}, {SDLK_RCTRL, KeyCode::RightControl},
        {SDLK_PAGEUP, KeyCode::PageUp}, {SDLK_F15, KeyCode::F15},       {SDLK_LEFTBRACKET, KeyCode::LeftBracket},
        {SDLK_AT, KeyCode::At},         {SDLK_DELETE, KeyCode::Delete}, {SDLK_UP, KeyCode::UpArrow},
    };
    for (const auto& c : cases) {
        send(keyEvent(SDL_KEYDOWN, c.sym));
        send(keyEvent(SDL_KEYDOWN, c.sym, true));  // auto-repeat is no new press
        w.step();
        EXPECT_EQ(keyFlags(c.key), (Flags{true, true, false})) << KeyCodes::name(c.key);
        w.step();
        EXPECT_EQ(keyFlags(c.key), (Flags{true, false, false})) << KeyCodes::name(c.key);
        // Each case lets go of its key, so that no key is still held when the next case starts.
        send(keyEvent(SDL_KEYUP, c.sym));
        w.step();
        EXPECT_EQ(keyFlags(c.key), (Flags{false, false, true})) << KeyCodes::name(c.key);
    }
    // Down and up in one batch of events still gives one frame of each.
    send(keyEvent(SDL_KEYDOWN, SDLK_b));
    send(keyEvent(SDL_KEYUP, SDLK_b));
    w.step();
    EXPECT_EQ(keyFlags(KeyCode::B), (Flags{true, true, false}));
    w.step();
    EXPECT_EQ(keyFlags(KeyCode::B), (Flags{false, false, true}));

    // Losing focus releases what is held: its release would never arrive.
    send(keyEvent(SDL_KEYDOWN, SDLK_w));
    // Two steps take W past its down frame, so it is merely held when the focus goes.
    w.step(2);
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    send(focus);
    w.step();
    EXPECT_EQ(keyFlags(KeyCode::W), (Flags{false, false, true}));
}

TEST(Input, TextTypedInAFrame) {
    test::TestWorld w;
    SDL_Event t{};
    t.type = SDL_TEXTINPUT;
    // The text is "h" and an e with an acute accent, which takes two bytes in UTF-8. The bounded
    // print keeps it inside SDL's fixed array and ends it with a zero.
    std::snprintf(t.text.text, sizeof t.text.text, "%s", "h\xC3\xA9");
    send(t);
    send(keyEvent(SDL_KEYDOWN, SDLK_BACKSPACE));
    send(keyEvent(SDL_KEYDOWN, SDLK_BACKSPACE, true));  // repeats still edit
    send(keyEvent(SDL_KEYDOWN, SDLK_RETURN));
    w.step();
    // Text and editing keys share one string in order of arrival: a backspace adds \b, its repeat
    // adds another, and Return adds \n.
    EXPECT_EQ(Input::inputString(), "h\xC3\xA9\b\b\n");
    w.step();
    EXPECT_EQ(Input::inputString(), "");
    w.input().typeText("ok");
    w.step();
    EXPECT_EQ(Input::inputString(), "ok");
}

TEST(Input, MouseFromNativeEventsUsesBottomLeftPixels) {
    test::TestWorld w;
    send(windowSize(800, 600));
    SDL_Event m{};
    m.type = SDL_MOUSEMOTION;
    m.motion.x = 100;
    m.motion.y = 50;
    m.motion.xrel = 4;
    m.motion.yrel = -3;  // moved up on screen
    send(m);
    SDL_Event b{};
    b.type = SDL_MOUSEBUTTONDOWN;
    b.button.button = SDL_BUTTON_RIGHT;
    send(b);
    SDL_Event wh{};
    wh.type = SDL_MOUSEWHEEL;
    wh.wheel.y = 1;
    wh.wheel.preciseY = 1.0f;
    send(wh);
    // Mouse events that SDL makes up from touches are not a mouse.
    SDL_Event fake{};
    fake.type = SDL_MOUSEBUTTONDOWN;
    fake.button.which = SDL_TOUCH_MOUSEID;
    fake.button.button = SDL_BUTTON_LEFT;
    send(fake);
    w.step();
    // SDL counts Y down from the top, the engine up from the bottom: 600 - 50 = 550.
    EXPECT_EQ(Input::mousePosition(), Vector2(100, 550));
    // The flip applies to movement too, so yrel -3 becomes +3.
    EXPECT_EQ(Input::mouseDelta(), Vector2(4, 3));
    // The mouse axes are the frame's movement times 0.1: 4 pixels give 0.4, 3 give 0.3, and one
    // wheel notch gives 0.1.
    EXPECT_FLOAT_EQ(Input::getAxisRaw("Mouse X"), 0.4f);
    EXPECT_FLOAT_EQ(Input::getAxisRaw("Mouse Y"), 0.3f);
    EXPECT_FLOAT_EQ(Input::getAxisRaw("Mouse ScrollWheel"), 0.1f);
    EXPECT_EQ(Input::mouseScrollDelta(), Vector2(0, 1));
    // Button numbers differ from SDL's, where right is 3: here left is 0 and right is 1. Mouse
    // buttons can be read as key codes as well.
    EXPECT_TRUE(Input::getMouseButtonDown(1));
    EXPECT_TRUE(Input::getKey(KeyCode::Mouse1));
    // This would be true if the press made up from a touch had been counted.
    EXPECT_FALSE(Input::getMouseButton(0));
    w.step();
    EXPECT_EQ(Input::mouseDelta(), Vector2(0, 0));
    EXPECT_EQ(Input::mouseScrollDelta(), Vector2(0, 0));
    EXPECT_TRUE(Input::getMouseButton(1));
    EXPECT_FALSE(Input::getMouseButtonDown(1));
    // An unknown axis name reads as 0 and leaves a log message, so a misspelt name does not stop
    // the caller.
    EXPECT_FLOAT_EQ(Input::getAxisRaw("Nonsense"), 0.0f);
    EXPECT_TRUE(w.logContains("Input axis 'Nonsense' is not known"));

    // Scripted positions are in bottom-left pixels already and are not flipped.
    w.input().moveMouse({10, 20});
    w.input().moveMouse({15, 18});
    w.step();
    EXPECT_EQ(Input::mousePosition(), Vector2(15, 18));
    // The delta runs from the last frame's position to the final one, (-85, -532), however many
    // moves came between.
    EXPECT_EQ(Input::mouseDelta(), Vector2(15 - 100, 18 - 550));
}

TEST(Input, TouchesKeepTheirIdsThroughTheirPhases) {
    test::TestWorld w;
    auto& in = w.input();
    // 100 and 200 stand for the platform's own finger numbers. The ids that callers see are small
    // ones given out from 0.
    in.beginTouch(100, {10, 10});
    in.beginTouch(200, {50, 50});
    w.step();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::getTouch(0).fingerId, 0);
    EXPECT_EQ(Input::getTouch(1).fingerId, 1);
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Began);

    in.moveTouch(100, {14, 13});
    w.step();
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Moved);
    // From (10, 10) to (14, 13). The other finger did not move and is listed as Stationary.
    EXPECT_EQ(Input::getTouch(0).deltaPosition, Vector2(4, 3));
    EXPECT_EQ(Input::getTouch(1).phase, TouchPhase::Stationary);
    EXPECT_NEAR(Input::getTouch(0).deltaTime, 1.0f / 60.0f, 1e-6f);

    in.endTouch(100);
    w.step();
    // An ended touch stays in the list for one frame so that its last phase can be read.
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::getTouch(0).deltaPosition, Vector2(0, 0));

    // The ended touch is gone; a new finger takes the free id 0 while finger 200 keeps id 1.
    in.beginTouch(300, {70, 70});
    w.step();
    ASSERT_EQ(Input::touchCount(), 2);
    // Index and id part ways here: finger 200 has moved up to index 0 but keeps id 1, and the new
    // finger at index 1 has id 0. Code that follows a finger over frames must go by fingerId.
    EXPECT_EQ(Input::getTouch(0).fingerId, 1);
    EXPECT_EQ(Input::getTouch(1).fingerId, 0);
    EXPECT_EQ(Input::getTouch(1).phase, TouchPhase::Began);

    // A tap that begins and ends between two frames still shows Began, then Ended.
    in.cancelTouch(200);
    in.beginTouch(400, {5, 5});
    in.endTouch(400);
    w.step();
    // In list order these are 200 canceled, 300 still down and 400 just begun. The next step drops
    // 200, and the one after drops 400.
    ASSERT_EQ(Input::touchCount(), 3);
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Canceled);
    EXPECT_EQ(Input::getTouch(2).phase, TouchPhase::Began);
    w.step();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::getTouch(1).phase, TouchPhase::Ended);
    w.step();
    EXPECT_EQ(Input::touchCount(), 1);
    // The empty record's phase is Began, so the phase alone does not prove that a touch exists;
    // compare the index with touchCount() first.
    EXPECT_EQ(Input::getTouch(5).phase, TouchPhase::Began);  // out of range: an empty record
}

TEST(Input, TouchesFromNativeEvents) {
    test::TestWorld w;
    send(windowSize(1000, 500));
    SDL_Event f{};
    f.type = SDL_FINGERDOWN;
    f.tfinger.fingerId = 987654321;
    f.tfinger.x = 0.25f;
    f.tfinger.y = 0.2f;
    send(f);
    w.step();
    ASSERT_EQ(Input::touchCount(), 1);
    // SDL gives touches as fractions of the window from its top left: 0.25 * 1000 = 250, and 500 -
    // 0.2 * 500 = 400.
    EXPECT_EQ(Input::getTouch(0).position, Vector2(250, 400));
    f.type = SDL_FINGERMOTION;
    f.tfinger.x = 0.3f;
    send(f);
    w.step();
    // 0.3 * 1000 = 300, which is 50 to the right of 250.
    EXPECT_EQ(Input::getTouch(0).deltaPosition, Vector2(50, 0));
    // The same event is reused, so its finger number matches and the release ends this very touch.
    f.type = SDL_FINGERUP;
    send(f);
    w.step();
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Ended);
    w.step();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST(Input, JoystickAxesAndButtons) {
    test::TestWorld w;
    auto& in = w.input();
    int a = in.connectJoystick("Wheel");
    int b = in.connectJoystick("Pad");
    // Joysticks are numbered from 1, because 0 means any joystick in the getters.
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    in.setJoystickAxis(a, 2, -0.75f);
    in.setJoystickAxis(b, 2, 0.5f);
    in.setJoystickAxis(b, 19, 1.0f);
    in.pressJoystickButton(a, 3);
    w.step();
    EXPECT_EQ(Input::getJoystickNames(), (std::vector<std::string>{"Wheel", "Pad"}));
    EXPECT_FLOAT_EQ(Input::getJoystickAxis(a, 2), -0.75f);
    EXPECT_FLOAT_EQ(Input::getJoystickAxis(b, 19), 1.0f);
    // Strength goes by size with the sign kept: 0.75 beats 0.5, so the answer is -0.75.
    EXPECT_FLOAT_EQ(Input::getJoystickAxis(0, 2), -0.75f);  // any joystick: the strongest
    EXPECT_FLOAT_EQ(Input::getJoystickAxis(3, 2), 0.0f);
    // Axes run from 0 to 19. One past the end reads as 0, as does a joystick that is not
    // connected.
    EXPECT_FLOAT_EQ(Input::getJoystickAxis(a, 20), 0.0f);
    // One press sets two keys, the joystick's own and the one shared by all joysticks.
    EXPECT_EQ(keyFlags(KeyCode::Joystick1Button3), (Flags{true, true, false}));
    EXPECT_EQ(keyFlags(KeyCode::JoystickButton3), (Flags{true, true, false}));
    EXPECT_TRUE(Input::getJoystickButtonDown(a, 3));
    EXPECT_TRUE(Input::getJoystickButtonDown(0, 3));
    EXPECT_FALSE(Input::getJoystickButton(b, 3));

    // The shared "any joystick" key stays held while either joystick holds the button.
    in.pressJoystickButton(b, 3);
    w.step();
    EXPECT_EQ(keyFlags(KeyCode::Joystick2Button3), (Flags{true, true, false}));
    // The shared key was held already, so a second joystick's press gives it no new down.
    EXPECT_EQ(keyFlags(KeyCode::JoystickButton3), (Flags{true, false, false}));
    in.releaseJoystickButton(a, 3);
    w.step();
    EXPECT_EQ(keyFlags(KeyCode::Joystick1Button3), (Flags{false, false, true}));
    EXPECT_EQ(keyFlags(KeyCode::JoystickButton3), (Flags{true, false, false}));
    // Joystick b is the last one holding button 3. Unplugging it must release the button, or the
    // shared key would stay held for good.
    in.disconnectJoystick(b);
    w.step();
    EXPECT_EQ(keyFlags(KeyCode::JoystickButton3), (Flags{false, false, true}));
    EXPECT_FALSE(Input::isJoystickConnected(b));
    EXPECT_EQ(Input::getJoystickNames(), (std::vector<std::string>{"Wheel"}));
    EXPECT_FALSE(Input::rumble(b, 1, 1, 1));

    // Joysticks past the eighth have no key codes but read the same.
    for (int i = 0; i < 10; ++i) in.connectJoystick("More");
    w.step();
    // With no slot free the answer is 0, which is not a joystick's number.
    EXPECT_EQ(in.connectJoystick("Twelfth"), 0);
    in.pressJoystickButton(11, 19);
    w.step();
    // Joystick 11 has no key codes of its own, so it is seen through the joystick getters and the
    // shared key.
    EXPECT_TRUE(Input::getJoystickButtonDown(11, 19));
    EXPECT_TRUE(Input::getKeyDown(KeyCode::JoystickButton19));
    EXPECT_EQ(Input::getJoystickNames().size(), 11u);

    Input::vibrate();
    EXPECT_EQ(in.vibrationCount(), 1);
    // The refused rumble on the unplugged joystick has left no entry in this log.
    EXPECT_EQ(in.rumbleLog().size(), 11u);  // every connected joystick
}

TEST(Input, JoysticksFromNativeEvents) {
    test::TestWorld w;
    // A controller whose arrival was missed claims a slot on its first report.
    SDL_Event ax{};
    ax.type = SDL_CONTROLLERAXISMOTION;
    ax.caxis.which = 42;
    ax.caxis.axis = SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
    // The largest value of a 16-bit axis, which must come out as exactly 1.
    ax.caxis.value = 32767;
    send(ax);
    SDL_Event bt{};
    bt.type = SDL_CONTROLLERBUTTONDOWN;
    bt.cbutton.which = 42;
    bt.cbutton.button = SDL_CONTROLLER_BUTTON_B;
    send(bt);
    // The same device's raw joystick report is not counted twice.
    SDL_Event raw{};
    raw.type = SDL_JOYAXISMOTION;
    // The same device id as the controller above, which is how the two reports can be matched.
    raw.jaxis.which = 42;
    raw.jaxis.axis = 0;
    raw.jaxis.value = -32768;
    send(raw);
    w.step();
    EXPECT_TRUE(Input::isJoystickConnected(1));
    EXPECT_FLOAT_EQ(Input::getJoystickAxis(1, SDL_CONTROLLER_AXIS_TRIGGERRIGHT), 1.0f);
    // Would be -1 if the raw report had been taken as well.
    EXPECT_FLOAT_EQ(Input::getJoystickAxis(1, 0), 0.0f);
    // SDL numbers the controller's B button 1, hence Button1.
    EXPECT_TRUE(Input::getKeyDown(KeyCode::Joystick1Button1));

    SDL_Event rm{};
    rm.type = SDL_CONTROLLERDEVICEREMOVED;
    // The button is still down here. Removal has to release it, since no button-up event will
    // follow.
    rm.cdevice.which = 42;
    send(rm);
    w.step();
    EXPECT_FALSE(Input::isJoystickConnected(1));
    EXPECT_TRUE(Input::getKeyUp(KeyCode::Joystick1Button1));
}

TEST(Input, ActiveInputForCapture) {
    test::TestWorld w;
    auto& in = w.input();
    w.step();
    // The result tests as false when nothing is active, so callers can poll it frame after frame.
    EXPECT_FALSE(Input::activeInput());

    in.pressKey(KeyCode::LeftShift);
    w.step();
    in.pressKey(KeyCode::F);
    w.step();
    auto a = Input::activeInput();
    EXPECT_EQ(a.kind, ActiveInput::Kind::Key);
    EXPECT_EQ(a.key, KeyCode::F);  // the key pressed in this frame wins over one held longer
    w.step();
    // Both keys are only held now, and F has a lower code than LeftShift.
    EXPECT_EQ(Input::activeInput().key, KeyCode::F);  // then the lowest held code

    // Nothing pressed in this test is let go, so the checks from here on also show the ranking:
    // wheel and mouse buttons beat keys, joystick buttons beat mouse buttons, and joystick axes
    // beat joystick buttons.
    in.scroll({0, -1});
    w.step();
    a = Input::activeInput();
    EXPECT_EQ(a.kind, ActiveInput::Kind::MouseWheel);
    EXPECT_EQ(a.direction, -1);

    in.pressMouseButton(2);
    w.step();
    a = Input::activeInput();
    EXPECT_EQ(a.kind, ActiveInput::Kind::MouseButton);
    EXPECT_EQ(a.index, 2);
    EXPECT_EQ(a.key, KeyCode::Mouse2);

    int j = in.connectJoystick();
    in.pressJoystickButton(j, 7);
    w.step();
    a = Input::activeInput();
    EXPECT_EQ(a.kind, ActiveInput::Kind::JoystickButton);
    EXPECT_EQ(a.joystick, 1);
    EXPECT_EQ(a.index, 7);

    in.setJoystickAxis(j, 4, -0.4f);  // under the threshold
    w.step();
    EXPECT_EQ(Input::activeInput().kind, ActiveInput::Kind::JoystickButton);
    in.setJoystickAxis(j, 4, -0.9f);
    w.step();
    a = Input::activeInput();
    EXPECT_EQ(a.kind, ActiveInput::Kind::JoystickAxis);
    EXPECT_EQ(a.index, 4);
    EXPECT_EQ(a.direction, -1);
    // A stricter threshold than the default leaves -0.9 too weak, so the held button is reported
    // again.
    EXPECT_EQ(Input::activeInput(0.95f).kind, ActiveInput::Kind::JoystickButton);
}

TEST(Input, DeviceMotionAndTouchSupport) {
    test::TestWorld w;
    w.step();
    // Until a device reports something, acceleration is zero and touch counts as unsupported.
    EXPECT_EQ(Input::acceleration(), Vector3(0, 0, 0));
    EXPECT_FALSE(Input::touchSupported());
    w.input().setAcceleration({0.2f, -0.5f, 0});
    w.input().setTouchSupported(true);
    w.step();
    EXPECT_EQ(Input::acceleration(), Vector3(0.2f, -0.5f, 0));
    EXPECT_TRUE(Input::touchSupported());
}

// No TestWorld is made here, so the getters must answer with empty defaults instead of needing a
// running runtime.
TEST(Input, NothingWithoutAWorld) {
    EXPECT_FALSE(Input::getKey(KeyCode::A));
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_TRUE(Input::getJoystickNames().empty());
    Input::vibrate();  // no crash
}

TEST(KeyCodes, NamesRoundTrip) {
    int named = 0;
    for (int i = 0; i < kKeyCodeCount; ++i) {
        // Key codes have gaps, so a number must be checked before it is cast and named.
        if (!KeyCodes::isValid(i)) continue;
        ++named;
        auto k = static_cast<KeyCode>(i);
        auto back = KeyCodes::parse(KeyCodes::name(k));
        ASSERT_TRUE(back.has_value()) << i;
        // Getting the same code back shows that no two codes share a name.
        EXPECT_EQ(*back, k) << KeyCodes::name(k);
    }
    EXPECT_EQ(named, 324);  // 319 keys the game names, plus Percent, curly brackets, Pipe and Tilde
    EXPECT_EQ(KeyCodes::name(KeyCode::Joystick8Button19), "Joystick8Button19");
    EXPECT_EQ(KeyCodes::name(KeyCode::JoystickButton0), "JoystickButton0");
    EXPECT_EQ(KeyCodes::name(KeyCode::Alpha5), "Alpha5");
    // These are further names that parse() accepts for the Command keys.
    EXPECT_EQ(KeyCodes::parse("LeftApple"), KeyCode::LeftCommand);
    EXPECT_EQ(KeyCodes::parse("RightApple"), KeyCode::RightCommand);
    EXPECT_FALSE(KeyCodes::parse("a").has_value());  // names are case sensitive
    EXPECT_FALSE(KeyCodes::parse("Joystick9Button0").has_value());
    // Codes exist for joysticks 1 to 8, so a ninth gets None, not a code that belongs to something
    // else.
    EXPECT_EQ(KeyCodes::joystickButton(9, 0), KeyCode::None);
    EXPECT_EQ(KeyCodes::joystickButton(2, 5), KeyCode::Joystick2Button5);
    EXPECT_TRUE(KeyCodes::isKeyboard(KeyCode::Space));
    EXPECT_FALSE(KeyCodes::isKeyboard(KeyCode::Mouse0));
}

// Input reads go to the input system of the runtime running now: one world after another (the later
// one may be made where the earlier one was), each sees its own keys and none of the last one's.
TEST(Input, EachWorldReadsItsOwnInputSystem) {
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        test::TestWorld w;
        // B was still held when the previous round's world ended, so from the second round on this
        // catches state that outlives its world.
        EXPECT_FALSE(Input::getKey(KeyCode::B)) << "nothing left from the world before";
        w.input().pressKey(KeyCode::B);
        w.step();
        EXPECT_TRUE(Input::getKey(KeyCode::B));
    }
    EXPECT_FALSE(Input::getKey(KeyCode::B)) << "no world: no input";
}
