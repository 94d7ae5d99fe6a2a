/*
 * Keeps construction and destruction of the JSON value here, where its type is complete.
 */
#include "engine/resources/DataRecord.h"

#include <nlohmann/json.hpp>

namespace engine {

DataRecord::DataRecord(std::string name, nlohmann::json value)
    : Object(std::move(name)), json_(std::make_unique<nlohmann::json>(std::move(value))) {}

DataRecord::~DataRecord() = default;

}  // namespace engine
