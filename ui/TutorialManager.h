#pragma once
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/persistence/SavedBehaviour.h"
#include "core/tutorial/TutorialHost.h"
#include "core/tutorial/TutorialStep.h"
#include "engine/core/Ref.h"

namespace engine {
class Button;
class GameObject;
class RectTransform;
class Text;
}  // namespace engine

// Leads a new player through the first drive by a fixed list of steps: each shows a translated text
// in a panel at a named place, may point the arrow at a named highlight, and ends by the panel's
// button or by an event the game reports. The step reached is the profile integer "Tutorial"
// (-1 finished, 0 not started or at the first step, n the step reached). Single instance.
class TutorialManager : public engine::Cloneable<TutorialManager, SavedBehaviour>, public TutorialHost {
public:
    static inline TutorialManager* instance = nullptr;
    const char* typeName() const override { return "TutorialManager"; }
    // The built-in template of the overlay and its steps.
    static constexpr const char* templatePath = "UI/Tutorial";
    static constexpr const char* profileKey = "Tutorial";

    engine::Ref<engine::GameObject> screen;
    engine::Ref<engine::RectTransform> view;
    engine::Ref<engine::Text> text;
    engine::Ref<engine::Button> button;
    engine::Ref<engine::GameObject> background;
    engine::Ref<engine::RectTransform> arrow;
    std::vector<TutorialStep> steps;
    // Where panels go: the rectangles' object names are the alignment names.
    std::vector<engine::Ref<engine::RectTransform>> aligns;
    // The active step; -1 none (finished or disabled).
    int actual = -1;

    void notifyEvent(std::string_view name) override;
    // The panel's button.
    void ok();
    const TutorialStep* getCurrentStep() const override;
    // Shows the step at `actual` (ends the tutorial past the last one).
    void advanceTutorial();
    // The alignment rectangle of that name (trimmed, any case), or null (logged).
    engine::RectTransform* findAlign(std::string_view name);

    void loadFromProfile() override;
    void saveToProfile() override;

    void awake() override;
    void update() override;
    void onDestroy() override;

private:
    void advance();
    std::unordered_map<std::string, engine::Ref<engine::RectTransform>> alignMap_;
    bool alignsBuilt_ = false;
};
