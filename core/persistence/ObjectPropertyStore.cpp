/*
 * Keeps mixed values in one map and converts them on the way out. Each getter looks its key up
 * through properties() and hands the pointer, null for a missing key, to a static read function
 * that picks the stored type or the default. Those functions touch no map, so a derived store can
 * use them on its own lookups.
 */
#include "core/persistence/ObjectPropertyStore.h"

#include "engine/math/Mathf.h"

bool propertyValuesIdentical(const PropertyValue& a, const PropertyValue& b) {
    // Equal indexes also guarantee that std::get below finds its type and cannot throw.
    if (a.index() != b.index()) return false;
    return std::visit(
        [&b](const auto& x) {
            using V = std::decay_t<decltype(x)>;
            const V& y = std::get<V>(b);
            // Compared by component, because the operators of these types would take nearly equal
            // values as the same.
            if constexpr (std::is_same_v<V, engine::Color>) return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
            else if constexpr (std::is_same_v<V, engine::Vector3>) return x.x == y.x && x.y == y.y && x.z == y.z;
            else if constexpr (std::is_same_v<V, engine::Quaternion>) return x.equalsExactly(y);
            else return x == y;
        },
        a);
}

OrderedKeyMap<PropertyValue>& ObjectPropertyStore::properties() {
    // Set by reads as well: after a mere getInt, hasProperties() is true though the map may be
    // empty.
    created_ = true;
    return map_;
}

void ObjectPropertyStore::dropProperties() {
    map_.clear();
    created_ = false;
}

std::string ObjectPropertyStore::readString(const PropertyValue* v, std::string_view defaultValue) {
    if (v)
        if (auto* s = std::get_if<std::string>(v)) return *s;
    return std::string(defaultValue);
}

bool ObjectPropertyStore::readBool(const PropertyValue* v, bool defaultValue) {
    if (v)
        if (auto* b = std::get_if<bool>(v)) return *b;
    return defaultValue;
}

int32_t ObjectPropertyStore::readInt(const PropertyValue* v, int32_t defaultValue) {
    if (v) {
        if (auto* i = std::get_if<int32_t>(v)) return *i;
        // 2.5 reads as 2 and 3.5 as 4.
        if (auto* f = std::get_if<float>(v)) return engine::Mathf::roundToInt(*f);
    }
    return defaultValue;
}

float ObjectPropertyStore::readFloat(const PropertyValue* v, float defaultValue) {
    if (v) {
        if (auto* f = std::get_if<float>(v)) return *f;
        // Integers beyond 24 bits may lose their last digits: 16777217 reads as 16777216.
        if (auto* i = std::get_if<int32_t>(v)) return static_cast<float>(*i);
    }
    return defaultValue;
}

std::string ObjectPropertyStore::getString(std::string_view key, std::string_view defaultValue) {
    return readString(properties().find(key), defaultValue);
}

// True also for a key stored as monostate, for which the getters still answer their defaults.
bool ObjectPropertyStore::hasKey(std::string_view key) { return properties().contains(key); }

void ObjectPropertyStore::setValue(std::string_view key, PropertyValue value) { properties().put(key, std::move(value)); }

bool ObjectPropertyStore::getBool(std::string_view key, bool defaultValue) {
    return readBool(properties().find(key), defaultValue);
}

int32_t ObjectPropertyStore::getInt(std::string_view key, int32_t defaultValue) {
    return readInt(properties().find(key), defaultValue);
}

float ObjectPropertyStore::getFloat(std::string_view key, float defaultValue) {
    return readFloat(properties().find(key), defaultValue);
}
