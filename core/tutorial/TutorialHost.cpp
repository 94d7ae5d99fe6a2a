/*
 * Holds the single pointer to the current tutorial and routes the static calls to it. A tutorial
 * sets it with claimHost, the newest claim wins, and the destructor clears it.
 */
#include "core/tutorial/TutorialHost.h"

#include "core/tutorial/TutorialStep.h"
#include "engine/core/Log.h"

namespace {
TutorialHost*& current() {
    static TutorialHost* host = nullptr;
    return host;
}
}  // namespace

TutorialHost::~TutorialHost() { releaseHost(); }

TutorialHost* TutorialHost::instance() { return current(); }

void TutorialHost::notify(std::string_view event) {
    if (event.empty()) return;
    if (TutorialHost* host = current()) host->notifyEvent(event);
}

bool TutorialHost::running() {
    TutorialHost* host = current();
    return host && !host->isFinished();
}

bool TutorialHost::hasTrigger(std::string_view trigger) {
    TutorialHost* host = current();
    const TutorialStep* step = host ? host->getCurrentStep() : nullptr;
    // The empty name is refused because an empty trigger list yields a set that contains the empty
    // string.
    return step && !trigger.empty() && step->triggers().contains(std::string(trigger));
}

void TutorialHost::claimHost() {
    if (current() && current() != this) engine::Log::warning("A second tutorial took over");
    current() = this;
}

void TutorialHost::releaseHost() {
    // A host that was replaced must not clear the pointer of its successor.
    if (current() == this) current() = nullptr;
}
