/*
 * Decides whether the player or their driven vehicle stands in a box and reports the arrival.
 * Owners poll checkTriggered(), which asks occupied(), which takes either the manual activation or
 * a position test against the bodies CareerHost reports. The latch lives in fired_:
 * checkTriggered() sets it and update() clears it once a non-manual place is empty, so a latched
 * place depends on update() running.
 */
#include "career/PlaceTrigger.h"

#include <cmath>

#include "career/CareerHost.h"
#include "core/runtime/HostRegistry.h"
#include "core/tutorial/TutorialHighlight.h"
#include "core/tutorial/TutorialHost.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/resources/Resources.h"

using engine::Vector3;

bool PlaceTrigger::inside(Vector3 p) const {
    // Testing in the local frame lets the box turn with its object; a size of 3 reaches 1.5 each
    // way, edge included.
    Vector3 local = transform()->inverseTransformPoint(p);
    return std::abs(local.x) <= size.x * 0.5f && std::abs(local.y) <= size.y * 0.5f && std::abs(local.z) <= size.z * 0.5f;
}

bool PlaceTrigger::occupied() const {
    if (manual) return activated_;
    return present(requireStopped);
}

bool PlaceTrigger::present(bool stoppedOnly) const {
    CareerHost& world = host<CareerHost>();
    auto counts = [this, stoppedOnly](const std::optional<CareerHost::Visitor>& v) {
        return v && inside(v->position) && (!stoppedOnly || v->speed <= maxSpeed);
    };
    return (forPlayer && counts(world.playerOnFoot())) || (forVehicle && counts(world.drivenVehicle()));
}

bool PlaceTrigger::checkTriggered(bool latch) {
    if (fired_ || !occupied()) return false;
    // Without `latch` the place stays unfired and reports again at each call while occupied. A
    // manual place needs a new activate() first, since the next line uses the activation up.
    fired_ = latch;
    activated_ = false;
    if (!tutorialTrigger.empty()) TutorialHost::notify(tutorialTrigger);
    return true;
}

void PlaceTrigger::appendHighlightName(const std::string& text) {
    if (auto* h = getComponentInChildren<TutorialHighlight>(true)) h->highlightName += text;
}

bool PlaceTrigger::triggered(engine::GameObject* area, bool latch) {
    PlaceTrigger* t = area ? area->getComponent<PlaceTrigger>() : nullptr;
    return t && t->checkTriggered(latch);
}

void PlaceTrigger::appendHighlightName(engine::GameObject* area, const std::string& text) {
    if (PlaceTrigger* t = area ? area->getComponent<PlaceTrigger>() : nullptr) t->appendHighlightName(text);
}

void PlaceTrigger::update() {
    // Leaving the place clears it for the next arrival; rolling on inside it does not.
    if (fired_ && !manual && !present(false)) fired_ = false;
}

engine::GameObject* PlaceTrigger::createArea(const char* path, engine::Transform* owner, engine::Transform* at) {
    const engine::GameObject* tpl = engine::Resources::load<engine::GameObject>(path);
    if (!tpl) {
        engine::Log::error("Missing ", path, " for ", owner ? owner->gameObject()->name() : std::string("a place"));
        return nullptr;
    }
    // With neither `at` nor an owner the copy is made without a given position or parent.
    engine::Transform* place = at ? at : owner;
    engine::GameObject* area = place ? engine::instantiate(tpl, place->position(), place->rotation(), owner)
                                     : engine::instantiate(tpl);
    area->setActive(true);
    return area;
}
