/*
 * Turns SDL events and scripted input into one per-frame state. handleNativeEvent translates an
 * SDL event into InputEvents and post queues them; it leaves the readable state alone. beginFrame
 * clears what lasts a single frame, then applies carried-over events followed by the queued ones.
 * Releases that would hide a press of the same frame are carried into the next. Device handles,
 * slots and window sizes live in Devices under their own mutex, while the queue has another.
 */
#include "engine/input/InputSystem.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/PlatformEvents.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

namespace engine {

namespace {

KeyCode keyFromSdl(SDL_Keycode sym, SDL_Scancode sc) {
    if (sym >= 'a' && sym <= 'z') return static_cast<KeyCode>(sym);
    // SDL gives printable keys their ASCII code, so these values carry over directly where a
    // matching KeyCode exists.
    if (sym >= 32 && sym <= 127 && KeyCodes::isValid(sym)) return static_cast<KeyCode>(sym);
    switch (sym) {
        case SDLK_BACKSPACE: return KeyCode::Backspace;
        case SDLK_TAB: return KeyCode::Tab;
        case SDLK_CLEAR: return KeyCode::Clear;
        case SDLK_RETURN: return KeyCode::Return;
        case SDLK_PAUSE: return KeyCode::Pause;
        case SDLK_ESCAPE: return KeyCode::Escape;
        case SDLK_KP_0: return KeyCode::Keypad0;
        case SDLK_KP_1: return KeyCode::Keypad1;
        case SDLK_KP_2: return KeyCode::Keypad2;
        case SDLK_KP_3: return KeyCode::Keypad3;
        case SDLK_KP_4: return KeyCode::Keypad4;
        case SDLK_KP_5: return KeyCode::Keypad5;
        case SDLK_KP_6: return KeyCode::Keypad6;
        case SDLK_KP_7: return KeyCode::Keypad7;
        case SDLK_KP_8: return KeyCode::Keypad8;
        case SDLK_KP_9: return KeyCode::Keypad9;
        case SDLK_KP_PERIOD: return KeyCode::KeypadPeriod;
        case SDLK_KP_DIVIDE: return KeyCode::KeypadDivide;
        case SDLK_KP_MULTIPLY: return KeyCode::KeypadMultiply;
        case SDLK_KP_MINUS: return KeyCode::KeypadMinus;
        case SDLK_KP_PLUS: return KeyCode::KeypadPlus;
        case SDLK_KP_ENTER: return KeyCode::KeypadEnter;
        case SDLK_KP_EQUALS: return KeyCode::KeypadEquals;
        case SDLK_UP: return KeyCode::UpArrow;
        case SDLK_DOWN: return KeyCode::DownArrow;
        case SDLK_RIGHT: return KeyCode::RightArrow;
        case SDLK_LEFT: return KeyCode::LeftArrow;
        case SDLK_INSERT: return KeyCode::Insert;
        case SDLK_HOME: return KeyCode::Home;
        case SDLK_END: return KeyCode::End;
        case SDLK_PAGEUP: return KeyCode::PageUp;
        case SDLK_PAGEDOWN: return KeyCode::PageDown;
        case SDLK_F1: return KeyCode::F1;
        case SDLK_F2: return KeyCode::F2;
        case SDLK_F3: return KeyCode::F3;
        case SDLK_F4: return KeyCode::F4;
        case SDLK_F5: return KeyCode::F5;
        case SDLK_F6: return KeyCode::F6;
        case SDLK_F7: return KeyCode::F7;
        case SDLK_F8: return KeyCode::F8;
        case SDLK_F9: return KeyCode::F9;
        case SDLK_F10: return KeyCode::F10;
        case SDLK_F11: return KeyCode::F11;
        case SDLK_F12: return KeyCode::F12;
        case SDLK_F13: return KeyCode::F13;
        case SDLK_F14: return KeyCode::F14;
        case SDLK_F15: return KeyCode::F15;
        case SDLK_NUMLOCKCLEAR: return KeyCode::Numlock;
        case SDLK_CAPSLOCK: return KeyCode::CapsLock;
        case SDLK_SCROLLLOCK: return KeyCode::ScrollLock;
        case SDLK_RSHIFT: return KeyCode::RightShift;
        case SDLK_LSHIFT: return KeyCode::LeftShift;
        case SDLK_RCTRL: return KeyCode::RightControl;
        case SDLK_LCTRL: return KeyCode::LeftControl;
        case SDLK_RALT: return KeyCode::RightAlt;
        case SDLK_LALT: return KeyCode::LeftAlt;
        case SDLK_LGUI: return KeyCode::LeftWindows;
        case SDLK_RGUI: return KeyCode::RightWindows;
        case SDLK_MODE: return KeyCode::AltGr;
        case SDLK_HELP: return KeyCode::Help;
        case SDLK_PRINTSCREEN: return KeyCode::Print;
        case SDLK_SYSREQ: return KeyCode::SysReq;
        case SDLK_MENU:
        case SDLK_APPLICATION: return KeyCode::Menu;
        default: break;
    }
    // Layouts whose letter keys give other characters still report the physical key.
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return static_cast<KeyCode>('a' + (sc - SDL_SCANCODE_A));
    // SDL numbers the digit scancodes 1 to 9 and then 0, so 0 needs its own line. A key with
    // symbol 233 on scancode 2 gives '1' + 1, which is '2'.
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) return static_cast<KeyCode>('1' + (sc - SDL_SCANCODE_1));
    if (sc == SDL_SCANCODE_0) return KeyCode::Alpha0;
    return KeyCode::None;
}

// SDL counts left, middle, right from 1, whereas here right is 1 and middle is 2, so the numbers
// cannot simply be shifted. Extra buttons 6 and 7 become 5 and 6; anything else gives -1, which
// the caller drops.
int mouseButtonFromSdl(Uint8 b) {
    switch (b) {
        case SDL_BUTTON_LEFT: return 0;
        case SDL_BUTTON_RIGHT: return 1;
        case SDL_BUTTON_MIDDLE: return 2;
        case SDL_BUTTON_X1: return 3;
        case SDL_BUTTON_X2: return 4;
        default: return b >= 6 && b <= 7 ? b - 1 : -1;
    }
}

float axisValue(Sint16 v, bool trigger) {
    // The raw range is lopsided: -32768 / 32767 falls slightly below -1, and the clamp brings it
    // back.
    float f = static_cast<float>(v) / 32767.0f;
    return trigger ? std::clamp(f, 0.0f, 1.0f) : std::clamp(f, -1.0f, 1.0f);
}

// Both the static initializer below and the InputSystem constructor ask for the handler; the flag
// keeps it from being added twice, which would deliver each event twice.
std::once_flag gHandlerOnce;
void ensureNativeHandler() {
    std::call_once(gHandlerOnce, [] {
        PlatformEvents::addHandler([](const void* ev) {
            Runtime* rt = Runtime::currentOrNull();
            if (!rt || !ev) return;
            InputSystem* s = rt->findSystem<InputSystem>();
            // Outside a frame the system is created so that early events have a queue to wait in.
            // During a frame none is created here, and events are dropped until something else
            // makes the system.
            if (!s && !rt->inFrame()) s = &rt->system<InputSystem>();
            if (s) s->handleNativeEvent(ev);
        });
    });
}
// Registered when the input library is linked, so the window's first events already arrive.
[[maybe_unused]] const bool gRegistered = (ensureNativeHandler(), true);

}  // namespace

// The mutex covers the slots and the window sizes. The member functions do not lock, so callers
// hold it. It is released before post takes the queue mutex, so the two are never held together
// and cannot deadlock.
struct InputSystem::Devices {
    // A scripted joystick uses a slot with both handles null and instance -1. For a game
    // controller, the joystick pointer belongs to the controller handle.
    struct Slot {
        bool used = false;
        std::string name;
        SDL_JoystickID instance = -1;
        SDL_GameController* controller = nullptr;
        SDL_Joystick* joystick = nullptr;
        bool isController = false;
    };
    std::mutex mutex;
    Slot slots[kMaxJoysticks];
    // Window size in screen units and in pixels, for turning event coordinates into pixels.
    int windowW = 0, windowH = 0, pixelW = 0, pixelH = 0;

    int freeSlot() const {
        for (int i = 0; i < kMaxJoysticks; ++i)
            if (!slots[i].used) return i;
        return -1;
    }
    int slotOf(SDL_JoystickID id) const {
        for (int i = 0; i < kMaxJoysticks; ++i)
            if (slots[i].used && slots[i].instance == id) return i;
        return -1;
    }
    void close(Slot& s) {
        // Closing a controller also closes the joystick inside it, so exactly one of the two may
        // be closed. Resetting the slot makes it free again.
        if (s.controller) SDL_GameControllerClose(s.controller);
        else if (s.joystick) SDL_JoystickClose(s.joystick);
        s = Slot{};
    }
    void measure(Uint32 windowId) {
        SDL_Window* w = windowId ? SDL_GetWindowFromID(windowId) : nullptr;
        // When the window cannot be found, the sizes known so far stay.
        if (!w) return;
        SDL_GetWindowSize(w, &windowW, &windowH);
        pixelW = windowW;
        pixelH = windowH;
        // An OpenGL drawable can have more pixels than the window has screen units, as on
        // high-density displays.
        if (SDL_GetWindowFlags(w) & SDL_WINDOW_OPENGL) SDL_GL_GetDrawableSize(w, &pixelW, &pixelH);
    }
    // Window coordinates (origin top left) to pixels with the origin at the bottom left.
    Vector2 toPixels(float x, float y) const {
        // With an 800x600 window of 1600x1200 pixels, (100, 50) becomes (200, 1200 - 100) = (200,
        // 1100). Before any size is known the scale is 1, which avoids a division by zero.
        float sx = windowW > 0 ? static_cast<float>(pixelW) / static_cast<float>(windowW) : 1.0f;
        float sy = windowH > 0 ? static_cast<float>(pixelH) / static_cast<float>(windowH) : 1.0f;
        return {x * sx, static_cast<float>(pixelH) - y * sy};
    }
};

namespace {
// Input is read many times a frame, and the runtime's table of systems is a hash lookup: find()
// keeps its last answer per thread while this count, which grows whenever an input system is made
// or destroyed, says it still holds (a later runtime may sit where an earlier one was).
std::atomic<std::uint64_t> gInputSystemChanges{1};
}  // namespace

InputSystem::InputSystem() : devices_(std::make_unique<Devices>()) {
    ensureNativeHandler();
    gInputSystemChanges.fetch_add(1, std::memory_order_acq_rel);
}

// The count grows here so that find() on other threads drops its cached pointer to this system.
InputSystem::~InputSystem() {
    shutdown();
    gInputSystemChanges.fetch_add(1, std::memory_order_acq_rel);
}

// Can be called more than once: closed slots are marked free and the subsystem flag is cleared, so
// a second call, such as the one from the destructor, finds nothing to do.
void InputSystem::shutdown() {
    if (!devices_) return;
    std::lock_guard lock(devices_->mutex);
    for (auto& s : devices_->slots)
        if (s.used) devices_->close(s);
    // Handles are closed before the subsystem goes down, and it is quit only if this object
    // started it, because SDL counts starts and quits.
    if (sdlJoysticks_) {
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        sdlJoysticks_ = false;
    }
}

InputSystem* InputSystem::find() {
    thread_local const Runtime* cachedRuntime = nullptr;
    thread_local InputSystem* cachedSystem = nullptr;
    thread_local std::uint64_t cachedChanges = 0;
    Runtime* rt = Runtime::currentOrNull();
    // Read before the lookup: if a system is made or destroyed in between, the stored count is
    // already old and the next call looks again.
    const std::uint64_t changes = gInputSystemChanges.load(std::memory_order_acquire);
    // A runtime without one yet is asked again each time: the system is made on first use.
    if (!cachedSystem || rt != cachedRuntime || changes != cachedChanges) {
        cachedSystem = rt ? rt->findSystem<InputSystem>() : nullptr;
        cachedRuntime = rt;
        cachedChanges = changes;
    }
    return cachedSystem;
}

// Unlike find(), this needs a current runtime and creates the system if it has none yet.
InputSystem& InputSystem::get() { return Runtime::current().system<InputSystem>(); }

// Events wait here until the next beginFrame, so the state does not change in the middle of a
// frame.
void InputSystem::post(InputEvent e) {
    std::lock_guard lock(queueMutex_);
    queue_.push_back(std::move(e));
}

// Reserves a slot for a scripted joystick and returns it counted from 0, or -1 when all are taken;
// Input calls the same joystick slot + 1. The slot is taken at once, but the joystick reads as
// connected from the next frame on.
int InputSystem::connectJoystick(std::string name) {
    int slot;
    {
        std::lock_guard lock(devices_->mutex);
        slot = devices_->freeSlot();
        if (slot < 0) return -1;
        devices_->slots[slot].used = true;
        devices_->slots[slot].name = name;
    }
    InputEvent e;
    e.type = InputEvent::Type::JoystickConnect;
    e.slot = slot;
    e.text = std::move(name);
    post(std::move(e));
    return slot;
}

void InputSystem::disconnectJoystick(int slot) {
    if (slot < 0 || slot >= kMaxJoysticks) return;
    {
        std::lock_guard lock(devices_->mutex);
        if (!devices_->slots[slot].used) return;
        // The slot is free from here on, though readers see the joystick until the event is
        // applied. Queue order keeps a later connect on the same slot behind this disconnect.
        devices_->close(devices_->slots[slot]);
    }
    InputEvent e;
    e.type = InputEvent::Type::JoystickDisconnect;
    e.slot = slot;
    post(e);
}

void InputSystem::handleNativeEvent(const void* native) {
    const SDL_Event& ev = *static_cast<const SDL_Event*>(native);
    using T = InputEvent::Type;
    auto postKey = [&](T type, KeyCode k) {
        InputEvent e;
        e.type = type;
        e.key = k;
        post(e);
    };
    switch (ev.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            KeyCode k = keyFromSdl(ev.key.keysym.sym, ev.key.keysym.scancode);
            bool down = ev.type == SDL_KEYDOWN;
            // Repeats keep editing text but are no new presses.
            if (down && (k == KeyCode::Backspace || k == KeyCode::Return || k == KeyCode::KeypadEnter)) {
                // SDL sends no text event for these keys, so their characters are made here and
                // reach inputString along with typed text.
                InputEvent t = InputEvent::of(T::Text);
                t.text = k == KeyCode::Backspace ? "\b" : "\n";
                post(t);
            }
            // Comes after the text above, so a held Backspace keeps deleting while its key goes
            // down once.
            if (k == KeyCode::None || (down && ev.key.repeat)) return;
            postKey(down ? T::KeyDown : T::KeyUp, k);
            return;
        }
        case SDL_TEXTINPUT: {
            InputEvent t = InputEvent::of(T::Text);
            t.text = ev.text.text;
            post(t);
            return;
        }
        case SDL_MOUSEMOTION: {
            if (ev.motion.which == SDL_TOUCH_MOUSEID) return;  // touches arrive as touches
            InputEvent e;
            Vector2 rel;
            {
                std::lock_guard lock(devices_->mutex);
                // Measures on demand when no window event has supplied a size yet; without a
                // height the y flip would be wrong.
                if (devices_->pixelH == 0) devices_->measure(ev.motion.windowID);
                e.vector = devices_->toPixels(static_cast<float>(ev.motion.x), static_cast<float>(ev.motion.y));
                Vector2 origin = devices_->toPixels(0.0f, 0.0f);
                // toPixels is meant for positions, so subtracting the converted origin leaves the
                // scaled movement with y flipped. At 800x600 and scale 1, a motion of (3, 5) gives
                // (3, 595) - (0, 600) = (3, -5).
                rel = devices_->toPixels(static_cast<float>(ev.motion.xrel), static_cast<float>(ev.motion.yrel)) - origin;
            }
            // Position and movement travel as two events. This one keeps value 0, so apply sets
            // the position without adding a delta, and the movement still counts when the cursor
            // itself stands still, as in SDL's relative mode.
            e.type = T::MouseMove;
            post(e);
            InputEvent r = InputEvent::of(T::MouseMoveBy);
            r.vector = rel;
            post(r);
            return;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (ev.button.which == SDL_TOUCH_MOUSEID) return;
            int b = mouseButtonFromSdl(ev.button.button);
            if (b < 0 || b >= kMouseButtonCount) return;
            postKey(ev.type == SDL_MOUSEBUTTONDOWN ? T::KeyDown : T::KeyUp, KeyCodes::mouseButton(b));
            return;
        }
        case SDL_MOUSEWHEEL: {
            if (ev.wheel.which == SDL_TOUCH_MOUSEID) return;
            InputEvent e = InputEvent::of(T::MouseWheel);
            // SDL reports natural scrolling with inverted signs; undoing that gives the wheel one
            // meaning for all settings.
            float flip = ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            e.vector = Vector2(ev.wheel.preciseX, ev.wheel.preciseY) * flip;
            post(e);
            return;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            InputEvent e;
            e.type = ev.type == SDL_FINGERDOWN ? T::TouchBegin : ev.type == SDL_FINGERUP ? T::TouchEnd : T::TouchMove;
            e.finger = static_cast<std::int64_t>(ev.tfinger.fingerId);
            // A nonzero value tells apply that the event carries a position, which matters when
            // the finger lifts.
            e.value = 1.0f;
            {
                std::lock_guard lock(devices_->mutex);
                if (devices_->pixelH == 0) devices_->measure(ev.tfinger.windowID);
                // SDL gives touch positions as fractions of the window from the top left: y = 0.25
                // in 600 pixels becomes 0.75 * 600 = 450 from the bottom.
                e.vector = Vector2(ev.tfinger.x * static_cast<float>(devices_->pixelW),
                                   (1.0f - ev.tfinger.y) * static_cast<float>(devices_->pixelH));
            }
            post(e);
            return;
        }
        case SDL_WINDOWEVENT: {
            switch (ev.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESIZED: {
                    std::lock_guard lock(devices_->mutex);
                    // The size from the event serves as a fallback; measure replaces it with the
                    // real pixel size if the window is found.
                    devices_->windowW = devices_->pixelW = ev.window.data1;
                    devices_->windowH = devices_->pixelH = ev.window.data2;
                    devices_->measure(ev.window.windowID);
                    return;
                }
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_EXPOSED: {
                    std::lock_guard lock(devices_->mutex);
                    devices_->measure(ev.window.windowID);
                    return;
                }
                case SDL_WINDOWEVENT_FOCUS_LOST: {
                    // Keys released while another window has focus never reach us.
                    InputEvent e = InputEvent::of(T::ReleaseAll);
                    post(e);
                    return;
                }
                default: return;
            }
        }
        case SDL_JOYDEVICEADDED: {
            // In an added event this is a device index, which shifts as devices come and go. The
            // instance id read after opening stays with the device and is what later events carry.
            int index = ev.jdevice.which;
            SDL_GameController* gc = nullptr;
            SDL_Joystick* js = nullptr;
            if (SDL_IsGameController(index)) {
                gc = SDL_GameControllerOpen(index);
                js = gc ? SDL_GameControllerGetJoystick(gc) : nullptr;
            } else {
                js = SDL_JoystickOpen(index);
            }
            if (!js) {
                Log::warning("Could not open joystick ", index, ": ", SDL_GetError());
                return;
            }
            SDL_JoystickID id = SDL_JoystickInstanceID(js);
            int slot;
            std::string name;
            {
                std::lock_guard lock(devices_->mutex);
                // A known device skips the search for a slot. Either way the handle just opened is
                // closed again, which balances SDL's count of opens, and the warning is kept for
                // the case where the slots ran out.
                if (devices_->slotOf(id) >= 0 || (slot = devices_->freeSlot()) < 0) {
                    if (gc) SDL_GameControllerClose(gc);
                    else SDL_JoystickClose(js);
                    if (devices_->slotOf(id) < 0) Log::warning("No free joystick slot for device ", index);
                    return;
                }
                auto& s = devices_->slots[slot];
                const char* n = gc ? SDL_GameControllerName(gc) : SDL_JoystickName(js);
                s = {true, n ? n : "Joystick", id, gc, js, gc != nullptr};
                name = s.name;
            }
            Log::info("Joystick ", slot + 1, " connected: ", name);
            InputEvent c = InputEvent::of(T::JoystickConnect);
            c.slot = slot;
            c.text = name;
            post(c);
            // Axes report their resting values (a trigger may rest at -1) so capture ignores them.
            int axes = gc ? SDL_CONTROLLER_AXIS_MAX : SDL_JoystickNumAxes(js);
            // These follow the connect event because applying that one resets the joystick's
            // state, including its resting values.
            for (int a = 0; a < std::min(axes, kJoystickAxes); ++a) {
                InputEvent e = InputEvent::of(T::JoystickAxis);
                e.slot = slot;
                e.index = a;
                bool trigger = gc && (a == SDL_CONTROLLER_AXIS_TRIGGERLEFT || a == SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
                e.value = axisValue(gc ? SDL_GameControllerGetAxis(gc, static_cast<SDL_GameControllerAxis>(a))
                                       : SDL_JoystickGetAxis(js, a),
                                    trigger);
                e.finger = 1;  // a resting value
                post(e);
            }
            return;
        }
        case SDL_JOYDEVICEREMOVED:
        case SDL_CONTROLLERDEVICEREMOVED: {
            int slot;
            {
                std::lock_guard lock(devices_->mutex);
                slot = devices_->slotOf(ev.jdevice.which);
                // A controller can report its removal both as joystick and as controller. The
                // first event frees the slot, and the second finds no match and ends here.
                if (slot < 0) return;
                devices_->close(devices_->slots[slot]);
            }
            Log::info("Joystick ", slot + 1, " disconnected");
            InputEvent e = InputEvent::of(T::JoystickDisconnect);
            e.slot = slot;
            post(e);
            return;
        }
        case SDL_JOYAXISMOTION:
        case SDL_JOYBUTTONDOWN:
        case SDL_JOYBUTTONUP:
        case SDL_CONTROLLERAXISMOTION:
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            // SDL numbers its controller events above the joystick events, so among the cases
            // listed here one comparison separates the two.
            bool controllerEvent = ev.type >= SDL_CONTROLLERAXISMOTION;
            SDL_JoystickID id = ev.type == SDL_JOYAXISMOTION          ? ev.jaxis.which
                                : ev.type == SDL_CONTROLLERAXISMOTION ? ev.caxis.which
                                : controllerEvent                     ? ev.cbutton.which
                                                                      : ev.jbutton.which;
            int slot;
            bool connectNow = false;
            {
                std::lock_guard lock(devices_->mutex);
                slot = devices_->slotOf(id);
                if (slot < 0) {
                    // A device whose arrival we missed takes a slot on its first report.
                    slot = devices_->freeSlot();
                    if (slot < 0) return;
                    // No handle is opened for such a device, and the kind of this first report
                    // decides which kind is accepted from then on.
                    devices_->slots[slot] = {true, "Joystick", id, nullptr, nullptr, controllerEvent};
                    connectNow = true;
                } else if (devices_->slots[slot].isController != controllerEvent) {
                    return;  // an opened controller also reports raw joystick events: read one kind only
                }
            }
            if (connectNow) {
                InputEvent c = InputEvent::of(T::JoystickConnect);
                c.slot = slot;
                c.text = "Joystick";
                post(c);
            }
            InputEvent e;
            e.slot = slot;
            if (ev.type == SDL_JOYAXISMOTION || ev.type == SDL_CONTROLLERAXISMOTION) {
                e.type = T::JoystickAxis;
                e.index = controllerEvent ? ev.caxis.axis : ev.jaxis.axis;
                bool trigger = controllerEvent && (e.index == SDL_CONTROLLER_AXIS_TRIGGERLEFT ||
                                                   e.index == SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
                e.value = axisValue(controllerEvent ? ev.caxis.value : ev.jaxis.value, trigger);
            } else {
                bool down = ev.type == SDL_JOYBUTTONDOWN || ev.type == SDL_CONTROLLERBUTTONDOWN;
                e.type = down ? T::JoystickButtonDown : T::JoystickButtonUp;
                e.index = controllerEvent ? ev.cbutton.button : ev.jbutton.button;
            }
            // Drops axes and buttons beyond the fixed arrays of the state.
            if (e.index < 0 || e.index >= (e.type == T::JoystickAxis ? kJoystickAxes : kJoystickButtons)) return;
            post(e);
            return;
        }
        default: return;
    }
}

// touches and touchFingers run in parallel: entry i of both is the same finger, so they must grow
// and shrink together. Returns -1 for an unknown finger.
int InputSystem::touchIndex(std::int64_t finger) const {
    for (size_t i = 0; i < state_.touchFingers.size(); ++i)
        if (state_.touchFingers[i] == finger) return static_cast<int>(i);
    return -1;
}

// A key already held is left alone, so the down bit marks a real change from up to down.
void InputSystem::pressKey(KeyCode k) {
    auto i = static_cast<size_t>(k);
    if (i == 0 || i >= kKeyCodeCount || state_.held[i]) return;
    state_.held[i] = true;
    state_.down[i] = true;
}

// The mirror of pressKey: a key that is not held gives no up bit, so stray releases have no
// effect.
void InputSystem::releaseKey(KeyCode k) {
    auto i = static_cast<size_t>(k);
    if (i == 0 || i >= kKeyCodeCount || !state_.held[i]) return;
    state_.held[i] = false;
    state_.up[i] = true;
}

void InputSystem::beginFrame() {
    if (!sdlTried_ && SDL_WasInit(SDL_INIT_VIDEO)) {
        // With a window the joysticks come along; without one we never touch the devices.
        sdlTried_ = true;
        // Tried once, whatever the result, so a failure is logged once and not in each frame.
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) sdlJoysticks_ = true;
        else Log::warning("Joysticks are not available: ", SDL_GetError());
    }
    // Only the edges and the per-frame sums are cleared; held keys, the mouse position and axis
    // values carry on until an event changes them.
    state_.down.reset();
    state_.up.reset();
    state_.inputString.clear();
    state_.mouseDelta = {};
    state_.scrollDelta = {};
    for (auto& j : state_.joysticks) {
        j.down.reset();
        j.up.reset();
    }
    // Lifted fingers stay readable for the frame in which they ended and are removed at the start
    // of the next. Going backwards keeps erase from shifting entries still to be visited.
    for (size_t i = state_.touches.size(); i-- > 0;) {
        auto ph = state_.touches[i].phase;
        if (ph == TouchPhase::Ended || ph == TouchPhase::Canceled) {
            state_.touches.erase(state_.touches.begin() + static_cast<long>(i));
            state_.touchFingers.erase(state_.touchFingers.begin() + static_cast<long>(i));
        }
    }
    float dt = Time::unscaledDeltaTime();
    for (auto& t : state_.touches) {
        // The baseline for fingers still down; a move event applied below turns it into Moved.
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
        t.deltaTime = dt;
    }

    // Carried events are older than the queued ones and go first, or a delayed release could land
    // after a newer press.
    std::vector<InputEvent> events = std::move(carry_);
    carry_.clear();
    {
        std::lock_guard lock(queueMutex_);
        // The events are moved out under the lock and applied after it is released, so posting
        // threads wait only briefly.
        events.insert(events.end(), std::make_move_iterator(queue_.begin()), std::make_move_iterator(queue_.end()));
        queue_.clear();
    }
    std::vector<InputEvent> carry;
    // Lists the keys, buttons and fingers that already have a delayed event in this frame. It
    // starts empty each frame, so carried events get a fresh chance.
    std::vector<std::int64_t> deferred;
    for (const auto& e : events) apply(e, carry, deferred);
    carry_ = std::move(carry);

    // A negative override means ask SDL; otherwise 1 reports touch support and any other value
    // denies it.
    state_.touchSupported = touchOverride_ >= 0 ? touchOverride_ == 1
                                                : (SDL_WasInit(SDL_INIT_VIDEO) && SDL_GetNumTouchDevices() > 0);
}

void InputSystem::apply(const InputEvent& e, std::vector<InputEvent>& carry, std::vector<std::int64_t>& deferred) {
    using T = InputEvent::Type;
    // A release that follows a press in the same frame waits a frame, and so does everything after it
    // on the same key, so that every press is held for at least one frame.
    auto deferKey = [&](std::int64_t id) {
        if (std::find(deferred.begin(), deferred.end(), id) != deferred.end()) return true;
        return false;
    };
    // Holds back the current event and marks its id, so that later events with that id are carried
    // too and keep their order.
    auto defer = [&](std::int64_t id) {
        deferred.push_back(id);
        carry.push_back(e);
    };
    const std::int64_t keyId = static_cast<std::int64_t>(e.key);
    // One list serves three kinds of id, so buttons and fingers are offset by high bits. Button 5
    // in slot 2 becomes 2^40 + 205; the factor 100 keeps slots apart for button numbers below 100.
    const std::int64_t buttonId = (1ll << 40) + e.slot * 100 + e.index;
    const std::int64_t fingerId = (1ll << 41) ^ e.finger;
    switch (e.type) {
        case T::KeyDown:
            if (deferKey(keyId)) return carry.push_back(e);
            pressKey(e.key);
            return;
        case T::KeyUp: {
            if (deferKey(keyId)) return carry.push_back(e);
            auto i = static_cast<size_t>(e.key);
            // For down, up, down in one frame, the first press applies and the other two are
            // carried. In the next frame the key goes up and down again, so both presses are seen.
            if (i < kKeyCodeCount && state_.down[i]) return defer(keyId);
            releaseKey(e.key);
            return;
        }
        case T::Text: state_.inputString += e.text; return;
        case T::MouseMove:
            // A position with a nonzero value also counts as movement, measured from the last
            // known position; native events leave it at 0 and send MouseMoveBy.
            if (e.value != 0.0f) state_.mouseDelta += e.vector - state_.mousePosition;
            state_.mousePosition = e.vector;
            return;
        case T::MouseMoveBy: state_.mouseDelta += e.vector; return;
        case T::MouseWheel: state_.scrollDelta += e.vector; return;
        case T::TouchBegin: {
            if (deferKey(fingerId)) return carry.push_back(e);
            int i = touchIndex(e.finger);
            if (i >= 0 && state_.touches[static_cast<size_t>(i)].phase != TouchPhase::Ended &&
                state_.touches[static_cast<size_t>(i)].phase != TouchPhase::Canceled) {
                // A begin for a finger that is already down is treated as a move, so a finger does
                // not get two entries.
                InputEvent m = e;
                m.type = T::TouchMove;
                return apply(m, carry, deferred);
            }
            // The lifted entry stays until the next beginFrame, so starting now would leave two
            // entries with the same finger in the list.
            if (i >= 0) return defer(fingerId);  // the same finger lifted in this frame: next frame
            int id = 0;
            // Finds the smallest free id. With 0 and 2 in use, 0 is taken, 1 is not, and the break
            // leaves id at 1 before the increment.
            for (bool taken = true; taken; ++id) {
                taken = false;
                for (auto& t : state_.touches) taken = taken || t.fingerId == id;
                if (!taken) break;
            }
            Touch t;
            t.fingerId = id;
            t.position = e.vector;
            t.deltaTime = Time::unscaledDeltaTime();
            t.phase = TouchPhase::Began;
            state_.touches.push_back(t);
            state_.touchFingers.push_back(e.finger);
            return;
        }
        case T::TouchMove: {
            if (deferKey(fingerId)) return carry.push_back(e);
            int i = touchIndex(e.finger);
            if (i < 0) return;
            Touch& t = state_.touches[static_cast<size_t>(i)];
            if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) return;
            // Several moves in a frame add up: from x = 10 to 14 and then 20 gives 4 + 6 = 10.
            t.deltaPosition += e.vector - t.position;
            t.position = e.vector;
            // A touch that began in this frame keeps Began even if it moves, so the start is not
            // lost.
            if (t.phase == TouchPhase::Stationary) t.phase = TouchPhase::Moved;
            return;
        }
        case T::TouchEnd:
        case T::TouchCancel: {
            if (deferKey(fingerId)) return carry.push_back(e);
            int i = touchIndex(e.finger);
            if (i < 0) return;
            Touch& t = state_.touches[static_cast<size_t>(i)];
            if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) return;
            // A tap shorter than a frame shows Began now and Ended in the next frame.
            if (t.phase == TouchPhase::Began) return defer(fingerId);
            // The last stretch of movement is added in the frame in which the touch ends; a lift
            // without a position keeps the previous one.
            if (e.type == T::TouchEnd && e.value != 0.0f) {  // the lift carries a position
                t.deltaPosition += e.vector - t.position;
                t.position = e.vector;
            }
            t.phase = e.type == T::TouchEnd ? TouchPhase::Ended : TouchPhase::Canceled;
            return;
        }
        case T::JoystickConnect: {
            if (e.slot < 0 || e.slot >= kMaxJoysticks) return;
            auto& j = state_.joysticks[e.slot];
            // A fresh state keeps axes, resting values and buttons of the slot's previous device
            // from leaking into the new one.
            j = JoystickState{};
            j.connected = true;
            j.name = e.text;
            return;
        }
        case T::JoystickDisconnect: {
            if (e.slot < 0 || e.slot >= kMaxJoysticks) return;
            auto& j = state_.joysticks[e.slot];
            for (int b = 0; b < kJoystickButtons; ++b)
                if (j.held[static_cast<size_t>(b)]) {
                    InputEvent up = e;
                    up.type = T::JoystickButtonUp;
                    up.index = b;
                    // Going through apply gives these releases the usual treatment: up bits, key
                    // codes and the shared count are updated. A button pressed in this same frame
                    // is released in the next, although the joystick already reads as
                    // disconnected.
                    apply(up, carry, deferred);
                }
            j.connected = false;
            std::fill(std::begin(j.axes), std::end(j.axes), 0.0f);
            return;
        }
        case T::JoystickAxis: {
            if (e.slot < 0 || e.slot >= kMaxJoysticks || e.index < 0 || e.index >= kJoystickAxes) return;
            auto& j = state_.joysticks[e.slot];
            j.axes[e.index] = e.value;
            // For axis events the finger field serves as a flag: 1 marks the value as the resting
            // position that activeInput measures from.
            if (e.finger == 1) j.rest[e.index] = e.value;
            return;
        }
        case T::JoystickButtonDown:
        case T::JoystickButtonUp: {
            if (e.slot < 0 || e.slot >= kMaxJoysticks || e.index < 0 || e.index >= kJoystickButtons) return;
            if (deferKey(buttonId)) return carry.push_back(e);
            auto& j = state_.joysticks[e.slot];
            auto b = static_cast<size_t>(e.index);
            // The button also drives key codes: one for this joystick, counted from 1 and possibly
            // None, and one shared by all joysticks.
            KeyCode own = KeyCodes::joystickButton(e.slot + 1, e.index);
            KeyCode any = KeyCodes::joystickButton(0, e.index);
            if (e.type == T::JoystickButtonDown) {
                if (j.held[b]) return;
                j.held[b] = true;
                j.down[b] = true;
                if (own != KeyCode::None) pressKey(own);
                // The shared key goes down with the first holder and up with the last. If two
                // joysticks hold button 0 and one lets go, the count falls from 2 to 1 and the key
                // stays held.
                if (state_.anyButtonHolders[b]++ == 0) pressKey(any);
            } else {
                if (!j.held[b]) return;
                // Tested before anything changes, so a delayed release leaves the button, its key
                // codes and the count as they were.
                if (j.down[b]) return defer(buttonId);
                j.held[b] = false;
                j.up[b] = true;
                if (own != KeyCode::None) releaseKey(own);
                if (--state_.anyButtonHolders[b] == 0) releaseKey(any);
            }
            return;
        }
        case T::Acceleration: state_.acceleration = e.vector3; return;
        case T::ReleaseAll: {
            for (size_t i = 1; i < kKeyCodeCount; ++i) {
                // Joystick keys mirror the buttons' own held bits and the shared count; releasing
                // them here would put the three out of step.
                if (!state_.held[i] || KeyCodes::isJoystick(static_cast<KeyCode>(i))) continue;
                InputEvent up = InputEvent::of(T::KeyUp);
                up.key = static_cast<KeyCode>(i);
                // Using a normal KeyUp means that a key pressed in this same frame is still held
                // until the next one.
                apply(up, carry, deferred);
            }
            return;
        }
    }
}

void InputSystem::vibrate() {
    ++vibrations_;
    for (int j = 1; j <= kMaxJoysticks; ++j)
        if (state_.joysticks[j - 1].connected) rumble(j, 0.6f, 0.6f, 0.25f);
}

// Acts on joysticks that the frame state shows as connected, so one just plugged in is refused
// until its connect event has been applied.
bool InputSystem::rumble(int joystick, float low, float high, float seconds) {
    if (joystick < 1 || joystick > kMaxJoysticks || !state_.joysticks[joystick - 1].connected) return false;
    low = std::clamp(low, 0.0f, 1.0f);
    high = std::clamp(high, 0.0f, 1.0f);
    seconds = std::clamp(seconds, 0.0f, 10.0f);
    // Recorded with the clamped values and before the device is asked, so the record holds
    // requests that the hardware then refuses.
    rumbles_.push_back({joystick, low, high, seconds});
    // Held through the SDL call so that the handle cannot be closed by a removal while it is in
    // use.
    std::lock_guard lock(devices_->mutex);
    auto& s = devices_->slots[joystick - 1];
    // SDL expects 16-bit strengths and milliseconds: 0.6 becomes 39321 and 0.25 seconds becomes
    // 250. The clamps above keep the casts in range.
    auto lo = static_cast<Uint16>(low * 65535.0f), hi = static_cast<Uint16>(high * 65535.0f);
    auto ms = static_cast<Uint32>(seconds * 1000.0f);
    if (s.controller) return SDL_GameControllerRumble(s.controller, lo, hi, ms) == 0;
    if (s.joystick) return SDL_JoystickRumble(s.joystick, lo, hi, ms) == 0;
    return true;  // a scripted joystick: recorded only
}

}  // namespace engine
