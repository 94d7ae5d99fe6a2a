#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "core/persistence/TypedRecordCodec.h"
#include "engine/core/Behaviour.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

// One value of a property bag. monostate is a key stored without a value (a settings line of a
// type the game does not know).
using PropertyValue = std::variant<std::monostate, std::string, int32_t, bool, float, engine::Color, engine::Vector3,
                                   engine::Quaternion>;

// Same alternative and the same bits (the vector and colour operators compare approximately).
bool propertyValuesIdentical(const PropertyValue& a, const PropertyValue& b);

// Named values of mixed types in one map, read back with a default. The base of the settings store,
// which overrides every operation to load its file first. Keys are exact; the map keeps
// first-insertion order. Frame thread only.
//
// Reading a key stored with another type: an integer read as a float and a float read as an integer
// (rounded, halves to even) convert; every other mismatch answers the default.
class ObjectPropertyStore : public engine::Cloneable<ObjectPropertyStore> {
public:
    const char* typeName() const override { return "ObjectPropertyStore"; }

    virtual std::string getString(std::string_view key, std::string_view defaultValue);
    virtual bool hasKey(std::string_view key);
    virtual void setValue(std::string_view key, PropertyValue value);
    virtual bool getBool(std::string_view key, bool defaultValue);
    virtual int32_t getInt(std::string_view key, int32_t defaultValue);
    virtual float getFloat(std::string_view key, float defaultValue);

    // Typed forms of setValue (a double is stored as a float, a C string as text).
    void setValue(std::string_view key, const char* v) { setValue(key, PropertyValue(std::string(v))); }
    void setValue(std::string_view key, std::string_view v) { setValue(key, PropertyValue(std::string(v))); }
    void setValue(std::string_view key, const std::string& v) { setValue(key, PropertyValue(v)); }
    void setValue(std::string_view key, int32_t v) { setValue(key, PropertyValue(v)); }
    void setValue(std::string_view key, bool v) { setValue(key, PropertyValue(v)); }
    void setValue(std::string_view key, float v) { setValue(key, PropertyValue(v)); }
    void setValue(std::string_view key, double v) { setValue(key, PropertyValue(static_cast<float>(v))); }
    void setValue(std::string_view key, engine::Color v) { setValue(key, PropertyValue(v)); }
    void setValue(std::string_view key, engine::Vector3 v) { setValue(key, PropertyValue(v)); }
    void setValue(std::string_view key, engine::Quaternion v) { setValue(key, PropertyValue(v)); }

protected:
    // The map, made on first use.
    OrderedKeyMap<PropertyValue>& properties();
    bool hasProperties() const { return created_; }
    // Forgets the map, so the next operation starts from an empty one.
    void dropProperties();

    static std::string readString(const PropertyValue* v, std::string_view defaultValue);
    static bool readBool(const PropertyValue* v, bool defaultValue);
    static int32_t readInt(const PropertyValue* v, int32_t defaultValue);
    static float readFloat(const PropertyValue* v, float defaultValue);

private:
    OrderedKeyMap<PropertyValue> map_;
    bool created_ = false;
};
