/*
 * Links the player's controls to the drive model, with the object state store as the meeting
 * point: toggles write states there, and the frame and physics steps read them back. Each frame
 * update handles the buttons first and then derives lamps, texts and indicator cancelling, so a
 * press shows in the same frame. Each physics step reads the pedals and steering, burns fuel and
 * passes the result to the controller. seated_ decides whether the driver's controls count, and
 * entering and leaving change it together with actual and the input shown.
 */
#include "vehicles/unit/DrivableVehicle.h"

#include <charconv>
#include <cmath>

#include "core/input/InputManager.h"
#include "core/persistence/ObjectStateStore.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/resources/Resources.h"
#include "vehicles/unit/GearShifter.h"
#include "vehicles/unit/SimpleVehicleController.h"
#include "vehicles/unit/VehicleHost.h"
#include "career/PlaceTrigger.h"
#include "core/runtime/HostRegistry.h"
#include "core/tutorial/TutorialHost.h"
#include "engine/input/Input.h"

using namespace engine;

namespace {

// The buttons the driver works, in the order they are handled each frame.
enum class Action {
    Camera, GearDown, GearUp, GearType, Detach, GearReverse, Submit, HandBrake, Light, LeftArrow, RightArrow,
    Emergency, Windshield, Door, StartEngine, SuspendAxis, CruiseControl
};
// handleButtons walks this table, so its order decides what happens when buttons coincide: Submit
// stands before HandBrake, so leaving the seat drops a handbrake press of the same frame, while
// Detach still takes effect.
constexpr std::pair<const char*, Action> kButtons[] = {
    {"Camera", Action::Camera},           {"GearDown", Action::GearDown},       {"GearUp", Action::GearUp},
    {"GearType", Action::GearType},       {"Detach", Action::Detach},           {"GearReverse", Action::GearReverse},
    {"Submit", Action::Submit},           {"HandBrake", Action::HandBrake},     {"Light", Action::Light},
    {"LeftArrowLight", Action::LeftArrow}, {"RightArrowLight", Action::RightArrow}, {"Emergency", Action::Emergency},
    {"Windshield", Action::Windshield},   {"Door", Action::Door},               {"StartEngine", Action::StartEngine},
    {"SuspendAxis", Action::SuspendAxis}, {"CruiseControl", Action::CruiseControl},
};

}  // namespace

// Leaves out doorTrigger, lastSteer and seated_: a copy has no driver and gets its own door
// trigger in start.
DrivableVehicle::DrivableVehicle(const DrivableVehicle& other)
    : Cloneable<DrivableVehicle, VehicleUnit>(other),
      cameras(other.cameras),
      exitPos(other.exitPos),
      doorPos(other.doorPos),
      hornSound(other.hornSound),
      maxFuel(other.maxFuel),
      fuelRPMConsumption(other.fuelRPMConsumption),
      fuelThrustConsumption(other.fuelThrustConsumption),
      cameraIndex(other.cameraIndex) {}

void DrivableVehicle::start() {
    VehicleUnit::start();
    // If the prefab does not load, doorTrigger stays null and runDoorArea does nothing.
    if (const GameObject* area = Resources::load<GameObject>("Areas/PlayerTrigger")) {
        GameObject* trigger = instantiate(area, transform());
        doorTrigger = trigger;
        PlaceTrigger::appendHighlightName(trigger, "Vehicle");
        // The door is preferred and the exit point is the fallback; with neither, the trigger
        // stays where instantiation put it.
        if (Transform* at = doorPos ? doorPos.get() : exitPos.get())
            trigger->transform()->setPositionAndRotation(at->position(), at->rotation());
        // Stays off until runDoorArea finds that the tutorial wants it.
        trigger->setActive(false);
    }
    if (ObjectStateStore* st = s.get()) st->setBool("handbrake", true);
}

void DrivableVehicle::onDestroy() {
    // actual is shared by all vehicles, so it is cleared only when it points here; left alone, it
    // would outlive the object.
    if (actual == this) actual = nullptr;
    VehicleUnit::onDestroy();
}

bool DrivableVehicle::engineRunning() const {
    SimpleVehicleController* c = controller.get();
    return c && c->isOn;
}

// --- seat and cameras --------------------------------------------------------------------------------

void DrivableVehicle::enterAsPlayer() {
    setCamera(0);
    VehicleHost& services = host<VehicleHost>();
    services.disablePlayer();
    seated_ = true;
    actual = this;
    services.showVehicleInput();
}

void DrivableVehicle::exitVehicle() {
    VehicleHost& services = host<VehicleHost>();
    services.enablePlayer();
    // Without an exit point the player is put at the vehicle's own transform.
    services.teleportPlayer(exitPos.get() ? exitPos.get() : transform(), Vector3::zero());
    seated_ = false;
    if (actual == this) actual = nullptr;
    services.showPlayerInput();
}

void DrivableVehicle::setCamera(int index) {
    // The index is kept even when there is no rig for it, so the camera button goes on alternating
    // between 1 and 0.
    cameraIndex = index;
    if (index < 0 || index >= static_cast<int>(cameras.size())) return;
    GameObject* rig = cameras[static_cast<size_t>(index)].get();
    if (!rig) return;
    VehicleHost& services = host<VehicleHost>();
    services.activateCameraRig(rig);
    services.resetCameraView(rig);
}

void DrivableVehicle::onInteract(std::string_view action, int) {
    if (action == "sit") enterAsPlayer();
    else if (action == "exit") exitVehicle();
    else if (action == "mainDoor") toggleMainDoor();
}

// --- fuel and the physics step -----------------------------------------------------------------------

float DrivableVehicle::getFuel() const {
    ObjectStateStore* st = s.get();
    // A vehicle with no store, or with no level stored yet, counts as having a full tank.
    return st ? st->getFloat("Fuel", maxFuel) : maxFuel;
}

void DrivableVehicle::setFuel(float value) {
    // NaN and infinities become 0 before the clamp, so they never reach the store, and even
    // positive infinity empties the tank rather than filling it.
    if (ObjectStateStore* st = s.get()) st->setFloat("Fuel", Mathf::clamp(std::isfinite(value) ? value : 0.0f, 0.0f, maxFuel));
}

void DrivableVehicle::driveStep(float thrust, float brake, float steer, bool handbrake) {
    SimpleVehicleController* c = controller.get();
    float dt = Time::fixedDeltaTime();
    float rpm = c ? c->rpm : 0.0f;
    setFuel(getFuel() - dt * fuelThrustConsumption * thrust);
    // At 1500 rpm and a rate of 0.1, a step of 0.02 s burns 0.02 * 0.1 / 1000 * 1500 = 0.003, or
    // 0.15 per second. setFuel stops the level at 0.
    setFuel(getFuel() - dt * fuelRPMConsumption / 1000.0f * rpm);
    if (c) c->driveStep(thrust, brake, steer, handbrake);
}

void DrivableVehicle::fixedUpdate() {
    InputManager* input = InputManager::instance;
    float brake = input ? input->getBrake() : 0.0f;
    float thrust = input ? input->getThrust() : 0.0f;
    bool on = engineRunning();
    SimpleVehicleController* c = controller.get();
    ObjectStateStore* st = s.get();
    if (st) {
        // The store gets the raw pedal value here, before the seat and engine checks below cut
        // thrust to 0 for the drive step.
        st->setFloat("thrust", thrust);
        st->setBool("accel", seated_ && on && thrust > 0.0f);
        st->setBool("reverse", on && c && c->currentGear() == -1);
        // Does not depend on the engine, so the brake state still shows with it off. A coupled
        // trailer copies this key and brakes by it.
        st->setBool("breaking", seated_ && brake > 0.0f);
    }
    if (!seated_ || !on) thrust = 0.0f;
    float steer = 0.0f;
    if (!seated_) brake = 0.0f;
    else steer = input ? input->getSteer() : 0.0f;
    // The handbrake comes from the store whether or not someone is seated, so a parked vehicle
    // stays held after the driver leaves.
    driveStep(thrust, brake, steer, st && st->getBool("handbrake", false));
    if (c) c->setSuspendAxis(st && st->getBool("SuspendAxis", false));
}

// --- toggles -----------------------------------------------------------------------------------------

void DrivableVehicle::flip(std::string_view key) {
    // A key not stored yet reads as false, so its first flip turns it on.
    if (ObjectStateStore* st = s.get()) st->setBool(key, !st->getBool(key, false));
}

void DrivableVehicle::toggleEmergencyLight() { flip("EmergencyLight"); }
void DrivableVehicle::toggleMainDoor() { flip("MainDoor"); }
void DrivableVehicle::toggleHandbrake() { flip("handbrake"); }
void DrivableVehicle::toggleSuspendAxis() { flip("SuspendAxis"); }

void DrivableVehicle::toggleLeftIndicator() {
    // ArrowDir is -1 for left, 1 for right and 0 for off. Pressing the same side again switches it
    // off; pressing left while it is 1 goes straight to -1.
    if (ObjectStateStore* st = s.get()) st->setInt("ArrowDir", st->getInt("ArrowDir", 0) == -1 ? 0 : -1);
}

void DrivableVehicle::toggleRightIndicator() {
    if (ObjectStateStore* st = s.get()) st->setInt("ArrowDir", st->getInt("ArrowDir", 0) == 1 ? 0 : 1);
}

void DrivableVehicle::cycleLightMode() {
    // Modes run from 0 (off) to 4 and wrap: 4 + 1 = 5, and 5 % 5 = 0.
    if (ObjectStateStore* st = s.get()) st->setInt("LightMode", (st->getInt("LightMode", 0) + 1) % 5);
}

void DrivableVehicle::cycleWiper() {
    // With the engine off a press resets the mode to 0 instead of advancing it.
    if (ObjectStateStore* st = s.get()) st->setInt("WindshieldMode", engineRunning() ? (st->getInt("WindshieldMode", 0) + 1) % 3 : 0);
}

void DrivableVehicle::gearUp() {
    if (SimpleVehicleController* c = controller.get()) c->shiftGear(1);
}

void DrivableVehicle::gearDown() {
    if (SimpleVehicleController* c = controller.get()) c->shiftGear(-1);
}

void DrivableVehicle::toggleReverse() {
    // The plain GearShifter ignores this call; AutomaticGearbox overrides it, going from reverse
    // to gear 1 and from any other gear to -1.
    if (auto* shifter = getComponent<GearShifter>()) shifter->toggleReverse();
}

void DrivableVehicle::toggleGearType() {
    if (SimpleVehicleController* c = controller.get()) c->automatic = !c->automatic;
}

void DrivableVehicle::stopEngine() {
    if (ObjectStateStore* st = s.get()) st->setBool("StartLight", false);
    if (SimpleVehicleController* c = controller.get()) c->engineOff();
}

Coroutine DrivableVehicle::startEngineRoutine() {
    if (SimpleVehicleController* c = controller.get()) c->engineOn();
    if (ObjectStateStore* st = s.get()) st->setBool("StartLight", true);
    co_await seconds(3.0f);
    // The store is fetched again after the wait, because a pointer taken three seconds earlier may
    // no longer be valid.
    if (ObjectStateStore* st = s.get()) st->setBool("StartLight", false);
}

void DrivableVehicle::shutDown() {
    // Read before the base shutdown and written back after it, so the fuel level survives whatever
    // that does to the store.
    float fuel = getFuel();
    VehicleUnit::shutDown();
    setFuel(fuel);
    if (ObjectStateStore* st = s.get()) st->setBool("handbrake", true);
    if (SimpleVehicleController* c = controller.get()) c->engineOff();
    cameraIndex = 0;
}

// --- each frame --------------------------------------------------------------------------------------

void DrivableVehicle::update() {
    VehicleUnit::update();
    InputManager* input = InputManager::instance;
    if (seated_) {
        // While the tutorial holds this trigger, a running engine is stopped again on each frame
        // with a driver seated.
        if (engineRunning() && TutorialHost::hasTrigger("StopVehicle")) {
            if (ObjectStateStore* st = s.get()) st->setBool("handbrake", true);
            stopEngine();
        }
        if (input) handleButtons();
        if (AudioSource* horn = hornSound.get()) {
            bool held = input && input->getButtonHeld("Horn");
            if (horn->enabled() != held) horn->setEnabled(held);
        }
    } else if (AudioSource* horn = hornSound.get(); horn && horn->enabled()) {
        // Silences a horn that was still sounding when the driver left the seat.
        horn->setEnabled(false);
    }
    publishLamps();
    publishTexts();
    followSteering();
    runDoorArea();
}

void DrivableVehicle::handleButtons() {
    InputManager* input = InputManager::instance;
    for (auto [name, action] : kButtons) {
        // An earlier button may have left the seat (Submit).
        if (!seated_ || !input->getButton(name)) continue;
        switch (action) {
            // Entering selects rig 0, so the first press goes to 1 and the next one back to 0.
            case Action::Camera: setCamera(cameraIndex != 1 ? 1 : 0); break;
            case Action::GearDown: gearDown(); break;
            case Action::GearUp: gearUp(); break;
            case Action::GearType: toggleGearType(); break;
            case Action::Detach: detachLastTrailer(); break;
            case Action::GearReverse: toggleReverse(); break;
            case Action::Submit: exitVehicle(); break;
            case Action::HandBrake: toggleHandbrake(); break;
            case Action::Light: cycleLightMode(); break;
            case Action::LeftArrow: toggleLeftIndicator(); break;
            case Action::RightArrow: toggleRightIndicator(); break;
            case Action::Emergency: toggleEmergencyLight(); break;
            case Action::Windshield: cycleWiper(); break;
            case Action::Door: toggleMainDoor(); break;
            case Action::StartEngine:
                if (engineRunning()) stopEngine();
                else startCoroutine(startEngineRoutine());
                break;
            case Action::SuspendAxis: toggleSuspendAxis(); break;
            case Action::CruiseControl:
                if (SimpleVehicleController* c = controller.get()) c->toggleCruiseControl();
                break;
        }
    }
}

void DrivableVehicle::publishLamps() {
    ObjectStateStore* st = s.get();
    if (!st) return;
    SimpleVehicleController* c = controller.get();
    bool on = engineRunning();
    int dir = st->getInt("ArrowDir", 0);
    int mode = st->getInt("LightMode", 0);
    bool hazard = st->getBool("EmergencyLight", false);
    // Hazard lights both sides even with the engine off, whereas a chosen direction shows only
    // while it runs; ArrowDir itself is kept.
    st->setBool("RepeatLeftArrowLight", (on && dir == -1) || hazard);
    st->setBool("RepeatRightArrowLight", (on && dir == 1) || hazard);
    st->setBool("ArrowLightSound", (on && (dir == -1 || dir == 1)) || hazard);
    // Half lights burn in every mode but 0; modes 2, 3 and 4 add fog, low or high beam, and mode 1
    // adds nothing.
    st->setBool("HalfLight", on && mode != 0);
    st->setBool("FogLight", on && mode == 2);
    // ForceLightOn lights the low beam regardless of engine and mode.
    st->setBool("LowLight", (on && mode == 3) || st->getBool("ForceLightOn", false));
    st->setBool("HighLight", on && mode == 4);
    st->setBool("On", on);
    // Unlike the lamps, this keeps its last value while the engine is off.
    if (on) st->setInt("WindshieldSet", st->getInt("WindshieldMode", 0));
    bool handbrake = st->getBool("handbrake", false);
    st->setInt("HandBrakeMode", handbrake ? 1 : 0);
    st->setBool("HandBrakeLight", on && handbrake);
    st->setBool("CruiseControl", c && c->isCruiseOn());
}

void DrivableVehicle::publishTexts() {
    ObjectStateStore* st = s.get();
    if (!st) return;
    char* begin = text_.data();
    char* end = begin + text_.size();
    int gear = controller ? controller->currentGear() : 0;
    std::string_view gearText;
    if (gear == 0) gearText = "N";
    else if (gear < 0) gearText = "R";
    else gearText = std::string_view(begin, static_cast<size_t>(std::to_chars(begin, end, gear).ptr - begin));
    // For forward gears gearText is a view into text_, so it has to be handed over before the
    // speed is written into the same bytes.
    st->setString("GearText", gearText);
    // Truncated, not rounded: 49.9 shows as 49.
    int kmh = Mathf::truncToInt(st->getFloat("Speed", 0.0f));
    // Holding back 6 of the 32 bytes leaves room for the five unit characters, and the remaining
    // 26 fit any int, which needs at most 11.
    char* p = std::to_chars(begin, end - 6, kmh).ptr;
    constexpr std::string_view unit = "\nKm/h";
    for (char ch : unit) *p++ = ch;
    st->setString("SpeedText", std::string_view(begin, static_cast<size_t>(p - begin)));
}

// The indicator is cancelled only on the way back through the threshold: 0.4 in the last frame and
// 0.2 now clears a left indicator, while a steady 0.1 leaves it on. Without a driver steer is 0,
// so leaving the seat in mid-turn clears it too.
void DrivableVehicle::followSteering() {
    ObjectStateStore* st = s.get();
    if (!st) return;
    InputManager* input = InputManager::instance;
    float steer = seated_ && input ? input->getSteer() : 0.0f;
    // The indicator goes off when the steering comes back (positive steering turns left).
    if (steer <= 0.25f && st->getInt("ArrowDir", 0) == -1 && lastSteer > 0.25f) st->setInt("ArrowDir", 0);
    if (steer >= -0.25f && st->getInt("ArrowDir", 0) == 1 && lastSteer < -0.25f) st->setInt("ArrowDir", 0);
    st->setFloat("Steer", steer);
    // Updated last, since both checks above need the previous frame's value.
    lastSteer = steer;
}

void DrivableVehicle::runDoorArea() {
    GameObject* trigger = doorTrigger.get();
    if (!trigger) return;
    bool wanted = TutorialHost::hasTrigger("EnableVehicleDoorArea");
    if (trigger->activeSelf() != wanted) trigger->setActive(wanted);
    if (wanted && PlaceTrigger::triggered(trigger, true)) {
        TutorialHost::notify("VehicleDoorArea");
        // Without a door position the click is reported together with the area, not on a press.
        if (!doorPos) TutorialHost::notify("DoorButtonClick");
    }
}

void DrivableVehicle::onCollisionEnter(const Collision& collision) {
    // An impulse of exactly 100 000 is not a crash yet. A 10 000 kg body stopped from 11 m/s gives
    // 110 000 and is.
    if (collision.impulse.magnitude() <= crashImpulse) return;
    // A collision can arrive without contact points; the sound then plays at the vehicle's
    // position.
    Vector3 at = collision.contactCount() > 0 ? collision.getContact(0).point : transform()->position();
    host<VehicleHost>().playSound("CarCrash", at);
    engine::Input::vibrate();
}
