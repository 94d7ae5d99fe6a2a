#include "ui/workshop/ModShopServices.h"

#include "career/CareerServices.h"
#include "engine/core/Log.h"
#include "vehicles/unit/DrivableVehicle.h"

ModShopServices& ModShopServices::get() {
    static ModShopServices services = standIns();
    return services;
}

// Assigns into the same object, so references taken from get() stay valid, but functions installed
// since are lost.
void ModShopServices::reset() { get() = standIns(); }

ModShopServices ModShopServices::standIns() {
    ModShopServices s;
    s.companyVehicleOwnIndex = [] { return -1; };
    s.isRewardedVideoReady = [] {
        // Looked up on each call, so a developerMode assigned later still counts; an empty one
        // means off.
        auto& dev = CareerServices::get().developerMode;
        return dev && dev();
    };
    s.showRewardedVideo = [](std::function<void(bool)> done, std::string_view placement) {
        auto& dev = CareerServices::get().developerMode;
        bool earned = dev && dev();
        engine::Log::info("Rewarded video ", placement, earned ? " earned" : " not available");
        if (done) done(earned);
    };
    s.findSocialMedia = [](std::string_view) { return std::optional<SocialMediaAccount>{}; };
    s.openSocialMedia = [](const SocialMediaAccount& account) { engine::Log::info("Open ", account.url); };
    s.seatPlayer = [](DrivableVehicle* vehicle) {
        if (vehicle) vehicle->enterAsPlayer();
    };
    s.showWorld = [](bool) {};
    return s;
}
