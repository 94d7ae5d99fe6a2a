#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "core/persistence/TypedRecordCodec.h"
#include "engine/core/Behaviour.h"

namespace engine {
class BinaryReader;
class BinaryWriter;
}  // namespace engine

// The live state of one scene object (in practice a vehicle unit) as named values, through which its
// parts talk: the drive code writes "Fuel", "Speed", "RPM" and the lamp states, and gauges, lamps,
// doors and displays read them by name. It has no file of its own: its owner writes the records into
// its saved data (save) and hands them back (readRecords). Frame thread only.
class ObjectStateStore : public engine::Cloneable<ObjectStateStore> {
public:
    const char* typeName() const override { return "ObjectStateStore"; }

    int32_t getInt(std::string_view key, int32_t defaultValue) const;
    float getFloat(std::string_view key, float defaultValue) const;
    bool getBool(std::string_view key, bool defaultValue) const;
    std::string getString(std::string_view key, std::string_view defaultValue) const;

    // Each setter touches its own map only; a key may stand in several maps.
    void setInt(std::string_view key, int32_t value) { ints_.put(key, value); }
    void setFloat(std::string_view key, float value) { floats_.put(key, value); }
    void setBool(std::string_view key, bool value) { bools_.put(key, value); }
    void setString(std::string_view key, std::string_view value) { strings_.put(key, std::string(value)); }

    // The record stream (object-state tag table). A key in several maps is written once, at its first
    // place in the order int, bool, float, string, with the value of the last of those maps.
    void save(engine::BinaryWriter& w) const;
    // Merges a record stream into the maps: integers, floats, bools and texts replace the values of
    // their keys, keys the stream does not mention keep theirs, and vectors and colours are dropped. A
    // damaged stream is logged; the records before the damage are merged.
    void readRecords(engine::BinaryReader& r);
    void clearAll();

    const OrderedKeyMap<int32_t>& ints() const { return ints_; }
    const OrderedKeyMap<float>& floats() const { return floats_; }
    const OrderedKeyMap<bool>& bools() const { return bools_; }
    const OrderedKeyMap<std::string>& strings() const { return strings_; }

private:
    OrderedKeyMap<int32_t> ints_;
    OrderedKeyMap<float> floats_;
    OrderedKeyMap<bool> bools_;
    OrderedKeyMap<std::string> strings_;
};
