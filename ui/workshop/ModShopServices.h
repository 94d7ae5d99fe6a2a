#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace engine {
class GameObject;
}
class DrivableVehicle;

// An account whose following unlocks workshop options.
struct SocialMediaAccount {
    std::string name;
    std::string showName;
    std::string url;
};

// What the workshop asks of parts of the game that come later: the transport company, the
// rewarded videos, the social-media accounts, the player's seat, and the world that the workshop
// stage switches off while it is shown. Each starts as a plain stand-in; the part that owns the
// real thing assigns its own when it starts. Frame thread only.
struct ModShopServices {
    // Own index of the transport company's vehicle (-1: the player drives for no company).
    std::function<int()> companyVehicleOwnIndex;

    // Rewarded videos (stand-in: the developer flag stands for a ready video that is always earned).
    std::function<bool()> isRewardedVideoReady;
    std::function<void(std::function<void(bool earned)> done, std::string_view placement)> showRewardedVideo;

    // The social-media account of that name, when the catalogue has one (stand-in: none).
    std::function<std::optional<SocialMediaAccount>(std::string_view name)> findSocialMedia;
    // Opens the account's page (stand-in: logged).
    std::function<void(const SocialMediaAccount& account)> openSocialMedia;

    // Seats the player in the vehicle (stand-in: the vehicle's own enterAsPlayer).
    std::function<void(DrivableVehicle* vehicle)> seatPlayer;

    // Sun, moon, weather and traffic on or off around the workshop stage (stand-in: nothing; the
    // stage itself switches the object streamer and the terrain manager).
    std::function<void(bool worldShown)> showWorld;

    static ModShopServices& get();
    // Everything back to the stand-ins.
    static void reset();
    static ModShopServices standIns();
};
