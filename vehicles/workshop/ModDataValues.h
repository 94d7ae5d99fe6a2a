#pragma once
#include <optional>
#include <string_view>
#include <variant>

#include "vehicles/unit/ModData.h"

// A stored value of the asked kind; a missing key, or a value of another kind, gives nothing, so
// the caller's default applies.
template <class T>
std::optional<T> modValue(const ModData& data, std::string_view key) {
    const RecordValue* v = data.find(key);
    if (!v) return std::nullopt;
    if (const T* t = std::get_if<T>(v)) return *t;
    return std::nullopt;
}

template <class T>
T modValueOr(const ModData& data, std::string_view key, T fallback) {
    return modValue<T>(data, key).value_or(std::move(fallback));
}
