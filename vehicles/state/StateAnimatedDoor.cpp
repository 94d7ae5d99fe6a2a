/*
 * Chooses between the open and close animations by the animator's current state, its progress and
 * the flag. Update decides first and reads the store afterwards, so a change of flag, delay or
 * speed acts one frame later. A switch starts the opposite animation, plays its sound and sets the
 * speed.
 */
#include "vehicles/state/StateAnimatedDoor.h"

#include "core/persistence/ObjectStateStore.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"
#include "core/runtime/HostRegistry.h"
#include "vehicles/unit/VehicleHost.h"

using engine::AnimatorStateInfo;

void StateAnimatedDoor::start() {
    StateFlagSwitch::start();
    if (!animator) animator = getComponentInChildren<engine::Animator>();
    delayStartKey_ = state + "DelayStart";
    delayEndKey_ = state + "DelayEnd";
    speedKey_ = state + "Speed";
}

void StateAnimatedDoor::playSound(const std::string& name) {
    if (!name.empty()) host<VehicleHost>().playSound(name, transform()->position());
}

void StateAnimatedDoor::switchAnimation(const AnimatorStateInfo& info, float t) {
    engine::Animator* a = animator.get();
    // Lets a reversal go on from the same pose: closing at 0.3 of the opening starts at 0.7 of
    // "Close", while a finished opening, with t at 1 or more, starts it at 0.
    float mirrored = 1.0f - engine::Mathf::clamp01(t);
    if (info.isName("Open")) {
        a->play("Close", 0, mirrored);
        playSound(closeSound);
    } else if (info.isName("Close")) {
        a->play("Open", 0, mirrored);
        playSound(openSound);
    } else if (info.isName("Start")) {
        a->play("Open", 0, 0.0f);
        playSound(openSound);
    }
    // Speed is set only here, so a new value from the store waits for the next switch.
    a->setSpeed(animSpeed);
}

void StateAnimatedDoor::update() {
    engine::Animator* a = animator.get();
    if (a) {
        // Decided on the values read in the previous frame.
        AnimatorStateInfo info = a->getCurrentAnimatorStateInfo(0);
        float t = info.normalizedTime;
        bool isStart = info.isName("Start"), isOpen = info.isName("Open"), isClose = info.isName("Close");
        if (repeat) {
            // Progress beyond 1 is the pause, so delays count in animation lengths: with
            // delayStart 2 the part closes once t reaches 3.
            if (flagOn && (isStart || (isOpen && t >= delayStart + 1.0f) || (isClose && t >= delayEnd + 1.0f)))
                switchAnimation(info, t);
            else if (!flagOn && isOpen && (!wait || t >= delayStart + 1.0f))
                switchAnimation(info, t);
        } else if ((flagOn && (isClose || isStart)) || (!flagOn && isOpen)) {
            // With `wait` a running animation must reach its end first; without it the part turns
            // round at once.
            if (t >= 1.0f || !wait) switchAnimation(info, t);
        }
    }
    flagOn = isStateOn();
    ObjectStateStore* s = store_.get();
    delayStart = s ? s->getFloat(delayStartKey_, 0.0f) : 0.0f;
    delayEnd = s ? s->getFloat(delayEndKey_, 0.0f) : 0.0f;
    animSpeed = s ? s->getFloat(speedKey_, 1.0f) : 1.0f;
}
