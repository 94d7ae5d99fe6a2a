#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine
struct ModPriceLine;

// The workshop's bill: one row per price line and the total; pay hands the total to the workshop.
class BillView : public engine::Cloneable<BillView> {
public:
    const char* typeName() const override { return "BillView"; }

    // The row template (a StatRow), kept hidden.
    engine::Ref<engine::GameObject> baseItem;
    engine::Ref<engine::GameObject> view;
    engine::Ref<engine::Text> valueText;
    engine::Ref<engine::Button> payButton;
    engine::Ref<engine::Button> cancelButton;

    void showBill(const std::vector<ModPriceLine>& lines);
    void hide();
    int total() const { return total_; }
    // Button handlers. Pay closes the bill also when the money did not reach.
    void pay();
    void cancel() { hide(); }

    void awake() override;

private:
    int total_ = 0;
};
