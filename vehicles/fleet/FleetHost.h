#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace engine {
class Transform;
}  // namespace engine

// What the fleet, the sets and the garage ask of the floors above them: the workshop stage the sets
// are previewed on, the garage service, adverts, screen transitions, toasts and the menus. The
// composition root installs the game's host; the null host stands a set alone on a floor far above
// the map, runs transitions at once, writes toasts to the log, has no garage service and no menus.
// Frame thread only.
class FleetHost {
public:
    virtual ~FleetHost() = default;

    // The workshop stage: shown while a set is previewed; where a shown set is lined up.
    virtual void showWorkshopStage() = 0;
    virtual void hideWorkshopStage() = 0;
    virtual engine::Transform* workshopSpawnPoint() = 0;
    // Whether the garage service has a garage with a free slot for another combination; nothing
    // while the game has no garage service.
    virtual std::optional<bool> garageHasRoom() = 0;
    // An interstitial advert.
    virtual void showInterstitial() = 0;
    // Runs the action once the screen is covered; ignored while another transition runs.
    virtual void screenTransition(std::function<void()> action) = 0;
    virtual void showToast(const std::string& text, float seconds) = 0;
    virtual void goToMenu(std::string_view menu) = 0;
    // Whether the menus can show this menu (a game without its screen cannot open what needs it).
    virtual bool hasMenu(std::string_view menu) = 0;

    struct Null;
};

struct FleetHost::Null : FleetHost {
    void showWorkshopStage() override;
    void hideWorkshopStage() override;
    engine::Transform* workshopSpawnPoint() override;
    std::optional<bool> garageHasRoom() override { return std::nullopt; }
    void showInterstitial() override;
    void screenTransition(std::function<void()> action) override {
        if (action) action();
    }
    void showToast(const std::string& text, float seconds) override;
    void goToMenu(std::string_view) override {}
    // Without menus nothing is shown anyway (tests drive the picker directly).
    bool hasMenu(std::string_view) override { return true; }
};
