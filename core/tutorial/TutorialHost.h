#pragma once
#include <map>
#include <string>
#include <string_view>

#include "engine/core/Ref.h"

class TutorialHighlight;
struct TutorialStep;

// The side of the step tutorial that the rest of the game talks to: the highlights register here
// under their names, and controls report their events here. The tutorial manager implements it and
// claims it when it wakes; while none runs, events go nowhere and nothing is blocked.
class TutorialHost {
public:
    // The running tutorial, or null.
    static TutorialHost* instance();
    // Reports an event to the running tutorial; nothing when none runs or the name is empty.
    static void notify(std::string_view event);
    // A tutorial runs and has a step active (escape keys wait, gates stay shut).
    static bool running();
    // Whether the running tutorial's active step switches on this trigger; false when none runs.
    static bool hasTrigger(std::string_view trigger);

    virtual void notifyEvent(std::string_view name) = 0;
    // The active step; null when none is active.
    virtual const TutorialStep* getCurrentStep() const = 0;
    // True when no step is active.
    virtual bool isFinished() const { return getCurrentStep() == nullptr; }

    // The registered highlights by name (a later one of the same name replaces an earlier one).
    std::map<std::string, engine::Ref<TutorialHighlight>, std::less<>> objects;

protected:
    TutorialHost() = default;
    // A copy is a tutorial of its own: it starts without registrations.
    TutorialHost(const TutorialHost&) {}
    TutorialHost& operator=(const TutorialHost&) = delete;
    virtual ~TutorialHost();

    void claimHost();
    void releaseHost();
};
