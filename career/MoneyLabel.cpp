/*
 * Polls one currency's balance each frame and passes changed values on as formatted text. press()
 * only stores a new balance; the next update() notices the difference and rewrites the text.
 */
#include "career/MoneyLabel.h"

#include "career/CareerHost.h"
#include "core/components/AppHost.h"
#include "core/runtime/HostRegistry.h"
#include "career/MoneyRegistry.h"

void MoneyLabel::update() {
    MoneyRegistry* registry = MoneyRegistry::instance;
    if (!registry) return;
    std::int32_t balance = registry->getMoney(moneyType).value();
    if (shown_ == balance) return;
    shown_ = balance;
    if (text) text(MoneyRegistry::formatMoney(static_cast<float>(balance), true));
}

void MoneyLabel::press() {
    MoneyRegistry* registry = MoneyRegistry::instance;
    if (!registry || !host<AppHost>().developerMode()) return;
    const MoneyInfo& money = registry->getMoney(moneyType);
    // Wraps as 32-bit arithmetic, like earning.
    money.setValue(static_cast<std::int32_t>(static_cast<std::uint32_t>(money.value()) + 100000u));
}
