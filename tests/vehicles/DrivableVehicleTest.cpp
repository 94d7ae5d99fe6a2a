// The drivable vehicle on fake wheels: seat, controls through the input model, fuel, lamps, texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "career/PlaceTrigger.h"
#include "core/tutorial/TutorialHost.h"
#include "core/tutorial/TutorialStep.h"
#include "tests/support/FakeHosts.h"
#include "engine/input/ScriptedInput.h"
#include "core/input/InputManager.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/resources/Resources.h"
#include "tests/vehicles/DriveRig.h"
#include "vehicles/unit/DrivableVehicle.h"
#include "vehicles/unit/VehicleHost.h"
#include "core/runtime/HostRegistry.h"

using namespace vehicle_test;
using engine::GameObject;
using engine::Vector3;

namespace {

// What the vehicle asked of the parts around it: the player, the cameras, the controls and the
// sounds through its host, the tutorial through the tutorial's host, and whether the player stands in
// the door area (the place trigger asks the career's view of the world).
struct Calls {
    // Host and tutorial calls land here in call order, one entry per call. Some tests compare the
    // whole vector, so an extra or reordered call fails them.
    std::vector<std::string> log;
    std::vector<std::string> triggers;  // tutorial triggers that are on
    // Read again at each query of the player's place, so a test can flip it between two steps.
    bool inDoorArea = false;

    // Requests that are not overridden here fall through to VehicleHost::Null and leave no entry
    // in the log.
    struct Host : VehicleHost::Null {
        Calls* c = nullptr;
        void disablePlayer() override { c->log.push_back("disable player"); }
        void enablePlayer() override { c->log.push_back("enable player"); }
        // Logs the name of the target object and drops the offset, so moving the player to the
        // exit point reads "teleport to ExitPoint".
        void teleportPlayer(engine::Transform* t, Vector3) override { c->log.push_back("teleport to " + t->gameObject()->name()); }
        void showVehicleInput() override { c->log.push_back("vehicle input"); }
        void showPlayerInput() override { c->log.push_back("player input"); }
        void resetCameraView(GameObject* rig) override { c->log.push_back("reset " + rig->name()); }
        void playSound(std::string_view sound, Vector3) override { c->log.push_back("sound " + std::string(sound)); }
    };
    // The tutorial's active step switches on `triggers`; its events join the log.
    struct Tutorial : test::FakeTutorial {
        Calls* c = nullptr;
        // The prefix keeps tutorial events apart from host calls in the shared log.
        void notifyEvent(std::string_view e) override { c->log.push_back("tutorial " + std::string(e)); }
        // Copies the test's triggers on every query, so a change to Calls::triggers counts from
        // the next time the step is asked for. The query is const, hence the cast; the Tutorial
        // member itself is not a const object.
        const TutorialStep* getCurrentStep() const override {
            const_cast<Tutorial*>(this)->triggers = c->triggers;
            return FakeTutorial::getCurrentStep();
        }
    };
    Tutorial tutorial;

    // Hands `this` to the host, the tutorial and the player callback. From here on the Calls
    // object must stay at its address and outlive whatever still calls them.
    void install() {
        test::installHost<VehicleHost, Host>().c = this;
        tutorial.c = this;
        // The player stands at whatever door area asks while the test says so.
        test::installHost<CareerHost, test::FakeCareerHost>().player = [this]() -> std::optional<CareerHost::Visitor> {
            // Without the flag the player stands nowhere, whatever the area does.
            if (!inDoorArea) return std::nullopt;
            // A seated driver is not on foot: while some vehicle is `actual`, no visitor is
            // reported even with inDoorArea set.
            GameObject* area = DrivableVehicle::actual ? nullptr : doorArea();
            if (!area) return std::nullopt;
            return CareerHost::Visitor{area->transform()->position(), 0.0f};
        };
    }
    // Finds no area until DrivableRig replaces it, so a query made before the vehicle exists gets
    // no visitor.
    std::function<GameObject*()> doorArea = [] { return nullptr; };
    // Matches a whole entry, prefix included, and ignores its position and how often it occurs.
    bool has(const std::string& entry) const { return std::find(log.begin(), log.end(), entry) != log.end(); }
};

// A drivable vehicle on the drive rig, with two camera rigs, exit and door points, a horn, and the
// game's input manager (driven through its virtual values, as on-screen controls do).
struct DrivableRig {
    // Declared before the rig, so it is built first and destroyed last: calls made while the rig
    // is torn down still find the log.
    Calls calls;
    DriveRig rig;
    DrivableVehicle* v = nullptr;
    InputManager* input = nullptr;
    GameObject* orbit = nullptr;
    GameObject* cab = nullptr;

    // One driven and one rolling wheel. The root is switched off while parts and fields are
    // attached and switched on at the end, so the vehicle starts with its cameras, exit, door and
    // horn already in place.
    explicit DrivableRig(bool withDoor = true) : rig(1, 1, false) {
        // Comes before the vehicle is made, so that even its first requests reach the recording
        // host.
        calls.install();
        input = GameObject::create("InputManager")->addComponent<InputManager>();
        InputManager::configureStandard(*input);
        GameObject* root = rig.root;
        root->setActive(false);
        orbit = GameObject::create("Orbit", root->transform());
        cab = GameObject::create("Cab", root->transform());
        // Both camera rigs start dark, so an active one later is the vehicle's doing.
        orbit->setActive(false);
        cab->setActive(false);
        auto* exitPoint = GameObject::create("ExitPoint", root->transform());
        exitPoint->transform()->setLocalPosition({-2, 0, 1});
        auto* hornObject = GameObject::create("Horn", root->transform());
        auto* horn = hornObject->addComponent<engine::AudioSource>();
        // 2205 samples at 22050 Hz make a clip of 0.1 s; looping stretches it to as long as the
        // button is held.
        horn->setClip(engine::AudioClip::create("Horn", std::vector<float>(2205, 0.2f), 1, 22050));
        horn->setLoop(true);
        horn->setEnabled(false);
        v = root->addComponent<DrivableVehicle>();
        v->cameras = {orbit, cab};
        v->exitPos = exitPoint->transform();
        // Without a door, doorPos stays as the vehicle has it by default, and the tutorial's door
        // area goes to the exit point.
        if (withDoor) {
            auto* door = GameObject::create("DoorPoint", root->transform());
            door->transform()->setLocalPosition({-1.2f, 0, 1});
            v->doorPos = door->transform();
        }
        v->hornSound = horn;
        // Looks the trigger up at each call, since it does not exist yet at this point.
        calls.doorArea = [this] { return v->doorTrigger.get(); };
        root->setActive(true);
        rig.w.step();
    }
    // The state store shared by the vehicle, the drive model and the test: tests read results from
    // it and also write states into it to set up a case.
    ObjectStateStore& s() { return *rig.state; }
    // A button held for one frame, as an on-screen key press.
    void press(const char* button) {
        // The second step with the axis back at 0 is what makes the next press count as a new one;
        // two presses without it would look like one long hold. Each press therefore moves the
        // world on by two frames.
        input->setAxisValue(button, 1.0f);
        rig.w.step();
        input->setAxisValue(button, 0.0f);
        rig.w.step();
    }
};

}  // namespace

TEST(DrivableVehicle, FuelStartsFullBurnsWithThrottleAndEngineSpeedAndStaysInTheTank) {
    DrivableRig r;
    // Wipes what the first frame may have stored, so getFuel has to fall back to its default.
    r.s().clearAll();
    // Just below 1 a float resolves about 6e-8, fine enough for the 1e-6 tolerance; near 300 its
    // steps are about 3e-5.
    r.v->maxFuel = 1.0f;  // a small tank keeps the float steps fine
    EXPECT_FLOAT_EQ(r.v->getFuel(), r.v->maxFuel) << "no stored fuel: a full tank";
    r.rig.c->rpm = 1500.0f;
    r.v->driveStep(1.0f, 0.0f, 0.0f, false);
    // One step of 0.02 s at full throttle and 1500 rpm burns 0.00002 + 0.003 = 0.00302.
    EXPECT_NEAR(r.v->maxFuel - r.v->getFuel(), 0.02f * 0.001f + 0.02f * 0.1f * 1.5f, 1e-6f);
    // setFuel clamps at both ends: -5 becomes 0 and a million becomes maxFuel.
    r.v->setFuel(-5.0f);
    EXPECT_FLOAT_EQ(r.v->getFuel(), 0.0f);
    r.v->setFuel(1e6f);
    EXPECT_FLOAT_EQ(r.v->getFuel(), r.v->maxFuel);
    // Less than the coming step burns: at 3000 rpm that is 0.00002 + 0.006 = 0.00602, which would
    // leave the tank at about -0.005 without the clamp.
    r.v->setFuel(0.001f);
    r.rig.c->rpm = 3000.0f;
    r.v->driveStep(1.0f, 0.0f, 0.0f, false);
    EXPECT_FLOAT_EQ(r.v->getFuel(), 0.0f) << "never below empty";
}

TEST(DrivableVehicle, EnteringAndLeavingGoThroughThePlayerCamerasAndMenus) {
    DrivableRig r;
    EXPECT_FALSE(r.v->hasDriver());
    r.v->onInteract("sit", 0);
    EXPECT_TRUE(r.v->hasDriver());
    EXPECT_EQ(DrivableVehicle::actual, r.v);
    EXPECT_EQ(r.v->cameraIndex, 0);
    EXPECT_TRUE(r.orbit->activeSelf());
    // The exact order is part of the check: the camera is ready before the player goes, and the
    // controls change last.
    EXPECT_EQ(r.calls.log, (std::vector<std::string>{"reset Orbit", "disable player", "vehicle input"}));
    r.press("Camera");
    EXPECT_EQ(r.v->cameraIndex, 1);
    EXPECT_TRUE(r.cab->activeSelf());
    EXPECT_FALSE(r.orbit->activeSelf()) << "one rig at a time";
    r.v->onInteract("mainDoor", 0);
    EXPECT_TRUE(r.s().getBool("MainDoor", false));
    // Unknown and empty actions must be ignored; the driver has to be still seated for the Submit
    // below to produce the log of leaving.
    r.v->onInteract("unknown", 3);
    r.v->onInteract("", 0);
    r.calls.log.clear();
    r.press("Submit");
    EXPECT_FALSE(r.v->hasDriver());
    EXPECT_EQ(DrivableVehicle::actual, nullptr);
    // Leaving enables the player first, then moves it to the exit, then gives back its controls.
    EXPECT_EQ(r.calls.log, (std::vector<std::string>{"enable player", "teleport to ExitPoint", "player input"}));
}

TEST(DrivableVehicle, ControlsWorkOnlyForASeatedDriverAndPublishTheirState) {
    DrivableRig r;
    EXPECT_TRUE(r.s().getBool("handbrake", false)) << "parked with the parking brake";
    r.press("Light");
    EXPECT_EQ(r.s().getInt("LightMode", 0), 0) << "nobody in the seat";
    r.v->enterAsPlayer();
    // Input button on the left, key in the state store on the right; the two names often differ.
    const std::pair<const char*, const char*> toggles[] = {
        {"HandBrake", "handbrake"}, {"Emergency", "EmergencyLight"}, {"Door", "MainDoor"}, {"SuspendAxis", "SuspendAxis"}};
    for (auto [button, key] : toggles) {
        // Only the flip is checked, because the starting values differ: the parking brake begins
        // on, while a key not yet stored reads as false.
        bool before = r.s().getBool(key, false);
        r.press(button);
        EXPECT_NE(r.s().getBool(key, false), before) << button;
    }
    r.press("LeftArrowLight");
    EXPECT_EQ(r.s().getInt("ArrowDir", 0), -1);
    r.press("LeftArrowLight");
    // The fallback 9 is a value no indicator has, so a missing key cannot pass for "off". Other
    // checks here pick their fallbacks in the same way.
    EXPECT_EQ(r.s().getInt("ArrowDir", 9), 0);
    r.press("RightArrowLight");
    EXPECT_EQ(r.s().getInt("ArrowDir", 0), 1);
    r.press("Windshield");
    EXPECT_EQ(r.s().getInt("WindshieldMode", 9), 0) << "wipers need the engine";
    // The engine: the start routine lights the start lamp for three seconds.
    r.press("StartEngine");
    EXPECT_TRUE(r.rig.c->isOn);
    EXPECT_TRUE(r.s().getBool("StartLight", false));
    // Just past the three seconds of the start routine, so the lamp has to be out.
    r.rig.w.stepSeconds(3.1);
    EXPECT_FALSE(r.s().getBool("StartLight", true));
    // Two presses go from 0 through 1 to 2.
    r.press("Windshield");
    r.press("Windshield");
    EXPECT_EQ(r.s().getInt("WindshieldMode", 0), 2);
    EXPECT_EQ(r.s().getInt("WindshieldSet", 0), 2) << "copied while the engine runs";
    r.press("GearUp");
    EXPECT_EQ(r.rig.c->currentGear(), 2);
    r.press("GearDown");
    EXPECT_EQ(r.rig.c->currentGear(), 1);
    bool automatic = r.rig.c->automatic;
    r.press("GearType");
    EXPECT_NE(r.rig.c->automatic, automatic);
    r.press("CruiseControl");
    EXPECT_TRUE(r.s().getBool("CruiseControl", false));
    // The same button starts and stops the engine. Cruise control is on at this point, so its
    // release below comes from the stop.
    r.press("StartEngine");
    EXPECT_FALSE(r.rig.c->isOn);
    EXPECT_FALSE(r.s().getBool("CruiseControl", true)) << "stopping the engine releases cruise control";
    // The horn sounds exactly while its button is held.
    r.input->setAxisValue("Horn", 1.0f);
    r.rig.w.step();
    EXPECT_TRUE(r.v->hornSound->enabled());
    r.input->setAxisValue("Horn", 0.0f);
    r.rig.w.step();
    EXPECT_FALSE(r.v->hornSound->enabled());
    // Locked controls do nothing.
    r.input->lockControls = true;
    // The driver is still seated here, so the lock alone is what keeps the light mode at 0.
    r.press("Light");
    EXPECT_EQ(r.s().getInt("LightMode", 0), 0);
}

TEST(DrivableVehicle, PhysicsStepPublishesPedalsAndPassesNothingWithoutADriver) {
    DrivableRig r;
    r.rig.engineRunning(1);
    r.rig.setWheelRpm(800.0f);
    // Both pedals are held down with the seat empty: their positions may be published, but nothing
    // may act on them.
    r.input->setAxisValue("Thrust+", 1.0f);
    r.input->setAxisValue("Brake+", 1.0f);
    r.rig.w.stepSeconds(1.0);
    EXPECT_GT(r.s().getFloat("thrust", 0), 0.5f) << "the pedal is published";
    EXPECT_FALSE(r.s().getBool("accel", true)) << "no driver";
    EXPECT_FALSE(r.s().getBool("breaking", true));
    EXPECT_FLOAT_EQ(r.rig.c->lastDriveTorque(), 0.0f);
    // The parking brake outranks the pedal in the drive model, so this torque is the same with or
    // without the pedal; the "breaking" flag above shows that the pedal was not passed on.
    EXPECT_FLOAT_EQ(r.rig.c->lastBrakeTorque(), r.rig.c->handBrakeTorque) << "the parking brake holds it";
    r.v->enterAsPlayer();
    r.s().setBool("handbrake", false);
    r.input->setAxisValue("Brake+", 0.0f);
    r.rig.w.stepSeconds(0.5);
    EXPECT_TRUE(r.s().getBool("accel", false));
    EXPECT_GT(r.rig.c->lastDriveTorque(), 0.0f);
    r.input->setAxisValue("Brake+", 1.0f);
    r.rig.w.stepSeconds(0.1);
    EXPECT_TRUE(r.s().getBool("breaking", false));
    EXPECT_TRUE(r.s().getBool("BrakeLight", false)) << "the unit lights the brake lamps from it";
    // Puts the gearbox straight into reverse, past the buttons; the flag and the rear lamp must
    // follow from the gear alone.
    r.rig.box->gear = -1;
    r.rig.w.stepSeconds(0.1);
    EXPECT_TRUE(r.s().getBool("reverse", false));
    EXPECT_TRUE(r.s().getBool("RearLight", false));
}

TEST(DrivableVehicle, LampsByLightModeAndEngine) {
    DrivableRig r;
    struct Row {
        int mode;
        bool half, fog, low, high;
    };
    // The half light burns in every mode but 0, while fog, low and high beam belong to modes 2, 3
    // and 4 alone.
    const Row rows[] = {{0, false, false, false, false}, {1, true, false, false, false}, {2, true, true, false, false},
                        {3, true, false, true, false},   {4, true, false, false, true}};
    r.v->enterAsPlayer();
    r.rig.c->engineOn();
    for (const Row& row : rows) {
        // The lamps are worked out from the light mode once a frame, so a frame has to pass before
        // they are read.
        r.rig.w.step();
        EXPECT_EQ(r.s().getInt("LightMode", 0), row.mode);
        // The fallback is the opposite of what is expected, so a lamp that was never published
        // fails as a wrong one does.
        EXPECT_EQ(r.s().getBool("HalfLight", !row.half), row.half) << row.mode;
        EXPECT_EQ(r.s().getBool("FogLight", !row.fog), row.fog) << row.mode;
        EXPECT_EQ(r.s().getBool("LowLight", !row.low), row.low) << row.mode;
        EXPECT_EQ(r.s().getBool("HighLight", !row.high), row.high) << row.mode;
        // Moves on to the next row's mode; the fifth press, after mode 4, is the one that wraps to
        // 0.
        r.press("Light");
    }
    EXPECT_EQ(r.s().getInt("LightMode", -1), 0) << "back to 0 after 4";
    // Written straight into the store: the next frame must derive the lamps from these states,
    // however they were set.
    r.s().setInt("LightMode", 4);
    r.s().setInt("ArrowDir", -1);
    r.s().setBool("handbrake", true);
    r.rig.w.step();
    EXPECT_TRUE(r.s().getBool("RepeatLeftArrowLight", false));
    EXPECT_TRUE(r.s().getBool("ArrowLightSound", false));
    EXPECT_TRUE(r.s().getBool("HandBrakeLight", false));
    EXPECT_EQ(r.s().getInt("HandBrakeMode", 0), 1);
    // Engine off: every lamp dark, but for the hazard lights and a low beam forced by the game.
    r.rig.c->engineOff();
    // The light mode is still 4, which gives no low beam even with the engine on, so the low beam
    // below can come only from this flag.
    r.s().setBool("ForceLightOn", true);
    r.rig.w.step();
    for (const char* lamp : {"HalfLight", "FogLight", "HighLight", "RepeatLeftArrowLight", "HandBrakeLight", "On"})
        EXPECT_FALSE(r.s().getBool(lamp, true)) << lamp;
    EXPECT_TRUE(r.s().getBool("LowLight", false));
    r.v->toggleEmergencyLight();
    r.rig.w.step();
    EXPECT_TRUE(r.s().getBool("RepeatLeftArrowLight", false));
    // ArrowDir still points left, so the right lamp shows that the hazard lights drive both sides.
    EXPECT_TRUE(r.s().getBool("RepeatRightArrowLight", false));
    EXPECT_TRUE(r.s().getBool("ArrowLightSound", false));
}

TEST(DrivableVehicle, IndicatorCancelsWhenTheSteeringComesBack) {
    DrivableRig r;
    r.v->enterAsPlayer();
    // The sign picks the axis and the opposite axis is zeroed, since both feed the same steering
    // value. Steering moves gradually, hence the 1.5 s to arrive.
    auto steerTo = [&](float target) {
        r.input->setAxisValue(target >= 0 ? "Steer+" : "Steer-", std::abs(target));
        r.input->setAxisValue(target >= 0 ? "Steer-" : "Steer+", 0.0f);
        r.rig.w.stepSeconds(1.5);
    };
    // Left indicator, steer left (positive), release: off in the frame the input reaches 0.25.
    r.s().setInt("ArrowDir", -1);
    steerTo(0.5f);
    EXPECT_NEAR(r.s().getFloat("Steer", 0), 0.5f, 1e-3f);
    EXPECT_EQ(r.s().getInt("ArrowDir", 0), -1);
    // Let go and follow the return frame by frame, to catch the frame in which 0.25 is reached;
    // the cap of 200 frames ends the loop if the steering never comes back.
    r.input->setAxisValue("Steer+", 0.0f);
    int frames = 0;
    while (r.s().getFloat("Steer", 0) > 0.25f && frames < 200) {
        r.rig.w.step();
        ++frames;
        // Read again after the step: the last pass crosses the threshold, and there the indicator
        // may already be off.
        if (r.s().getFloat("Steer", 0) > 0.25f) {
            EXPECT_EQ(r.s().getInt("ArrowDir", 0), -1);
        }
    }
    EXPECT_EQ(r.s().getInt("ArrowDir", 9), 0);
    // Steering the other way and back leaves the left indicator on.
    r.s().setInt("ArrowDir", -1);
    // The indicator points left but the wheel goes right, so its return ends a turn that was not
    // the signalled one.
    steerTo(-0.5f);
    steerTo(0.0f);
    EXPECT_EQ(r.s().getInt("ArrowDir", 0), -1);
    // The right indicator goes off coming back from the right (negative).
    r.s().setInt("ArrowDir", 1);
    steerTo(-0.5f);
    steerTo(0.0f);
    EXPECT_EQ(r.s().getInt("ArrowDir", 9), 0);
}

TEST(DrivableVehicle, DashboardTexts) {
    DrivableRig r;
    struct Row {
        float kmh;
        int gear;
        const char* speedText;
        const char* gearText;
    };
    // The speed is cut, not rounded: 59.9 shows as 59. Gear 0 reads N, -1 reads R, and a forward
    // gear shows its number.
    const Row rows[] = {{59.9f, 0, "59\nKm/h", "N"}, {0.0f, -1, "0\nKm/h", "R"}, {101.2f, 7, "101\nKm/h", "7"}};
    for (const Row& row : rows) {
        r.rig.box->gear = row.gear;
        r.s().setFloat("Speed", row.kmh);
        // Calls update directly: a step of the world would let the drive model publish its own
        // speed over the one set here.
        r.v->update();
        EXPECT_EQ(r.s().getString("SpeedText", ""), row.speedText);
        EXPECT_EQ(r.s().getString("GearText", ""), row.gearText);
    }
}

TEST(DrivableVehicle, ShutDownKeepsTheFuelAndAppliesTheParkingBrake) {
    DrivableRig r;
    r.v->enterAsPlayer();
    r.rig.c->engineOn();
    // The lines up to the shutdown put each state away from its parked value, so the checks below
    // cannot pass by default.
    r.v->setFuel(33.0f);
    r.s().setBool("handbrake", false);
    r.s().setInt("LightMode", 3);
    r.rig.body->setVelocity({0, 0, 5});
    r.v->shutDown();
    // The fuel lives in the store that the shutdown clears, so it has to be carried across.
    EXPECT_FLOAT_EQ(r.v->getFuel(), 33.0f);
    EXPECT_TRUE(r.s().getBool("handbrake", false));
    // Reading the fallback -1 means the key is gone, not merely set to 0.
    EXPECT_EQ(r.s().getInt("LightMode", -1), -1) << "every other state is cleared";
    EXPECT_FALSE(r.rig.c->isOn);
    EXPECT_EQ(r.v->cameraIndex, 0);
    EXPECT_LT(r.rig.body->velocity().magnitude(), 1e-4f);
}

TEST(DrivableVehicle, TutorialStopsTheEngineAndRunsTheDoorArea) {
    // Registered before any rig is built, because the vehicle's door trigger is expected as soon
    // as the rig is up.
    engine::Resources::registerTemplate("Areas/PlayerTrigger", [] {
        GameObject* t = GameObject::createTemplate("PlayerTrigger");
        t->addComponent<PlaceTrigger>();
        return t;
    });
    {
        // Each rig has its own scope, so the first vehicle and its world are gone before the
        // second one installs its hosts.
        DrivableRig r;
        ASSERT_TRUE(r.v->doorTrigger);
        GameObject* area = r.v->doorTrigger.get();
        EXPECT_FALSE(area->activeSelf());
        EXPECT_TRUE(area->transform()->position() == r.v->doorPos->position());
        // One frame with this trigger on is enough to switch the area on; the player is not in it
        // yet.
        r.calls.triggers = {"EnableVehicleDoorArea"};
        r.rig.w.step();
        EXPECT_TRUE(area->activeSelf());
        r.calls.inDoorArea = true;
        r.rig.w.step();
        EXPECT_TRUE(r.calls.has("tutorial VehicleDoorArea"));
        EXPECT_FALSE(r.calls.has("tutorial DoorButtonClick")) << "the vehicle has a door";
        // Replaces the list, so the door area loses its trigger in the same frame and must go dark
        // along with the engine.
        r.calls.triggers = {"StopVehicle"};
        r.v->enterAsPlayer();
        r.rig.c->engineOn();
        r.s().setBool("handbrake", false);
        r.rig.w.step();
        EXPECT_FALSE(r.rig.c->isOn);
        EXPECT_TRUE(r.s().getBool("handbrake", false));
        EXPECT_FALSE(area->activeSelf());
    }
    {
        DrivableRig r(false);
        r.calls.triggers = {"EnableVehicleDoorArea"};
        r.calls.inDoorArea = true;
        // Two frames, as in the case above: the area is switched on first, and then it can notice
        // the player.
        r.rig.w.step(2);
        EXPECT_TRUE(r.v->doorTrigger->transform()->position() == r.v->exitPos->position()) << "no door: at the exit";
        EXPECT_TRUE(r.calls.has("tutorial DoorButtonClick"));
    }
    // The stand-in trigger template stays registered: the built-in content lives in the same registry.
}

// The threshold is in the kilogram masses of the bodies: a knock of a few hundred newton seconds, as
// a landing gives, is no crash.
TEST(DrivableVehicle, HardKnocksSoundTheCrashAndShakeTheDevice) {
    DrivableRig r;
    EXPECT_EQ(r.rig.w.input().vibrationCount(), 0);  // the scripted devices count what the game asks
    // The last value is the threshold itself: a crash has to be strictly harder than crashImpulse.
    for (float soft : {80.0f, 250.0f, 25000.0f, DrivableVehicle::crashImpulse}) {
        engine::Collision knock;
        knock.impulse = {0, soft, 0};
        r.v->onCollisionEnter(knock);
    }
    EXPECT_TRUE(r.calls.log.empty());
    engine::Collision hard;
    // One percent over the threshold, and along another axis than the soft knocks, as the size of
    // the impulse decides and not its direction.
    hard.impulse = {0, 0, DrivableVehicle::crashImpulse * 1.01f};
    hard.contacts.push_back({{1, 2, 3}, {0, 0, -1}});
    r.v->onCollisionEnter(hard);
    EXPECT_EQ(r.calls.log, (std::vector<std::string>{"sound CarCrash"}));
    EXPECT_EQ(r.rig.w.input().vibrationCount(), 1);
}
