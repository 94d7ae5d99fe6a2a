#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Text;
}
struct ModPriceLine;

// One row of the workshop bill: what is charged and its price with the currency sign.
class StatRow : public engine::Cloneable<StatRow> {
public:
    const char* typeName() const override { return "StatRow"; }
    engine::Ref<engine::Text> nameText;
    engine::Ref<engine::Text> valueText;
    void showPriceLine(const ModPriceLine& line);
};
