#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

// Text or raw bytes loaded by path (language files, default settings, graph files, bundles).
class TextAsset : public Object {
public:
    TextAsset() = default;
    TextAsset(std::string name, std::vector<uint8_t> bytes) : Object(std::move(name)), bytes_(std::move(bytes)) {}
    TextAsset(std::string name, std::string_view text)
        : Object(std::move(name)), bytes_(text.begin(), text.end()) {}

    std::string text() const { return std::string(bytes_.begin(), bytes_.end()); }
    std::string_view view() const { return {reinterpret_cast<const char*>(bytes_.data()), bytes_.size()}; }
    const std::vector<uint8_t>& bytes() const { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
};

}  // namespace engine
