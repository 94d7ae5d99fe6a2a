#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Animator;
class GameObject;
}  // namespace engine

// The logo screen of the first scene: sets up the analytics client from "Config/Analytics",
// unpacks the built-in skins ("Skins") into the data folder's "Skins/" without overwriting, plays
// the logo and then starts the game on the catalogue's first map with the current profile (emptied
// when its tutorial was left unfinished), or shows the profile list when the application asks.
class StartupScreen : public engine::Cloneable<StartupScreen> {
public:
    static constexpr const char* analyticsConfig = "Config/Analytics";
    static constexpr const char* skinsBundle = "Skins";

    const char* typeName() const override { return "StartupScreen"; }
    // The built-in template of this screen.
    static constexpr const char* templatePath = "UI/StartupScreen";

    engine::Ref<engine::Animator> logoAnim;
    engine::Ref<engine::GameObject> logoScreen;

    void start() override;

    // The two preparations, on their own (tests).
    static void setUpAnalytics();
    static void unpackSkins();

private:
    engine::Coroutine logoRoutine();
};
