#pragma once
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "career/LoadType.h"
#include "engine/math/Random.h"

namespace CareerText {
// "{0}", "{1}", ... in the text replaced by the arguments in order.
std::string fill(std::string_view text, std::initializer_list<std::string> args);
// A number with one decimal ("12.5").
std::string oneDecimal(double value);
// The amount as the pricing labels it ("12 P", "2.5 T"); one decimal without the pricing.
std::string amount(LoadType load, float value);
// The load type's translated name; the type's number without the pricing.
std::string loadName(LoadType load);
}  // namespace CareerText

// A uniformly random element of the list, or null for an empty one.
template <class T>
T* pickRandom(std::vector<T>& list) {
    if (list.empty()) return nullptr;
    return &list[static_cast<size_t>(engine::Random::range(0, static_cast<int>(list.size())))];
}
