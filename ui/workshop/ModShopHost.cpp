#include "ui/workshop/ModShopHost.h"

#include "core/components/AppHost.h"
#include "core/runtime/HostRegistry.h"
#include "engine/core/Log.h"
#include "vehicles/unit/DrivableVehicle.h"

// Without an adverts manager the developer flag stands for a ready video that is always earned.
bool ModShopHost::Null::isRewardedVideoReady() { return host<AppHost>().developerMode(); }

void ModShopHost::Null::showRewardedVideo(std::function<void(bool)> done, std::string_view placement) {
    bool earned = host<AppHost>().developerMode();
    engine::Log::info("Rewarded video ", placement, earned ? " earned" : " not available");
    if (done) done(earned);
}

void ModShopHost::Null::openSocialMedia(const SocialMediaAccount& account) { engine::Log::info("Open ", account.url); }

void ModShopHost::Null::seatPlayer(DrivableVehicle* vehicle) {
    if (vehicle) vehicle->enterAsPlayer();
}
