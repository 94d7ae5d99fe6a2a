#pragma once

// Whether the developer shortcuts and overlays are on: the application's developer flag, read
// through its host. Where no application is installed (tools, a screen tested on its own) developer
// mode counts as on.
class DeveloperMode {
public:
    static bool isOn();
};
