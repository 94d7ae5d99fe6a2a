/*
 * Fills one bill row from a price line, skipping a text reference that is not set.
 */
#include "ui/workshop/StatRow.h"

#include "career/MoneyRegistry.h"
#include "engine/ui/Text.h"
#include "vehicles/workshop/ModPriceLine.h"

void StatRow::showPriceLine(const ModPriceLine& line) {
    if (engine::Text* t = nameText.get()) t->setText(line.getLabel());
    if (engine::Text* t = valueText.get()) t->setText(MoneyRegistry::formatMoney(float(line.price), true));
}
