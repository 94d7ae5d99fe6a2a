/*
 * Polls the driven vehicle every update and passes its values on to bars and symbols. The fuel bar
 * asks the vehicle itself, while the other two views read a named value from the store that
 * drivenVehicleState() returns. Nothing is cached but the fuel bar's last step, so a change of
 * vehicle is picked up at the next update.
 */
#include "ui/hud/VehicleStateViews.h"

#include <cmath>

#include "core/components/AppHost.h"
#include "core/persistence/ObjectStateStore.h"
#include "core/runtime/HostRegistry.h"
#include "engine/core/GameObject.h"
#include "ui/FillBar.h"
#include "vehicles/unit/DrivableVehicle.h"

ObjectStateStore* drivenVehicleState() {
    DrivableVehicle* v = DrivableVehicle::actual;
    return v ? v->s.get() : nullptr;
}

void FuelBar::update() {
    DrivableVehicle* v = DrivableVehicle::actual;
    if (!v || v->maxFuel <= 0.0f) return;
    const float share = v->getFuel() / v->maxFuel;
    // A share of 0.519 gives 25.95 and so step 25; the bar is set again only once the fuel crosses
    // into another step.
    const int step = static_cast<int>(std::trunc(share * steps));
    if (step == shownStep_) return;
    if (FillBar* b = barView.get()) b->setValue(share);
    shownStep_ = step;
}

void FuelBar::press() {
    if (!host<AppHost>().developerMode()) return;
    if (DrivableVehicle* v = DrivableVehicle::actual) v->setFuel(v->maxFuel);
}

void VehicleStateBar::update() {
    ObjectStateStore* st = drivenVehicleState();
    if (!st) return;
    if (FillBar* b = bar.get()) b->setValue(st->getFloat(state, 0.0f));
}

namespace {
// Three separate results, so that a NaN float leaves all of them false and only NotEqual holds.
struct Order {
    bool equal = false, less = false, greater = false;
};
template <class T>
Order order(const T& a, const T& b) {
    return {a == b, a < b, a > b};
}
}  // namespace

bool VehicleStateView::holds(const ObjectStateStore& st) const {
    Order o;
    switch (type) {
        // Only equal is filled in here, so for Bool and String LessEqual and GreaterEqual hold
        // exactly when Equal does.
        case StateValueType::Bool: o.equal = st.getBool(state, false) == valueBool; break;
        case StateValueType::Int: o = order(st.getInt(state, 0), static_cast<std::int32_t>(valueInt)); break;
        case StateValueType::Float: o = order(st.getFloat(state, 0.0f), valueFloat); break;
        case StateValueType::String: o.equal = st.getString(state, "") == valueString; break;
    }
    switch (comp) {
        case StateComparison::Equal: return o.equal;
        case StateComparison::NotEqual: return !o.equal;
        case StateComparison::Less: return o.less;
        case StateComparison::Greater: return o.greater;
        case StateComparison::LessEqual: return o.less || o.equal;
        case StateComparison::GreaterEqual: return o.greater || o.equal;
    }
    return false;
}

void VehicleStateView::update() {
    ObjectStateStore* st = drivenVehicleState();
    engine::GameObject* v = view.get();
    if (!st || !v) return;
    const bool shown = holds(*st);
    if (v->activeSelf() != shown) v->setActive(shown);
}
