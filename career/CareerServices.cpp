/*
 * Keeps one process-wide set of replaceable functions, built on first use.
 */
#include "career/CareerServices.h"

#include "engine/core/Log.h"

CareerServices CareerServices::standIns() {
    CareerServices s;
    s.showOk = [](const std::string& text) { engine::Log::info("Message: ", text); };
    s.developerMode = [] { return false; };
    return s;
}

CareerServices& CareerServices::get() {
    static CareerServices s = standIns();
    return s;
}

// Assigns over the same object, so references from get() stay valid.
void CareerServices::reset() { get() = standIns(); }
