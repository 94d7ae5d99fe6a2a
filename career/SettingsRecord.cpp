/*
 * Loads a data record and hands its JSON to the caller's parser, turning a missing record or a
 * thrown std::exception into a log entry and false.
 */
#include "career/SettingsRecord.h"

#include <exception>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/resources/DataRecord.h"
#include "engine/resources/Resources.h"

bool readSettingsRecord(std::string_view resourcePath, std::string_view what,
                        const std::function<void(const nlohmann::json&)>& parse) {
    auto* record = engine::Resources::load<engine::DataRecord>(resourcePath);
    if (!record) {
        engine::Log::error("Invalid ", what, " '", resourcePath, "': not found; keeping the current settings");
        return false;
    }
    try {
        // A parse that throws may leave its target half filled, so callers take the result over
        // only on true.
        parse(record->json());
    } catch (const std::exception& e) {
        engine::Log::error("Invalid ", what, " '", resourcePath, "': ", e.what(), "; keeping the current settings");
        return false;
    }
    return true;
}
