/*
 * Keeps logged events in a vector in the order they arrive, so a test can count them, find the
 * latest by name and read a parameter back as text.
 */
#include "engine/services/FakeAnalytics.h"

#include "engine/core/Log.h"

namespace engine {

std::string FakeAnalytics::Recorded::value(std::string_view parameter) const {
    for (const auto& p : parameters)
        if (p.name == parameter) {
            if (auto* s = std::get_if<std::string>(&p.value)) return *s;
            return Log::concat(std::get<double>(p.value));
        }
    return {};
}

void FakeAnalytics::initialize(const AnalyticsConfig& c) {
    config = c;
    initialized = true;
}

void FakeAnalytics::checkDependencies(std::function<void(AnalyticsStatus)> done) {
    if (done) done(status);
}

void FakeAnalytics::logEvent(std::string_view name, std::vector<AnalyticsParameter> parameters) {
    events.push_back({std::string(name), std::move(parameters)});
}

int FakeAnalytics::count(std::string_view name) const {
    int n = 0;
    for (const auto& e : events) n += e.name == name;
    return n;
}

// Searches from the back, so the newest of several events with one name wins. The pointer leads
// into the events vector, and a later logEvent may leave it dangling.
const FakeAnalytics::Recorded* FakeAnalytics::last(std::string_view name) const {
    for (auto it = events.rbegin(); it != events.rend(); ++it)
        if (it->name == name) return &*it;
    return nullptr;
}

}  // namespace engine
