#pragma once
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/math/Vector3.h"

class VehicleUnit;

// A place in the world that notices the player: on foot, in the vehicle they drive, or both, and
// stopped there where the place asks for it. Garages, workshops and vehicle doors ask it each frame
// whether someone has arrived; an arrival is reported once (latched) until the place is left.
class PlaceTrigger : public engine::Cloneable<PlaceTrigger> {
public:
    const char* typeName() const override { return "PlaceTrigger"; }

    // Who counts: the player walking, the player's driven vehicle.
    bool forPlayer = true;
    bool forVehicle = false;
    // Whoever counts must stand still (below `maxSpeed`, metres per second).
    bool requireStopped = false;
    float maxSpeed = 0.5f;
    // The area: a box of this size centred on the object, in its local frame.
    engine::Vector3 size{3.0f, 3.0f, 3.0f};
    // Opened by hand (a button) rather than by arrival.
    bool manual = false;
    // The name the tutorial hears when the place fires.
    std::string tutorialTrigger;

    // Whether a qualifying body is inside now (for a manual place: whether it was activated).
    bool occupied() const;
    // True when someone qualifying is inside and the place has not fired yet; `latch` keeps it fired
    // until the place is left, so an arrival is reported once.
    bool checkTriggered(bool latch);
    // A manual place: the next check fires.
    void activate() { activated_ = true; }
    void appendHighlightName(const std::string& text);

    // The same for the place trigger on an area object; an object without one never fires.
    static bool triggered(engine::GameObject* area, bool latch);
    static void appendHighlightName(engine::GameObject* area, const std::string& text);
    // A service's area: the trigger template at `path` made as a child of `owner`, standing at `at`
    // (the owner itself when null), active. Null, logged, when the template is missing.
    static engine::GameObject* createArea(const char* path, engine::Transform* owner, engine::Transform* at);
    bool fired() const { return fired_; }

    void update() override;

private:
    bool inside(engine::Vector3 worldPoint) const;
    // Whether someone who counts is inside, standing still or (without stoppedOnly) at any speed.
    bool present(bool stoppedOnly) const;
    bool fired_ = false;
    bool activated_ = false;
};
