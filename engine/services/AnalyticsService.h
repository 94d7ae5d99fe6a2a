#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

struct AnalyticsParameter {
    std::string name;
    std::variant<std::string, double> value;

    AnalyticsParameter(std::string n, std::string v) : name(std::move(n)), value(std::move(v)) {}
    AnalyticsParameter(std::string n, const char* v) : name(std::move(n)), value(std::string(v)) {}
    AnalyticsParameter(std::string n, std::string_view v) : name(std::move(n)), value(std::string(v)) {}
    AnalyticsParameter(std::string n, double v) : name(std::move(n)), value(v) {}
    AnalyticsParameter(std::string n, float v) : name(std::move(n)), value(static_cast<double>(v)) {}
    AnalyticsParameter(std::string n, int v) : name(std::move(n)), value(static_cast<double>(v)) {}
    AnalyticsParameter(std::string n, std::int64_t v) : name(std::move(n)), value(static_cast<double>(v)) {}
};

// How the analytics client is set up, read from a small JSON text resource:
//   { "enabled": true,                 // false: events are dropped
//     "file": "analytics.jsonl",       // a file name inside the persistent data folder
//     "maxFileKilobytes": 4096,        // beyond it the file moves to <file>.1 and a new one starts
//     "echoToLog": false }             // also write each event to the log
// Unknown fields are ignored; a field of the wrong type keeps its default (logged).
struct AnalyticsConfig {
    bool enabled = true;
    std::string file = "analytics.jsonl";
    int maxFileKilobytes = 4096;
    bool echoToLog = false;

    static AnalyticsConfig fromJson(std::string_view text);
    // From a text resource; the defaults when it is missing or unreadable (logged).
    static AnalyticsConfig load(std::string_view resourcePath = "Config/Analytics");
};

enum class AnalyticsStatus { Available, Disabled, Unavailable };
const char* toString(AnalyticsStatus status);

// Named events with parameters. The standard events below are named events with the standard
// parameter names. Calls never throw; failures are logged by the client.
class AnalyticsService {
public:
    static constexpr const char* kEventEarnVirtualCurrency = "earn_virtual_currency";
    static constexpr const char* kEventSpendVirtualCurrency = "spend_virtual_currency";
    static constexpr const char* kEventLevelUp = "level_up";
    static constexpr const char* kEventTutorialBegin = "tutorial_begin";
    static constexpr const char* kEventTutorialComplete = "tutorial_complete";
    static constexpr const char* kParameterItemName = "item_name";
    static constexpr const char* kParameterVirtualCurrencyName = "virtual_currency_name";
    static constexpr const char* kParameterValue = "value";
    static constexpr const char* kParameterLevel = "level";
    static constexpr const char* kParameterQuantity = "quantity";

    virtual ~AnalyticsService() = default;
    virtual void initialize(const AnalyticsConfig& config) = 0;
    // Answers on a later frame.
    virtual void checkDependencies(std::function<void(AnalyticsStatus)> done) = 0;
    virtual void logEvent(std::string_view name, std::vector<AnalyticsParameter> parameters = {}) = 0;

    void logEvent(std::string_view name, std::string_view parameter, std::string_view value);
    void logEvent(std::string_view name, std::string_view parameter, double value);
    void earnVirtualCurrency(std::string_view currency, double value);
    void spendVirtualCurrency(std::string_view itemName, std::string_view currency, double value);
    void levelUp(int level);
    void tutorialBegin();
    void tutorialComplete();

    static AnalyticsService& instance();
    static void setInstance(std::shared_ptr<AnalyticsService> service);
};

}  // namespace engine
