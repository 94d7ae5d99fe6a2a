/*
 * Stands in for the game's dialogs by writing their text to the log.
 */
#include "career/CareerHost.h"

#include "engine/core/Log.h"

void CareerHost::Null::showOk(const std::string& text) { engine::Log::info("Message: ", text); }

void CareerHost::Null::showMessage(const std::string& text, std::function<void()> closed) {
    engine::Log::info("Message: ", text);
    // Tested first, since calling an empty std::function throws std::bad_function_call.
    if (closed) closed();
}

// Neither callback runs, so whatever the caller put in them stays undone.
void CareerHost::Null::askYesNo(const std::string& text, std::function<void()>, std::function<void()>) {
    engine::Log::info("Question (unanswered): ", text);
}

void CareerHost::Null::showToast(const std::string& text, float) { engine::Log::info("Toast: ", text); }

void CareerHost::openCompanySelect() { engine::Log::info("Transport company selection"); }
