/*
 * Reads the analytics configuration and turns the convenience calls into named events. Each helper
 * builds a parameter list and ends in the virtual logEvent, so an implementation supplies only
 * that one and gets the standard events with it. Configuration problems are logged and leave
 * defaults in place.
 */
#include "engine/services/AnalyticsService.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TextAsset.h"
#include "engine/services/LocalAnalytics.h"
#include "engine/services/ServiceRegistry.h"

namespace engine {

const char* toString(AnalyticsStatus status) {
    switch (status) {
        case AnalyticsStatus::Available: return "Available";
        case AnalyticsStatus::Disabled: return "Disabled";
        case AnalyticsStatus::Unavailable: return "Unavailable";
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer.
    return "Unavailable";
}

AnalyticsConfig AnalyticsConfig::fromJson(std::string_view text) {
    AnalyticsConfig c;
    // With exceptions turned off, malformed text gives a discarded value instead of a throw.
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        Log::error("Invalid analytics configuration: not a JSON object");
        return c;
    }
    // Copies one field into the config. An absent key leaves the default silently, a value that
    // fails isType leaves it with a log line, and the other fields are still read. The target's
    // own type decides what is extracted.
    auto field = [&](const char* key, auto& out, auto isType) {
        auto it = j.find(key);
        if (it == j.end()) return;
        if (!isType(*it)) {
            Log::error("Invalid analytics configuration: '", key, "' has the wrong type");
            return;
        }
        out = it->template get<std::remove_reference_t<decltype(out)>>();
    };
    field("enabled", c.enabled, [](const nlohmann::json& v) { return v.is_boolean(); });
    field("file", c.file, [](const nlohmann::json& v) { return v.is_string(); });
    // Accepts whole numbers from 1 to 2097151; the largest is 2147482624 bytes, still within a
    // signed 32-bit int. Zero or 4096.5 is reported as a wrong type and the default of 4096 stays.
    field("maxFileKilobytes", c.maxFileKilobytes,
          [](const nlohmann::json& v) { return v.is_number_integer() && v.get<long long>() > 0 && v.get<long long>() < (1 << 21); });
    field("echoToLog", c.echoToLog, [](const nlohmann::json& v) { return v.is_boolean(); });
    return c;
}

AnalyticsConfig AnalyticsConfig::load(std::string_view resourcePath) {
    auto* text = Resources::load<TextAsset>(resourcePath);
    if (!text) {
        Log::warning("Analytics configuration '", resourcePath, "' not found; using the defaults");
        return {};
    }
    // The view points into the cached asset; fromJson copies what it keeps.
    return fromJson(text->view());
}

void AnalyticsService::logEvent(std::string_view name, std::string_view parameter, std::string_view value) {
    logEvent(name, {AnalyticsParameter(std::string(parameter), value)});
}

void AnalyticsService::logEvent(std::string_view name, std::string_view parameter, double value) {
    logEvent(name, {AnalyticsParameter(std::string(parameter), value)});
}

void AnalyticsService::earnVirtualCurrency(std::string_view currency, double value) {
    logEvent(kEventEarnVirtualCurrency, {{kParameterVirtualCurrencyName, currency}, {kParameterValue, value}});
}

void AnalyticsService::spendVirtualCurrency(std::string_view itemName, std::string_view currency, double value) {
    logEvent(kEventSpendVirtualCurrency,
             {{kParameterItemName, itemName}, {kParameterVirtualCurrencyName, currency}, {kParameterValue, value}});
}

// The level is stored as a double, like every numeric parameter.
void AnalyticsService::levelUp(int level) { logEvent(kEventLevelUp, {{kParameterLevel, level}}); }
void AnalyticsService::tutorialBegin() { logEvent(kEventTutorialBegin); }
void AnalyticsService::tutorialComplete() { logEvent(kEventTutorialComplete); }

AnalyticsService& AnalyticsService::instance() {
    return ServiceRegistry::resolve<LocalAnalytics>(&ServiceRegistry::analytics);
}

void AnalyticsService::setInstance(std::shared_ptr<AnalyticsService> service) {
    ServiceRegistry::get().analytics = std::move(service);
}

}  // namespace engine
