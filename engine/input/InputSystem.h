#pragma once
#include <bitset>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/input/Input.h"
#include "engine/input/InputEvent.h"

namespace engine {

// Holds the input state of the running engine and advances it at the start of every frame from the
// events queued since the last one (the window's native events and scripted ones alike).
// Queuing (post, handleNativeEvent, connectJoystick) is safe from any thread; the state is read on
// the frame thread.
class InputSystem final : public EngineSystem {
public:
    struct JoystickState {
        bool connected = false;
        std::string name;
        float axes[kJoystickAxes] = {};
        float rest[kJoystickAxes] = {};
        std::bitset<kJoystickButtons> held, down, up;
    };
    struct State {
        std::bitset<kKeyCodeCount> held, down, up;
        std::string inputString;
        Vector2 mousePosition, mouseDelta, scrollDelta;
        std::vector<Touch> touches;
        std::vector<std::int64_t> touchFingers;  // the device's finger id of each touch
        JoystickState joysticks[kMaxJoysticks];
        int anyButtonHolders[kJoystickButtons] = {};
        Vector3 acceleration;
        bool touchSupported = false;
    };
    struct RumbleCall {
        int joystick;  // 1..11
        float low, high, seconds;
    };

    InputSystem();
    ~InputSystem() override;
    int order() const override { return -1000; }
    void beginFrame() override;
    void shutdown() override;

    // The system of the running engine, or null when none exists yet (nothing has produced input).
    static InputSystem* find();
    // The system of the running engine, made when missing. Not from inside another system's frame hook.
    static InputSystem& get();

    void post(InputEvent e);
    // Decodes an SDL_Event.
    void handleNativeEvent(const void* sdlEvent);

    // Claims a joystick slot for a device that is not an SDL one (scripts); -1 when all are taken.
    int connectJoystick(std::string name);
    void disconnectJoystick(int slot);

    const State& state() const { return state_; }
    void setTouchSupportedOverride(int value) { touchOverride_ = value; }  // -1 none, 0, 1

    void vibrate();
    bool rumble(int joystick, float low, float high, float seconds);
    int vibrationCount() const { return vibrations_; }
    const std::vector<RumbleCall>& rumbleCalls() const { return rumbles_; }

    struct Devices;  // SDL side: slots and open device handles

private:
    void apply(const InputEvent& e, std::vector<InputEvent>& carry, std::vector<std::int64_t>& deferred);
    int touchIndex(std::int64_t finger) const;
    void pressKey(KeyCode k);
    void releaseKey(KeyCode k);

    State state_;
    std::vector<InputEvent> carry_;  // releases that follow a press of the same frame
    std::unique_ptr<Devices> devices_;
    std::mutex queueMutex_;
    std::vector<InputEvent> queue_;
    int touchOverride_ = -1;
    int vibrations_ = 0;
    std::vector<RumbleCall> rumbles_;
    bool sdlTried_ = false;
    bool sdlJoysticks_ = false;
};

}  // namespace engine
