#pragma once
#include <cstdint>

namespace engine {

// Grows whenever a transform gains or loses a child or moves among its siblings: the order of
// siblings is the order things are drawn and hit in, and no pose changes with it.
std::uint64_t hierarchyChanges();

}  // namespace engine
