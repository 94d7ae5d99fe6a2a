#pragma once
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/math/Color.h"

// One shader variable change.
struct MaterialVarsMod {
    std::string varName;
    bool isColor = false;
    engine::Color color = engine::Color::white();
    float value = 0.0f;
};

// A named set of variable changes for one material of the renderer.
struct MaterialVarsState {
    std::string name;
    std::string materialName;
    std::vector<MaterialVarsMod> mods;
    // Index of the material among the renderer's; worked out when the applier wakes.
    int matID = 0;
};

// Sets shader variables of one material of its object's mesh renderer to the values of a named state.
class MaterialVarsApplier : public engine::Cloneable<MaterialVarsApplier> {
public:
    std::vector<MaterialVarsState> states;
    // The state applied when the component wakes.
    std::string test;

    const char* typeName() const override { return "MaterialVarsApplier"; }
    void awake() override;
    // Changes only this renderer's own material instances.
    void applyState(std::string_view name);

private:
    std::map<std::string, MaterialVarsState, std::less<>> statesByName_;
};
