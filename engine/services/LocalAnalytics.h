#pragma once
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/services/AnalyticsService.h"

namespace engine {

// Analytics kept on the machine: each event is one JSON line appended to a file in the persistent
// data folder, {"time":"2024-05-01T12:00:00.250Z","session":"…","seq":3,"event":"FinishContract",
// "params":{"Status":"Completed"}}. Events before initialize use the default configuration.
class LocalAnalytics final : public EngineSystem, public AnalyticsService {
public:
    LocalAnalytics();
    void beginFrame() override;

    void initialize(const AnalyticsConfig& config) override;
    void checkDependencies(std::function<void(AnalyticsStatus)> done) override;
    void logEvent(std::string_view name, std::vector<AnalyticsParameter> parameters = {}) override;
    using AnalyticsService::logEvent;

    std::filesystem::path filePath() const;
    const AnalyticsConfig& config() const { return config_; }

private:
    void resolvePath();
    bool writeLine(const std::string& line);

    mutable std::mutex mutex_;
    AnalyticsConfig config_;
    std::filesystem::path path_;
    std::string session_;
    long long sequence_ = 0;
    bool configured_ = false;
    bool writeFailedLogged_ = false;
    std::vector<std::function<void()>> pending_;
};

}  // namespace engine
