#include "core/tutorial/TutorialHost.h"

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

void TutorialHost::claimHost() {
    if (current() && current() != this) engine::Log::warning("A second tutorial took over");
    current() = this;
}

void TutorialHost::releaseHost() {
    if (current() == this) current() = nullptr;
}
