#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "vehicles/workshop/VehicleMod.h"

class OptionGroupMod;

// One alternative object of an option group; its index `i` is the stored choice.
class ModOption : public engine::Cloneable<ModOption> {
public:
    std::int32_t i = 0;
    // Price in money units.
    std::int32_t value = 0;
    // A rewarded video unlocks it.
    bool video = false;
    // The social-media account whose following unlocks it ("facebook", "instagram", "youtube"); empty for none.
    std::string socialMedia;
    // Once unlocked the option costs nothing; lasts as long as the option object.
    bool available = false;

    const char* typeName() const override { return "ModOption"; }
    std::int32_t price(const OptionGroupMod* /*mod*/) const { return available ? 0 : value; }
};

// Shows exactly one of several alternative objects (rims, bumpers, exhausts).
class OptionGroupMod : public engine::Cloneable<OptionGroupMod, VehicleMod> {
public:
    // A template group whose options are copied under this mod, or none.
    engine::Ref<OptionGroupMod> group;
    // Camera offset of the option previews.
    engine::Vector3 camOffset{1, 1, 1};
    // Copies taken from the template move up to this mod's parent.
    bool optimize = false;
    // The chosen option, or none.
    engine::Ref<ModOption> actual;

    const char* typeName() const override { return "OptionGroupMod"; }

    // Built once: options by index, with empty places where an index is missing.
    const std::vector<engine::Ref<ModOption>>& getOptions();

    ModSectionKind defaultSection() const override { return ModSectionKind::Object; }
    void writeData(ModData& data) override;
    void readData(const ModData& data) override;
    void addPriceLines(std::vector<ModPriceLine>& lines) override;
    void apply() override;

    // Options on the direct children of an object, placed by index (a later equal index wins).
    static std::vector<engine::Ref<ModOption>> collect(const engine::GameObject* from);

private:
    std::vector<engine::Ref<ModOption>> options_;
    bool optionsBuilt_ = false;
};
