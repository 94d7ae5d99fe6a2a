/*
 * Runs a closed loop between the wheels and a simple engine model. start() looks up the body,
 * state store, gearbox and wheels, and the other methods work on those references. driveStep()
 * reads the speeds the wheels last stored, turns them into an engine speed, and writes torques and
 * steering angles back for the wheels to pass on. The engine, cruise and axle switches mostly set
 * flags that the next step acts on. The steps inside driveStep() build on each other's locals, so
 * their order matters.
 */
#include "vehicles/unit/SimpleVehicleController.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/persistence/ObjectStateStore.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Rigidbody.h"
#include "vehicles/unit/GearShifter.h"
#include "vehicles/unit/SuspendedWheel.h"

using namespace engine;

namespace {

// Replaces NaN and infinity, which would otherwise spread through each later sum and product into
// the physics.
float finiteOr(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

// Each loop over the wheel list filters through this, so a wheel whose object is switched off is
// skipped without being removed, and takes part again once it is active.
bool activeWheel(const SuspendedWheel* w) { return w && w->gameObject()->activeInHierarchy(); }

void restart(AudioSource* s) {
    if (!s) return;
    s->stop();
    s->play();
}

}  // namespace

void SimpleVehicleController::start() {
    body = getComponent<Rigidbody>();
    state = getComponent<ObjectStateStore>();
    shifter = getComponentInChildren<GearShifter>();
    wheels.clear();
    for (auto* w : getComponentsInChildren<SuspendedWheel>(true)) wheels.emplace_back(w);
    if (Rigidbody* rb = body.get()) {
        rb->setMaxAngularVelocity(99.0f);
        // The marker is placed in the world, while the body takes its centre of mass in local
        // space, hence the conversion.
        if (GameObject* marker = centerOfMass.get())
            rb->setCenterOfMass(transform()->inverseTransformPoint(marker->transform()->position()));
    }
    for (auto& layer : sounds)
        if (AudioSource* s = layer.sound.get()) s->stop();
    if (AudioSource* s = startSound.get()) s->stop();
    if (AudioSource* s = reverseSound.get()) s->stop();
    engineOff();
}

void SimpleVehicleController::update() {
    Rigidbody* rb = body.get();
    if (!rb) return;
    // Holds the vehicle where it stood while the game is paused.
    if (Time::timeScale() == 0.0f) {
        // A zero position means nothing has been recorded yet; without this test a vehicle that
        // first updates during a pause would be thrown to the origin.
        if (!pausePosition.equalsExactly(Vector3::zero())) rb->setPosition(pausePosition);
    } else {
        pausePosition = rb->position();
    }
}

float SimpleVehicleController::speed() const {
    Rigidbody* rb = body.get();
    return rb ? finiteOr(rb->velocity().magnitude(), 0.0f) : 0.0f;
}

int SimpleVehicleController::currentGear() const {
    GearShifter* s = shifter.get();
    return s ? s->gear : 0;
}

void SimpleVehicleController::shiftGear(int delta) {
    if (GearShifter* s = shifter.get()) s->shiftGear(delta);
}

// The index is clamped at both ends: with six gears, gear -1 gives index 0 and gear 9 gives index
// 5. An empty list yields a neutral ratio of 1.
float SimpleVehicleController::gearRatio(int gear) const {
    if (gears.empty()) return 1.0f;
    int i = std::clamp(gear, 0, static_cast<int>(gears.size()) - 1);
    return gears[static_cast<size_t>(i)].gearRatio;
}

// The curve works in thousands on both axes. At 1500 rpm it is read at 1.5; a value of 2 with an
// efficiency of 0.9 gives 2 * 1000 * 0.9 = 1800.
float SimpleVehicleController::engineTorque(int, float engineRpm) const {
    return curveTorqueRPM.evaluate(engineRpm / 1000.0f) * 1000.0f * transmissionEfficiency;
}

void SimpleVehicleController::engineOn() {
    isOn = true;
    if (GearShifter* s = shifter.get()) s->setGear(1);
    restart(startSound.get());
}

void SimpleVehicleController::engineOff() {
    isOn = false;
    restart(stopSound.get());
    cruiseOn = false;
}

// The speed is stored on switching off as well, which has no effect because driveStep() reads it
// only while cruise is on.
void SimpleVehicleController::toggleCruiseControl() {
    cruiseOn = !cruiseOn;
    cruiseSpeed = speed();
}

void SimpleVehicleController::setSuspendAxis(bool flag) {
    for (auto& ref : wheels)
        if (SuspendedWheel* w = ref.get(); activeWheel(w) && w->isSuspend) w->suspend = flag;
}

void SimpleVehicleController::driveStep(float thrust, float brake, float steerInput, bool handbrake) {
    const float dt = Time::fixedDeltaTime();
    // Steering goes to the wheels without a later check, so a value that is not finite has to be
    // stopped here.
    thrust = finiteOr(thrust, 0.0f);
    brake = finiteOr(brake, 0.0f);
    steerInput = finiteOr(steerInput, 0.0f);
    Rigidbody* rb = body.get();
    const float v = speed();

    // 1. Cruise control: any pedal releases it, otherwise it holds the speed it was set at.
    if (cruiseOn) {
        if (thrust > 0.0f || brake > 0.0f || handbrake) {
            cruiseOn = false;
        } else {
            float d = v - cruiseSpeed;
            // Proportional control around the set speed, with at most one of the two above zero.
            // Set at 20 m/s with both factors 1, a speed of 19.5 gives d = -0.5, so thrust 0.5 and
            // brake 0; at 20.25 it is thrust 0 and brake 0.25.
            thrust = Mathf::clamp01(-d * cruiseControlAccelFactor);
            brake = Mathf::clamp01(d * cruiseControlBrakeFactor);
        }
    }

    // 2. Fuel: an empty tank gives neither throttle nor idle.
    ObjectStateStore* s = state.get();
    // Without a state store the fuel counts as zero, so such a unit gets no throttle.
    float fuel = s ? s->getFloat("Fuel", 0.0f) : 0.0f;
    float idle = fuel > 0.0f ? minEngineRPM : 0.0f;
    // Comes after cruise control so that its computed thrust is cut on an empty tank too.
    if (fuel <= 0.0f) thrust = 0.0f;

    // 3. Engine speed from the slowest driven wheel. Without a driven wheel (or with a wheel speed
    // that is not a number) the engine idles: nothing it computes may reach the physics as infinity.
    GearShifter* box = shifter.get();
    int gear = box ? box->gear : 0;
    if (isOn) {
        float slowest = std::numeric_limits<float>::infinity();
        int driven = 0;
        for (auto& ref : wheels) {
            SuspendedWheel* w = ref.get();
            // Wheels without drive must not count: a free-rolling one could otherwise set the
            // engine speed.
            if (!activeWheel(w) || !w->isTorque) continue;
            slowest = std::min(slowest, w->rpm);
            ++driven;
        }
        float engineRpm = driven > 0 ? slowest / static_cast<float>(driven) * differentialRatio * gearRatio(std::max(0, gear)) : idle;
        // The idle floor keeps a fuelled engine running at standstill. On an empty tank the floor
        // is 0, so with the default limits the engine lives on only while the wheels turn it at 50
        // rpm or more, and then stalls.
        rpm = std::max(finiteOr(engineRpm, idle), idle);
        if (rpm < minEngineRPMToDeath) isOn = false;  // stall; the speed stands for this step
    } else {
        rpm = 0.0f;
    }

    // 4. Gearbox.
    float torque = 0.0f;
    bool reverse = false;
    float sign = 1.0f;
    if (box) {
        // The gearbox may shift in this call, so the gear is read again afterwards. The torque
        // then belongs to the new gear, while rpm still comes from the ratio of the old one.
        box->driveStep(thrust, brake);
        gear = box->gear;
        if (gear == -1) {
            torque = engineTorque(gear, rpm);
            reverse = true;
            sign = -1.0f;
        } else if (gear >= 1 && gear < static_cast<int>(gears.size())) {
            torque = engineTorque(gear, rpm);
        }
    }

    // 5. Brake torque: each later rule replaces an earlier one (parking brake > pedal > speed
    // limiter > engine-speed limiter).
    float brakeOut = 0.0f;
    // With the defaults, 2500 rpm is 500 over the limit and brakes with 500 * 0.1 = 50. The torque
    // cut here and in the speed limiter stays in force even when a pedal replaces the brake value.
    if (rpm > maxGearRPM) {
        brakeOut = (rpm - maxGearRPM) * overRPMBrake;
        torque = 0.0f;
    }
    // The factor 3.6 turns m/s into km/h: 35 m/s is 126 km/h, which against a limit of 120 brakes
    // with 6.
    if (v * 3.6f > maxSpeed) {
        brakeOut = v * 3.6f - maxSpeed;
        torque = 0.0f;
    }
    if (brake > 0.0f) brakeOut = brake * brakeTorque;
    if (handbrake) brakeOut = handBrakeTorque;

    // 6. Drive share through the clutch.
    float c = box ? 1.0f - box->clutch : 1.0f;

    // 7. Exhaust puff: spent while the throttle is held, recharged within a second after.
    if (thrust * c > 0.0f && isOn) {
        // Full throttle uses up a full charge in one second, half throttle in two. The puff is as
        // strong as the charge left, so it fades while the pedal stays down.
        smokeCharge = Mathf::clamp01(smokeCharge - thrust * dt);
        smoke = smokeCharge;
    } else {
        smokeCharge = Mathf::clamp01(smokeCharge + dt);
        smoke = 0.0f;
    }

    // 8. Drive torque.
    float drive = thrust > 0.0f ? thrust * torque * sign : 0.0f;

    // 9. Reversing beeper.
    if (AudioSource* beep = reverseSound.get()) {
        if (!isOn) beep->stop();
        else if (reverse && !beep->isPlaying()) beep->play();
        else if (!reverse && beep->isPlaying()) beep->stop();
    }

    // 10. Standstill: braked, slower than 0.5 m/s over the ground and on all wheels.
    bool allGrounded = true;
    // Starts from true and looks for a counterexample, so a vehicle with no active wheels counts
    // as grounded.
    for (auto& ref : wheels)
        if (SuspendedWheel* w = ref.get(); activeWheel(w) && !w->isGrounded()) allGrounded = false;
    Vector3 vel = rb ? rb->velocity() : Vector3::zero();
    vel.y = 0.0f;
    isStop = (brake > 0.0f || handbrake) && vel.magnitude() < 0.5f && allGrounded;

    // 11. Wheels.
    float motor = finiteOr(c * drive, 0.0f);
    // A negative or non-finite brake value never reaches the wheels.
    brakeOut = std::max(0.0f, finiteOr(brakeOut, 0.0f));
    steer = steerInput;
    for (auto& ref : wheels) {
        SuspendedWheel* w = ref.get();
        if (!activeWheel(w)) continue;
        // Neutral writes zero instead of skipping the wheel; otherwise it would keep the torque of
        // the last gear.
        if (w->isTorque) w->motorTorque = gear == 0 ? 0.0f : motor;
        w->brakeTorque = brakeOut;
        if (w->isSteer) w->steerAngle = steerMax * steer;
    }
    lastDrive_ = gear == 0 ? 0.0f : motor;
    lastBrake_ = brakeOut;

    // 12. Tipping over: the tipped centre of mass rights the body again.
    if (rb) {
        float tilt = Vector3::angle(rb->rotation() * Vector3::up(), Vector3::up());
        // The flag makes each change of the centre of mass happen once per crossing of the angle
        // rather than on every step. A tilt exactly at the angle changes nothing.
        if (GameObject* tipped = overtunedCenterOfMass.get(); tipped && !overturned && tilt > overturnAngle) {
            overturned = true;
            rb->setCenterOfMass(tipped->transform()->localPosition());
        } else if (overturned && tilt < overturnAngle) {
            overturned = false;
            if (GameObject* normal = centerOfMass.get())
                rb->setCenterOfMass(transform()->inverseTransformPoint(normal->transform()->position()));
            else
                rb->resetCenterOfMass();
        }
    }

    // 13. Engine sound.
    soundFade = isOn ? Mathf::clamp01(soundFade + dt) : 0.0f;
    // Runs after rpm and soundFade are updated, since both are read there. The sound fades in over
    // one second but is cut at once when the engine is off.
    runEngineSound(idle, dt);

    // 14. State.
    if (s) {
        s->setFloat("RPM", rpm);
        s->setFloat("Speed", v * 3.6f);
        s->setFloat("Smoke", smoke);
    }
}

void SimpleVehicleController::runEngineSound(float idle, float) {
    if (sounds.empty()) return;
    // Load is the position between idle and the top engine speed, and raises the pitch from 1 to
    // at most 2. From 300 to 2000 rpm, 1150 gives load 0.5 and pitch 1.5. Equal limits would
    // divide by zero, so load is then 0.
    float span = maxGearRPM - idle;
    float load = span != 0.0f ? Mathf::clamp01((rpm - idle) / span) : 0.0f;
    float pitch = 1.0f + load;
    auto play = [](AudioSource* a) {
        if (a && !a->isPlaying()) a->play();
    };
    const size_t k = sounds.size() - 1;
    size_t i = 0;
    while (i < k) {
        EngineSoundLevel& lo = sounds[i];
        EngineSoundLevel& hi = sounds[i + 1];
        // Expects the layers in ascending rpm order. The test also guarantees that hi.rpm exceeds
        // lo.rpm, so the division below never meets zero.
        if (lo.rpm <= rpm && rpm < hi.rpm) {
            AudioSource* a = lo.sound.get();
            AudioSource* b = hi.sound.get();
            play(a);
            play(b);
            // Linear crossfade: between layers at 1000 and 2000 rpm, 1250 gives t = 0.25, so the
            // lower layer plays at 0.75 of its volume and the upper at 0.25.
            float t = (rpm - lo.rpm) / (hi.rpm - lo.rpm);
            if (a) {
                a->setPitch(pitch * lo.startPitch);
                a->setVolume((1.0f - t) * lo.startVolume * soundFade);
            }
            if (b) {
                b->setPitch(pitch * hi.startPitch);
                b->setVolume(t * hi.startVolume * soundFade);
            }
            // Steps past both layers of the pair; advancing by one would visit the upper layer
            // next and silence it.
            i += 2;
        } else {
            if (AudioSource* a = lo.sound.get()) {
                a->setVolume(0.0f);
                if (a->isPlaying()) a->stop();
            }
            i += 1;
        }
    }
    EngineSoundLevel& top = sounds[k];
    // At or above the last layer no pair matched, so the loop has silenced the layers below and
    // this one plays alone, without a blend.
    if (rpm >= top.rpm) {
        if (AudioSource* a = top.sound.get()) {
            play(a);
            a->setVolume(top.startVolume * soundFade);
            a->setPitch(pitch * top.startPitch);
        }
    }
}
