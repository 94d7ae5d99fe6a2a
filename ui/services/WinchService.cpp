/*
 * Sells a tow to the nearest fuel station. requestWinch picks the station, offerWinch asks with a
 * price, and onWinchAccepted takes the money, adds fuel and moves the vehicle behind a screen
 * transition. The distance measured at the request is carried through all three steps, so the
 * price, the charge and the sleep meter's travel use the same figure.
 */
#include "ui/services/WinchService.h"

#include <cmath>

#include "career/CareerText.h"
#include "career/MapPoint.h"
#include "career/MoneyRegistry.h"
#include "core/text/Localization.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "environment/SleepMeter.h"
#include "environment/player/Player.h"
#include "ui/MenuNavigator.h"
#include "ui/MessageDialog.h"
#include "ui/ScreenTransition.h"
#include "vehicles/unit/DrivableVehicle.h"

bool WinchService::isAvailable() const { return DrivableVehicle::actual != nullptr; }

float WinchService::distanceKm(const MapPoint& point) {
    engine::Vector3 from;
    if (DrivableVehicle* v = DrivableVehicle::actual) from = v->transform()->position();
    else if (Player* p = Player::instance) from = p->transform()->position();
    else return std::numeric_limits<float>::infinity();
    // Takes the straight-line distance to the closest of the point's transforms, with 1000 units
    // to a kilometre. A point without transforms stays at infinity.
    float best = std::numeric_limits<float>::infinity();
    for (engine::Transform* t : point.gpsTransforms()) best = std::min(best, (t->position() - from).magnitude() / 1000.0f);
    return best;
}

int WinchService::priceFor(float km) const {
    const double price = std::floor(double(basePrice) + double(priceFactor) * double(km));
    // The negated test also catches NaN, which would slip past `price <= 0`. Fractions are
    // dropped: basePrice 100, priceFactor 2.5 and 3.3 km give 108.25, so 108. The cap below avoids
    // converting a value an int cannot hold.
    if (!(price > 0.0)) return 0;
    return price >= double(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max() : int(price);
}

void WinchService::requestWinch() {
    if (!isAvailable()) return;
    MapPoint* nearest = nullptr;
    float best = std::numeric_limits<float>::infinity();
    for (MapPoint* p : MapPoint::pointsOf(PointKind::FuelStation)) {
        float d = distanceKm(*p);
        // The strict comparison never picks a station at infinite distance, and on a tie the first
        // one stays.
        if (d < best) {
            best = d;
            nearest = p;
        }
    }
    if (nearest) offerWinch(best, nearest);
}

void WinchService::offerWinch(float km, MapPoint* station) {
    const std::string price = MoneyRegistry::formatMoney(float(priceFor(km)), true);
    // The answer can come much later, so both objects are held by Ref and looked up again then.
    engine::Ref<WinchService> self(this);
    engine::Ref<MapPoint> to(station);
    auto yes = [self, to, km] {
        if (WinchService* w = self.get()) w->onWinchAccepted(to.get(), km);
    };
    if (MessageDialog* m = MessageDialog::instance)
        m->askYesNo(CareerText::fill(Localization::translate("ask_winch"), {price}), yes, nullptr);
}

bool WinchService::onWinchAccepted(MapPoint* station, float km) {
    DrivableVehicle* vehicle = DrivableVehicle::actual;
    MoneyRegistry* money = MoneyRegistry::instance;
    if (!vehicle || !station || !money) return false;
    // The question named a price: that is what the tow costs.
    if (!money->getMoney(MoneyType::Money).spend(priceFor(km), "Winch")) return false;
    vehicle->setFuel(vehicle->getFuel() + fuelGiven);
    engine::Ref<DrivableVehicle> towed(vehicle);
    engine::Ref<MapPoint> to(station);
    ScreenTransition::runCovered([towed, to, km] {
        if (SleepMeter* sleep = SleepMeter::instance) sleep->travel(km);
        MapPoint* point = to.get();
        // If the station disappears during the transition, the vehicle stays where it is, but the
        // travel and the menu change still happen.
        engine::Transform* at = point ? point->vehiclePos.get() : nullptr;
        if (!at && point) at = point->transform();
        if (DrivableVehicle* v = towed.get(); v && at) v->teleport(at->position() + engine::Vector3::up() * 0.5f, at->rotation());
        if (MenuNavigator* nav = MenuNavigator::instance) nav->go(MenuNavigator::mainMenu);
    });
    return true;
}
