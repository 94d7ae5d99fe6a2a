/*
 * Gives every service a do-nothing function, because calling an empty std::function would throw.
 */
#include "vehicles/workshop/WorkshopServices.h"

WorkshopServices WorkshopServices::standIns() {
    WorkshopServices s;
    s.focusOn = [](engine::Vector3, engine::Quaternion) {};
    s.releaseFocus = [] {};
    s.pointSelected = [](ModPoint*) {};
    s.bindPointButton = [](engine::GameObject*, ModPoint*, ModPointButtons*) {};
    return s;
}

WorkshopServices& WorkshopServices::get() {
    static WorkshopServices s = standIns();
    return s;
}

// Assigns into the same object, so references obtained from get() stay valid.
void WorkshopServices::reset() { get() = standIns(); }
