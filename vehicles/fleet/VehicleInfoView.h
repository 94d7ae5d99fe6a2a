#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Text;
}
class VehicleSet;

// The small menu view of a vehicle set: its name and its engine line.
class VehicleInfoView : public engine::Cloneable<VehicleInfoView> {
public:
    const char* typeName() const override { return "VehicleInfoView"; }

    engine::Ref<engine::Text> nameText;
    engine::Ref<engine::Text> chassisText;
    engine::Ref<engine::Text> engineText;

    void showSet(const VehicleSet& set);
    // "420cv 12-speed".
    static std::string engineLine(const VehicleSet& set);
};
