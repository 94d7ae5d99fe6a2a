/*
 * Sells fuel for the currently driven vehicle. openRefuel() stores the station and sets up the
 * slider, update() keeps the slider and its price text current while the view is active, and
 * confirm() takes the money and sets the fuel. The video path goes from watchAd() through
 * requestFillAd() to onFillAdResult(). The vehicle is looked up anew at each step rather than kept
 * from the opening.
 */
#include "ui/services/RefuelDialog.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "career/AdsManager.h"
#include "career/CareerText.h"
#include "career/MoneyRegistry.h"
#include "core/text/Localization.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "ui/MessageDialog.h"
#include "ui/services/FuelStation.h"
#include "vehicles/unit/DrivableVehicle.h"

void RefuelDialog::openRefuel(FuelStation* at) {
    station = at;
    DrivableVehicle* vehicle = DrivableVehicle::actual;
    if (vehicle) vehicle->shutDownCombination();
    if (engine::Slider* s = fuelSlider.get()) {
        const float full = vehicle ? vehicle->maxFuel : 0.0f;
        // The scale starts at an empty tank, not at the current fuel, so the slider's value is the
        // final fill level; update() lifts it whenever it is below what the tank holds. Without a
        // vehicle the range is 0 to 0.
        s->setMinValue(0.0f);
        s->setMaxValue(full);
        s->setValueWithoutNotify(full);
    }
    if (engine::GameObject* v = view.get()) v->setActive(true);
}

bool RefuelDialog::isOpen() const { return view && view->activeSelf(); }

int RefuelDialog::priceFor(float pricePerLitre, float litres) {
    const double exact = double(pricePerLitre) * double(litres);
    // Written as a negation so that a NaN product also gives 0, along with zero or negative
    // litres.
    if (!(exact > 0.0)) return 0;
    // The inputs are floats: 1.1 x 10 comes out a hair above 11. A product within a float's
    // precision of a whole number is that number.
    const double whole = std::round(exact);
    // The tolerance grows with the amount, as float spacing does. At 1.5 for 3 litres the product
    // 4.5 is far outside it and is charged as 5.
    const double slack = std::max(1.0, whole) * double(std::numeric_limits<float>::epsilon()) * 4.0;
    double charged = std::fabs(exact - whole) <= slack ? whole : std::ceil(exact);
    // Capped before the cast, since converting a double beyond the int range is undefined.
    return int(std::min(charged, double(std::numeric_limits<int>::max())));
}

int RefuelDialog::refuelPrice() const {
    FuelStation* at = station.get();
    DrivableVehicle* vehicle = DrivableVehicle::actual;
    engine::Slider* s = fuelSlider.get();
    if (!at || !vehicle || !s) return 0;
    return priceFor(at->price, s->value() - vehicle->getFuel());
}

void RefuelDialog::update() {
    if (!isOpen()) return;
    DrivableVehicle* vehicle = DrivableVehicle::actual;
    engine::Slider* s = fuelSlider.get();
    if (!vehicle || !s) return;
    if (s->value() < vehicle->getFuel()) s->setValueWithoutNotify(vehicle->getFuel());
    if (engine::Text* t = priceText.get())
        t->setText(CareerText::oneDecimal(s->value()) + "L (" + MoneyRegistry::formatMoney(float(refuelPrice()), true) + ")");
}

void RefuelDialog::confirm() {
    DrivableVehicle* vehicle = DrivableVehicle::actual;
    engine::Slider* s = fuelSlider.get();
    MoneyRegistry* money = MoneyRegistry::instance;
    FuelStation* at = station.get();
    // Without its station there is no price: nothing is sold.
    if (!vehicle || !s || !money || !at) return;
    // The slider may not have been caught up this frame.
    const float target = std::max(s->value(), vehicle->getFuel());
    // Payment comes first: if it is refused, tank and dialog stay as they are. With 30 litres in
    // the tank, the slider at 50 and a price of 1.5, 20 litres cost 30 and the tank is set to 50.
    if (!money->getMoney(MoneyType::Money).spend(priceFor(at->price, target - vehicle->getFuel()), "Fuel"))
        return;
    vehicle->setFuel(target);
    hide();
}

void RefuelDialog::watchAd() {
    engine::Ref<RefuelDialog> self(this);
    auto yes = [self] {
        if (RefuelDialog* d = self.get()) d->requestFillAd();
    };
    if (MessageDialog* m = MessageDialog::instance) m->askYesNo(Localization::translate("ask_watch_fill_tank"), yes, nullptr);
}

void RefuelDialog::requestFillAd() {
    AdsManager* ads = AdsManager::instance;
    if (!ads) return;
    engine::Ref<RefuelDialog> self(this);
    ads->showRewardedVideo([self](bool earned) {
        if (RefuelDialog* d = self.get()) d->onFillAdResult(earned);
    }, "FillTank");
}

void RefuelDialog::onFillAdResult(bool earned) {
    if (!earned) return;
    if (DrivableVehicle* vehicle = DrivableVehicle::actual) vehicle->setFuel(vehicle->maxFuel);
    hide();
}

void RefuelDialog::hide() {
    if (engine::GameObject* v = view.get()) v->setActive(false);
}
