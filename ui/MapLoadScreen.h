#pragma once
#include <functional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Generator.h"
#include "engine/core/Ref.h"

class WorldMapStore;

class FillBar;
namespace engine {
class GameObject;
class Text;
}  // namespace engine

// The screen over a map while it opens: the version line, the loading routine's progress texts and
// a bar. Game time is stopped and the screen kept awake until the routine ends; then the player is
// made (outside the editor) and "Finish Load" is logged. While it lives the profile code's
// "show the map load" goes here.
//
// The routine is a generator of progress texts stepped once per frame. By default it is the map
// store's (`WorldMapStore::instance->openMapProgress()`); a scene that loads more than the map sets
// `routineSource` to a generator of its own (which may step the map store's inside it). A text that
// ends in "(N %)" moves the bar to N %; the map store's named steps after the objects move it on
// towards full, which it is at "Finish" and when the routine ends. The bar never runs backwards.
class MapLoadScreen : public engine::Cloneable<MapLoadScreen> {
public:
    static inline MapLoadScreen* instance = nullptr;
    const char* typeName() const override { return "MapLoadScreen"; }
    // The built-in template of this screen.
    static constexpr const char* templatePath = "UI/MapLoadScreen";

    // Where the loading routine comes from; empty: the map store's.
    static inline std::function<engine::Generator<std::string>()> routineSource;

    engine::Ref<engine::GameObject> screen;
    engine::Ref<engine::Text> text;          // the version line
    engine::Ref<engine::Text> progressText;  // the routine's texts
    engine::Ref<FillBar> bar;

    // Shows the screen and runs the loading routine of `routineSource` (or the map store's).
    void showMapLoad();
    // Shows the screen and runs this routine.
    void showMapLoad(engine::Generator<std::string> routine);
    bool isLoading() const { return loading_ > 0; }

    // The share that a progress text names ("Loading Object 5 (50 %)" -> 0.5, "Finish" -> 1), or -1
    // for a text that tells nothing of progress.
    static float progressOf(const std::string& text);
    // Set once a map has finished loading in this run of the game.
    static inline bool mapLoadedThisRun = false;

    void awake() override;
    void onDestroy() override;

private:
    engine::Coroutine loadRoutine(engine::Generator<std::string> routine);
    int loading_ = 0;
    // The store whose routine is running, when it came from the store.
    engine::Ref<WorldMapStore> loadingStore_;
};
