/*
 * Enabling adds this anchor to a coupler's list, and disabling takes it off that same list.
 */
#include "vehicles/trailer/CouplingAnchor.h"

#include "engine/core/GameObject.h"
#include "vehicles/trailer/TrailerCoupler.h"

CouplingAnchor::CouplingAnchor(const CouplingAnchor& other) : Cloneable<CouplingAnchor>(other) {}

void CouplingAnchor::onEnable() {
    TrailerCoupler* coupler = getComponentInParent<TrailerCoupler>();
    if (!coupler) return;
    coupler->addAnchor(this);
    registeredWith_ = coupler;
}

void CouplingAnchor::onDisable() {
    // Uses the remembered coupler, because the parents may have changed since enabling.
    if (TrailerCoupler* coupler = registeredWith_.get()) coupler->removeAnchor(this);
    registeredWith_ = nullptr;
}
