#pragma once
#include <functional>
#include <string>

// What the economy asks of parts of the game that come later: the message dialog and the
// application's developer flag. Each starts as a plain stand-in; the part that owns the real thing
// assigns its own when it starts. Frame thread only.
struct CareerServices {
    // Message dialog: one OK button, no callback (a refused payment). The stand-in logs the text.
    std::function<void(const std::string& text)> showOk;
    // The application's developer flag, which unlocks test shortcuts on labels and meters.
    std::function<bool()> developerMode;

    static CareerServices& get();
    // Everything back to the stand-ins.
    static void reset();
    static CareerServices standIns();
};
