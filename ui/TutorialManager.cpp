/*
 * Drives the tutorial from a single index, `actual`, that the profile loads and saves. A button
 * press or a matching event moves it on by one through advance(), and advanceTutorial() then
 * brings the panel, button, background and screen in line with it. Any index outside the list
 * makes getCurrentStep() return null, which the other methods take as "no step is running". The
 * arrow is handled apart from this, in update(), because its target can appear, move or vanish
 * during a step.
 */
#include "ui/TutorialManager.h"

#include <algorithm>
#include <cctype>
#include <exception>

#include "core/components/AppHost.h"
#include "core/persistence/ProfileManager.h"
#include "core/persistence/ProfileStore.h"
#include "core/runtime/HostRegistry.h"
#include "core/text/Localization.h"
#include "core/tutorial/TutorialHighlight.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/services/AnalyticsService.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

using engine::GameObject;
using engine::Log;
using engine::RectTransform;

namespace {
std::string lowerTrimmed(std::string_view s) {
    std::string out = TutorialStep::trimmed(s);
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which
    // plain char can give for non-ASCII letters.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// The analytics client never stops the tutorial.
template <class F>
void analytics(F&& call) {
    try {
        call(engine::AnalyticsService::instance());
    } catch (const std::exception& e) {
        Log::error("Analytics: ", e.what());
    }
}
}  // namespace

const TutorialStep* TutorialManager::getCurrentStep() const {
    if (actual < 0 || actual >= static_cast<int>(steps.size())) return nullptr;
    return &steps[static_cast<size_t>(actual)];
}

void TutorialManager::advance() {
    // Stops at one past the last step, the value advanceTutorial() reads as the end: with 5 steps,
    // index 4 becomes 5 and then -1.
    actual = std::min(static_cast<int>(steps.size()), actual + 1);
    advanceTutorial();
}

// Compares the name exactly, case included, and only with the current step. An event that arrives
// before its step is not remembered.
void TutorialManager::notifyEvent(std::string_view name) {
    const TutorialStep* step = getCurrentStep();
    if (step && step->wait == name) advance();
}

void TutorialManager::ok() {
    // Does not look at the step's wait; a step that waits for an event is kept from ending this
    // way by its button being hidden.
    if (getCurrentStep()) advance();
}

RectTransform* TutorialManager::findAlign(std::string_view name) {
    if (!alignsBuilt_) {
        alignMap_.clear();
        // Built once, at the first lookup, so rectangles added to `aligns` later are not found.
        // When two names are equal after trimming and lowering, emplace keeps the first.
        for (auto& a : aligns)
            if (RectTransform* r = a.get()) alignMap_.emplace(lowerTrimmed(r->gameObject()->name()), a);
        alignsBuilt_ = true;
    }
    auto it = alignMap_.find(lowerTrimmed(name));
    if (it == alignMap_.end() || !it->second) {
        Log::error("No tutorial alignment named '", name, "'");
        return nullptr;
    }
    return it->second.get();
}

void TutorialManager::advanceTutorial() {
    // Reported whenever the first step is shown, so loading a profile that still stands at 0
    // reports it again.
    if (actual == 0) analytics([](engine::AnalyticsService& a) { a.tutorialBegin(); });
    if (actual >= static_cast<int>(steps.size())) {
        // Set before the step is fetched below, so that no step is found and the last line hides
        // the screen.
        actual = -1;
        Log::info("Tutorial finished");
        analytics([](engine::AnalyticsService& a) { a.tutorialComplete(); });
    }
    if (const TutorialStep* step = getCurrentStep()) {
        Log::info("Tutorial step ", actual, step->name.empty() ? "" : ": ", step->name);
        RectTransform* align = findAlign(step->viewAlign.empty() ? std::string_view("Center") : std::string_view(step->viewAlign));
        RectTransform* panel = view.get();
        if (align && panel) {
            // Pivot and anchors go first because the offsets, size and position that follow are
            // measured against them.
            panel->setPivot(align->pivot());
            panel->setAnchorMin(align->anchorMin());
            panel->setAnchorMax(align->anchorMax());
            panel->setOffsetMin(align->offsetMin());
            panel->setOffsetMax(align->offsetMax());
            panel->setSizeDelta(align->sizeDelta());
            panel->setAnchoredPosition(align->anchoredPosition());
        }
        if (engine::Text* t = text.get()) t->setText(Localization::translate(step->text));
        // An empty wait means that the step ends by the button; the background is shown for those
        // steps only.
        const bool byButton = step->wait.empty();
        if (engine::Button* b = button.get()) b->gameObject()->setActive(byButton);
        if (GameObject* g = background.get()) g->setActive(byButton);
        // Off and on again, so that the panel's appearance restarts with each step.
        if (panel) {
            panel->gameObject()->setActive(false);
            if (!step->text.empty() && align) panel->gameObject()->setActive(true);
        }
    }
    if (GameObject* s = screen.get()) s->setActive(actual != -1);
}

void TutorialManager::loadFromProfile() {
    SavedBehaviour::loadFromProfile();
    ProfileStore* p = ProfileManager::currentStore();
    if (!host<AppHost>().disableTutorial() && p) {
        // The cases, in order: a stored -7 becomes -1; a stored 0 with one or more vehicles also
        // becomes -1, as that player is past the beginning; a stored 3 resumes at step 3 whatever
        // the vehicles. An index past the end is left for advanceTutorial() to finish.
        actual = p->getInt(profileKey, 0);
        if (actual < -1) actual = -1;  // a damaged value: counted as done rather than shown out of range
        if (actual == 0 && p->getInt("Vehicles", 0) >= 1) actual = -1;
    } else {
        actual = -1;
    }
    // Needed for -1 too, since this call is what hides the screen when another profile had left it
    // open.
    advanceTutorial();
}

void TutorialManager::saveToProfile() {
    SavedBehaviour::saveToProfile();
    if (ProfileStore* p = ProfileManager::currentStore()) p->setInt(profileKey, actual);
}

void TutorialManager::awake() {
    instance = this;
    claimHost();
    engine::Ref<TutorialManager> self(this);
    if (engine::Button* b = button.get())
        b->onClick.addListener([self] {
            if (TutorialManager* t = self.get()) t->ok();
        });
    if (GameObject* s = screen.get()) s->setActive(false);
}

void TutorialManager::update() {
    const TutorialStep* step = getCurrentStep();
    RectTransform* a = arrow.get();
    if (!step || !a) return;
    auto it = objects.find(step->arrowTarget);
    TutorialHighlight* target = it == objects.end() ? nullptr : it->second.get();
    // Switches the arrow only on a change; a step whose target is not registered, or is gone,
    // shows none.
    if (a->gameObject()->activeSelf() != (target != nullptr)) a->gameObject()->setActive(target != nullptr);
    if (target) target->placePointer(a, step->arrowTargetAlign);
}

void TutorialManager::onDestroy() {
    SavedBehaviour::onDestroy();
    releaseHost();
    if (instance == this) instance = nullptr;
}
