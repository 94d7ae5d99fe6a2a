#pragma once
#include <memory>
#include <nlohmann/json_fwd.hpp>

#include "engine/core/Object.h"

namespace engine {

// A parsed JSON content file ("Vehicles/Tractor" -> content/data/Vehicles/Tractor.json).
class DataRecord : public Object {
public:
    explicit DataRecord(std::string name, nlohmann::json value);
    ~DataRecord() override;
    const nlohmann::json& json() const { return *json_; }

private:
    std::unique_ptr<nlohmann::json> json_;
};

}  // namespace engine
