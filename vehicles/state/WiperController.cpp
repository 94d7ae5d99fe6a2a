/*
 * Watches the wiper mode and writes the matching on/off, speed and delay keys to the store on a
 * change.
 */
#include "vehicles/state/WiperController.h"

#include "core/persistence/ObjectStateStore.h"
#include "vehicles/state/StateFlagSwitch.h"

void WiperController::start() {
    store_ = StateFlagSwitch::findStore(*this);
    // No handled mode is -1, so the first update writes the keys even for mode 0.
    lastMode_ = -1;
}

void WiperController::update() {
    ObjectStateStore* s = store_.get();
    if (!s) return;
    int mode = s->getInt("WindshieldSet", 0);
    if (mode == lastMode_) return;
    if (mode == 0) {
        s->setBool("Windshield", false);
    } else if (mode == 1 || mode == 2) {
        s->setBool("Windshield", true);
        s->setFloat("WindshieldSpeed", mode == 1 ? speed : fastSpeed);
        s->setFloat("WindshieldDelayEnd", mode == 1 ? delay : fastDelay);
    }
    // A mode outside 0 to 2 is remembered too, but leaves the keys as they were.
    lastMode_ = mode;
}
