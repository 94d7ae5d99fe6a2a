#pragma once
#include <functional>
#include <string>

// What map loading asks of the screens that come later: telling the player that a map could not be
// loaded, and going back to the menu. Each slot starts as a plain stand-in (the message goes to the
// log; the menu scene loads); the message dialog and the menus put their own in. Frame thread.
struct MapLoadServices {
    // Shows the message; `closed` runs once the player has dismissed it.
    std::function<void(const std::string& message, std::function<void()> closed)> showLoadError;
    std::function<void()> returnToMenu;
    // The failure of the last load, empty after a good one: the menu shows it instead of starting the
    // same load again.
    std::string lastError;

    // Records `failure` as the last error and shows it; once dismissed, the menu comes back.
    void reportFailure(const std::string& failure);

    static MapLoadServices& get();
    static void reset();
    static MapLoadServices standIns();
};
