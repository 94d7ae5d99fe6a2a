/*
 * Holds an object's state in four maps, one per type, and turns them into a single record list and
 * back. Getters look in the map of their own type and convert nothing, so an integer is invisible
 * to getFloat.
 */
#include "core/persistence/ObjectStateStore.h"

#include "engine/core/Log.h"
#include "engine/io/BinaryReader.h"
#include "engine/io/BinaryWriter.h"

int32_t ObjectStateStore::getInt(std::string_view key, int32_t defaultValue) const {
    const int32_t* v = ints_.find(key);
    return v ? *v : defaultValue;
}

float ObjectStateStore::getFloat(std::string_view key, float defaultValue) const {
    const float* v = floats_.find(key);
    return v ? *v : defaultValue;
}

bool ObjectStateStore::getBool(std::string_view key, bool defaultValue) const {
    const bool* v = bools_.find(key);
    return v ? *v : defaultValue;
}

std::string ObjectStateStore::getString(std::string_view key, std::string_view defaultValue) const {
    const std::string* v = strings_.find(key);
    return v ? *v : std::string(defaultValue);
}

void ObjectStateStore::save(engine::BinaryWriter& w) const {
    RecordList list;
    // The order of these loops decides which value wins. With "Fuel" as int 1 and float 2.5, the
    // list keeps the int's place but holds 2.5.
    for (const auto& [k, v] : ints_) list.put(k, v);
    for (const auto& [k, v] : bools_) list.put(k, v);
    for (const auto& [k, v] : floats_) list.put(k, v);
    for (const auto& [k, v] : strings_) list.put(k, v);
    TypedRecordCodec::write(w, list, RecordTagTable::objectState());
}

void ObjectStateStore::readRecords(engine::BinaryReader& r) {
    RecordList list;
    if (auto error = TypedRecordCodec::read(r, RecordTagTable::objectState(), list))
        engine::Log::error("Object state of '", name(), "' is damaged: ", *error);
    // Runs after an error too, so the records read before the damage count. A value goes to the
    // map of its type alone: a float "Fuel" leaves an integer "Fuel" standing.
    for (const auto& [key, value] : list) {
        if (auto* i = std::get_if<int32_t>(&value)) ints_.put(key, *i);
        else if (auto* f = std::get_if<float>(&value)) floats_.put(key, *f);
        else if (auto* b = std::get_if<bool>(&value)) bools_.put(key, *b);
        else if (auto* s = std::get_if<std::string>(&value)) strings_.put(key, *s);
    }
}

// Needed before readRecords when the result must match the stream exactly, since reading merges.
void ObjectStateStore::clearAll() {
    ints_.clear();
    floats_.clear();
    bools_.clear();
    strings_.clear();
}
