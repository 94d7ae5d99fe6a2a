#pragma once

// The application's build-wide switches, as the floors below the application object read them. The
// application object owns them; its host is installed by the composition root.
class AppHost {
public:
    virtual ~AppHost() = default;
    // Developer mode: test shortcuts across the game.
    virtual bool developerMode() const = 0;
    // After the logo the profile list is shown instead of starting the game on the first map.
    virtual bool showProfiles() const = 0;
    // Maps are prebuilt scenes named after the map instead of files loaded into "Game".
    virtual bool loadFinal() const = 0;
    // The tutorial starts with no step.
    virtual bool disableTutorial() const = 0;
    // After the logo the world editor opens on the first map instead of the game.
    virtual bool openEditor() const { return false; }

    // No application object: every switch off.
    struct Null;
};

struct AppHost::Null : AppHost {
    bool developerMode() const override { return false; }
    bool showProfiles() const override { return false; }
    bool loadFinal() const override { return false; }
    bool disableTutorial() const override { return false; }
};
