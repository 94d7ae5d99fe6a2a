/*
 * Joins the updater's list once on enable; disabling clears the registration even when no updater
 * is left.
 */
#include "core/runtime/SlicedUpdateClient.h"

void SlicedUpdateClient::onEnable() {
    if (TimeSlicedUpdater* u = TimeSlicedUpdater::instance; u && !registration_) registration_ = u->add(this);
}

void SlicedUpdateClient::onDisable() {
    if (TimeSlicedUpdater* u = TimeSlicedUpdater::instance) u->remove(registration_);
    registration_ = {};
}
