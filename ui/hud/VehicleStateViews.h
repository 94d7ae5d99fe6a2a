#pragma once
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

class FillBar;
class ObjectStateStore;
namespace engine {
class GameObject;
}

// The head-up display's parts that follow the driven vehicle (DrivableVehicle::actual) through its
// object state store. With no vehicle driven each keeps what it last showed.

// The store of the vehicle driven now, or null.
ObjectStateStore* drivenVehicleState();

// The fuel gauge: the tank's fill in steps of 1/50, so the bar is not refilled every frame.
class FuelBar : public engine::Cloneable<FuelBar> {
public:
    const char* typeName() const override { return "FuelBar"; }
    static constexpr int steps = 50;

    engine::Ref<FillBar> barView;

    void update() override;
    // Button handler: in developer mode fills the driven vehicle's tank.
    void press();
    int shownStep() const { return shownStep_; }

private:
    int shownStep_ = 0;
};

// A bar that shows one float of the driven vehicle's state (0..1, e.g. "thrust").
class VehicleStateBar : public engine::Cloneable<VehicleStateBar> {
public:
    const char* typeName() const override { return "VehicleStateBar"; }
    std::string state;
    engine::Ref<FillBar> bar;
    void update() override;
};

enum class StateValueType { Bool = 0, Int = 1, Float = 2, String = 3 };
enum class StateComparison { Equal = 0, NotEqual = 1, Less = 2, Greater = 3, LessEqual = 4, GreaterEqual = 5 };

// A lamp or symbol shown while one value of the driven vehicle's state compares as asked with a
// fixed value (engine on, hand brake set, a light mode, ...).
class VehicleStateView : public engine::Cloneable<VehicleStateView> {
public:
    const char* typeName() const override { return "VehicleStateView"; }

    std::string state;
    StateValueType type = StateValueType::Bool;
    StateComparison comp = StateComparison::Equal;
    bool valueBool = true;
    int valueInt = 1;
    float valueFloat = 1.0f;
    std::string valueString;
    engine::Ref<engine::GameObject> view;

    // Whether the store's value (absent: false, 0, 0, empty) compares as asked. Bool and String know
    // only equality; a type or comparison outside the known ones never holds.
    bool holds(const ObjectStateStore& store) const;
    void update() override;
};
