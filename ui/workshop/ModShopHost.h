#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>

class DrivableVehicle;

// An account whose following unlocks workshop options.
struct SocialMediaAccount {
    std::string name;
    std::string showName;
    std::string url;
};

// What the workshop asks of the career and the world around its stage: the transport company, the
// rewarded videos, the social-media accounts, the player's seat, and the sun, weather and traffic
// that the stage switches off while it is shown. The composition root installs the game's host; the
// null host drives for no company, has a rewarded video exactly when developer mode is on, knows no
// account and seats the player through the vehicle itself. Frame thread only.
class ModShopHost {
public:
    virtual ~ModShopHost() = default;
    // Own index of the transport company's vehicle (-1: the player drives for no company).
    virtual int companyVehicleOwnIndex() = 0;
    virtual bool isRewardedVideoReady() = 0;
    virtual void showRewardedVideo(std::function<void(bool earned)> done, std::string_view placement) = 0;
    // The social-media account of that name, when the catalogue has one.
    virtual std::optional<SocialMediaAccount> findSocialMedia(std::string_view name) = 0;
    // Opens the account's page.
    virtual void openSocialMedia(const SocialMediaAccount& account) = 0;
    // Seats the player in the vehicle.
    virtual void seatPlayer(DrivableVehicle* vehicle) = 0;
    // Sun, moon, weather and traffic on or off around the workshop stage (the stage itself switches
    // the object streamer and the terrain manager).
    virtual void showWorld(bool worldShown) = 0;

    struct Null;
};

struct ModShopHost::Null : ModShopHost {
    int companyVehicleOwnIndex() override { return -1; }
    bool isRewardedVideoReady() override;
    void showRewardedVideo(std::function<void(bool earned)> done, std::string_view placement) override;
    std::optional<SocialMediaAccount> findSocialMedia(std::string_view) override { return std::nullopt; }
    void openSocialMedia(const SocialMediaAccount& account) override;
    void seatPlayer(DrivableVehicle* vehicle) override;
    void showWorld(bool) override {}
};
