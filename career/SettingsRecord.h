#pragma once
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string_view>

// Reads a component's settings from a data record: `parse` reads the JSON into the caller's
// temporaries and throws on anything it cannot use. A missing record or an error is logged as
// "Invalid <what> '<path>': ..." and gives false, so the caller keeps its current settings.
bool readSettingsRecord(std::string_view resourcePath, std::string_view what,
                        const std::function<void(const nlohmann::json&)>& parse);
