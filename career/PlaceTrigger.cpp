#include "career/PlaceTrigger.h"

#include <cmath>

#include "core/tutorial/TutorialHighlight.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody.h"
#include "environment/player/Player.h"
#include "vehicles/unit/DrivableVehicle.h"
#include "vehicles/unit/VehicleServices.h"

using engine::Vector3;

bool PlaceTrigger::inside(Vector3 p) const {
    Vector3 local = transform()->inverseTransformPoint(p);
    return std::abs(local.x) <= size.x * 0.5f && std::abs(local.y) <= size.y * 0.5f && std::abs(local.z) <= size.z * 0.5f;
}

bool PlaceTrigger::occupied() const {
    if (manual) return activated_;
    if (forPlayer) {
        Player* p = Player::instance;
        if (p && p->gameObject()->activeInHierarchy() && inside(p->transform()->position()) &&
            (!requireStopped || p->getSpeed().magnitude() <= maxSpeed))
            return true;
    }
    if (forVehicle) {
        DrivableVehicle* v = DrivableVehicle::actual;
        if (v && inside(v->transform()->position())) {
            engine::Rigidbody* rb = v->body.get();
            if (!requireStopped || !rb || rb->velocity().magnitude() <= maxSpeed) return true;
        }
    }
    return false;
}

bool PlaceTrigger::checkTriggered(bool latch) {
    if (fired_ || !occupied()) return false;
    fired_ = latch;
    activated_ = false;
    if (!tutorialTrigger.empty())
        if (auto& notify = VehicleServices::get().tutorialNotify) notify(tutorialTrigger);
    return true;
}

void PlaceTrigger::appendHighlightName(const std::string& text) {
    if (auto* h = getComponentInChildren<TutorialHighlight>(true)) h->highlightName += text;
}

void PlaceTrigger::update() {
    // Leaving the place clears it for the next arrival.
    if (fired_ && !manual && !occupied()) fired_ = false;
}
