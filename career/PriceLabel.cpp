/*
 * Turns a whole amount into display text, treating exactly 0 as free, and drops it when valueText
 * is unset.
 */
#include "career/PriceLabel.h"

#include "career/MoneyRegistry.h"
#include "core/text/Localization.h"

std::string PriceLabel::priceText(std::int32_t amount) {
    return amount == 0 ? Localization::translate("free") : MoneyRegistry::formatMoney(static_cast<float>(amount), true);
}

void PriceLabel::setPrice(std::int32_t amount) {
    if (valueText) valueText(priceText(amount));
}
