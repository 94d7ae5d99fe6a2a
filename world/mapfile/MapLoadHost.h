#pragma once
#include <functional>
#include <string>

// What map loading asks of the screens above it: telling the player that a map could not be loaded,
// and going back to the menu. The composition root installs the game's host (the message dialog and
// the menus); the null host writes the message to the log and loads the menu scene. Frame thread.
class MapLoadHost {
public:
    virtual ~MapLoadHost() = default;
    // Shows the message; `closed` runs once the player has dismissed it.
    virtual void showLoadError(const std::string& message, std::function<void()> closed) = 0;
    virtual void returnToMenu() = 0;
    // A short notice ("Save successful!").
    virtual void showToast(const std::string& text, float seconds) = 0;

    struct Null;
};

struct MapLoadHost::Null : MapLoadHost {
    void showLoadError(const std::string& message, std::function<void()> closed) override;
    void returnToMenu() override;
    void showToast(const std::string& text, float seconds) override;
};

// The failure of the last load, empty after a good one: the menu shows it instead of starting the
// same load again.
class MapLoadFailure {
public:
    static std::string& lastError();
    // Records `failure` as the last error and shows it; once dismissed, the menu comes back.
    static void report(const std::string& failure);
};
