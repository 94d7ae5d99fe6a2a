#pragma once
#include <functional>

// Whether the developer shortcuts and overlays are on: the application object's developer flag.
// The application object connects its flag here when it wakes; while nothing is connected (tools,
// a screen tested on its own) developer mode counts as on.
class DeveloperMode {
public:
    using Source = std::function<bool()>;
    static bool isOn();
    // An empty function disconnects.
    static void connect(Source source);
};
