#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/services/AnalyticsService.h"

namespace engine {

// Keeps the events in memory for tests.
class FakeAnalytics final : public AnalyticsService {
public:
    struct Recorded {
        std::string name;
        std::vector<AnalyticsParameter> parameters;
        // The parameter's text, or its number written as the log writes numbers; empty when missing.
        std::string value(std::string_view parameter) const;
    };

    void initialize(const AnalyticsConfig& config) override;
    void checkDependencies(std::function<void(AnalyticsStatus)> done) override;
    void logEvent(std::string_view name, std::vector<AnalyticsParameter> parameters = {}) override;
    using AnalyticsService::logEvent;

    int count(std::string_view name) const;
    const Recorded* last(std::string_view name) const;

    std::vector<Recorded> events;
    bool initialized = false;
    AnalyticsConfig config;
    AnalyticsStatus status = AnalyticsStatus::Available;  // what checkDependencies answers (at once)
};

}  // namespace engine
