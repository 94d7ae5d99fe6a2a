/*
 * Builds the bill's rows from the price lines, sums them and keeps the sum until the pay button
 * hands it to the workshop session.
 */
#include "ui/workshop/BillView.h"

#include "career/MoneyRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Text.h"
#include "ui/workshop/StatRow.h"
#include "ui/workshop/WorkshopUi.h"
#include "vehicles/workshop/ModPriceLine.h"
#include "ui/workshop/ModShopSession.h"

using namespace engine;

void BillView::showBill(const std::vector<ModPriceLine>& lines) {
    gameObject()->setActive(true);
    GameObject* rows = view.get();
    workshopui::clearChildren(rows);
    // Reset for each bill, so showing lines of 300 and 200 twice gives 500 both times.
    total_ = 0;
    for (const ModPriceLine& line : lines) {
        if (rows && baseItem) {
            GameObject* row = instantiate(baseItem.get(), rows->transform());
            if (auto* r = row->getComponent<StatRow>()) r->showPriceLine(line);
            row->setActive(true);
        }
        // Added outside the row check: the total is right even without a view or template.
        total_ += line.price;
    }
    if (Text* t = valueText.get()) t->setText(MoneyRegistry::formatMoney(float(total_), true));
}

void BillView::hide() { gameObject()->setActive(false); }

void BillView::pay() {
    // Without a session nothing is charged, yet the bill still closes.
    if (ModShopSession* session = ModShopSession::instance) session->payMods(total_);
    hide();
}

void BillView::awake() {
    workshopui::bindClick(payButton.get(), this, &BillView::pay);
    workshopui::bindClick(cancelButton.get(), this, &BillView::cancel);
}
