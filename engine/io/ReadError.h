#pragma once
#include <stdexcept>
#include <string>

namespace engine {

// Thrown by BinaryReader on truncated or malformed data. Loaders catch it where the file is read,
// log it and keep their previous state.
class ReadError : public std::runtime_error {
public:
    explicit ReadError(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace engine
