/*
 * Turns a list of keyed, typed values into a binary record stream and back. The caller picks a tag
 * table, which maps value kinds to the numbers in the stream, so both directions must use the same
 * one. Writing counts the entries the table can hold, then emits each as key, tag and value.
 * Reading maps each tag back to a kind, lets readValue decode it and puts the result in the
 * caller's list. Values carry no size of their own, so writeValue and readValue must agree field
 * by field.
 */
#include "core/persistence/TypedRecordCodec.h"

#include <algorithm>
#include <limits>

#include "engine/core/Log.h"
#include "engine/io/BinaryReader.h"
#include "engine/io/BinaryWriter.h"

namespace {

// The branch is picked at compile time from the variant's alternative. The final else is the byte
// array, the one kind not named, so a new alternative needs its own branch before it.
void writeValue(engine::BinaryWriter& w, const RecordValue& value) {
    std::visit(
        [&w](const auto& v) {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, int32_t>) w.writeInt32(v);
            else if constexpr (std::is_same_v<V, float>) w.writeFloat(v);
            else if constexpr (std::is_same_v<V, bool>) w.writeBool(v);
            else if constexpr (std::is_same_v<V, std::string>) w.writeString(v);
            else if constexpr (std::is_same_v<V, engine::Vector3>) {
                w.writeFloat(v.x);
                w.writeFloat(v.y);
                w.writeFloat(v.z);
            } else if constexpr (std::is_same_v<V, engine::Color>) {
                w.writeFloat(v.r);
                w.writeFloat(v.g);
                w.writeFloat(v.b);
                w.writeFloat(v.a);
            } else if constexpr (std::is_same_v<V, engine::Quaternion>) {
                w.writeFloat(v.x);
                w.writeFloat(v.y);
                w.writeFloat(v.z);
                w.writeFloat(v.w);
            } else if constexpr (std::is_same_v<V, int64_t>) w.writeInt64(v);
            else {
                // The length goes first because readValue needs it to know where the array ends.
                w.writeInt32(static_cast<int32_t>(v.size()));
                w.writeBytes(v);
            }
        },
        value);
}

}  // namespace

RecordValue TypedRecordCodec::readValue(engine::BinaryReader& r, RecordType type) {
    switch (type) {
        case RecordType::Int: return r.readInt32();
        case RecordType::Float: return r.readFloat();
        case RecordType::Bool: return r.readBool();
        case RecordType::Text: return r.readString();
        case RecordType::Vector3: {
            // Each component is read in its own statement because the order of the reads is the
            // order in the stream; as arguments of one call, their order would be unspecified.
            engine::Vector3 v;
            v.x = r.readFloat();
            v.y = r.readFloat();
            v.z = r.readFloat();
            return v;
        }
        case RecordType::Color: {
            engine::Color c;
            c.r = r.readFloat();
            c.g = r.readFloat();
            c.b = r.readFloat();
            c.a = r.readFloat();
            return c;
        }
        case RecordType::Quaternion: {
            engine::Quaternion q;
            q.x = r.readFloat();
            q.y = r.readFloat();
            q.z = r.readFloat();
            q.w = r.readFloat();
            return q;
        }
        case RecordType::Long: return r.readInt64();
        case RecordType::Bytes: {
            int32_t n = r.readInt32();
            // Tested before the call, so a damaged length ends as a ReadError, which read() turns
            // into its returned text.
            if (n < 0) throw engine::ReadError(engine::Log::concat("Negative byte array length ", n));
            return r.readBytes(n);  // checked against the bytes left
        }
    }
    // Reached only with a value outside the enumerators, since each case above returns or throws.
    throw engine::ReadError("Unknown record type");
}

const RecordTagTable& RecordTagTable::objectState() {
    // Tags 5 and 6 are swapped against profile(). Reading this stream with that table would take a
    // 3-vector (12 bytes) for a colour (16 bytes) and shift everything after it by 4 bytes.
    static const RecordTagTable table{{1, RecordType::Int},  {2, RecordType::Float},   {3, RecordType::Bool},
                                      {4, RecordType::Text}, {5, RecordType::Vector3}, {6, RecordType::Color}};
    return table;
}

const RecordTagTable& RecordTagTable::profile() {
    static const RecordTagTable table{{1, RecordType::Int},        {2, RecordType::Float},   {3, RecordType::Bool},
                                      {4, RecordType::Text},       {5, RecordType::Color},   {6, RecordType::Vector3},
                                      {7, RecordType::Quaternion}, {8, RecordType::Long},    {9, RecordType::Bytes}};
    return table;
}

int32_t TypedRecordCodec::write(engine::BinaryWriter& w, const RecordList& records, const RecordTagTable& tags) {
    int32_t count = 0;
    // A pass of its own, because the count stands before the records and must leave out entries
    // without a tag. Two ints and a quaternion under objectState() give a count of 2.
    for (const auto& [key, value] : records)
        if (tags.tagOf(recordTypeOf(value))) ++count;
        else engine::Log::warning("Record '", key, "' has a kind this stream cannot hold; left out");
    w.writeInt32(count);
    for (const auto& [key, value] : records) {
        auto tag = tags.tagOf(recordTypeOf(value));
        // Must be the same test as in the counting pass, or the count would not match the records
        // that follow.
        if (!tag) continue;
        w.writeString(key);
        w.writeInt32(*tag);
        writeValue(w, value);
    }
    return count;
}

std::optional<std::string> TypedRecordCodec::read(engine::BinaryReader& r, const RecordTagTable& tags, RecordList& out,
                                                  UnknownTag unknown) {
    try {
        // The count is not checked against the bytes left up front: a stream cut short still gives
        // every record before the cut.
        int32_t count = r.readInt32();
        if (count < 0) throw engine::ReadError(engine::Log::concat("Negative record count ", count));
        for (int32_t i = 0; i < count; ++i) {
            std::string key = r.readString();
            int32_t tag = r.readInt32();
            auto type = tags.typeOf(tag);
            if (!type) {
                if (unknown == UnknownTag::Stop)
                    throw engine::ReadError(engine::Log::concat("Unknown record tag ", tag, " for key '", key, "'"));
                continue;
            }
            // The value is read in full before put() runs, so a record cut off inside its value
            // adds nothing to the list.
            out.put(key, readValue(r, *type));
        }
    } catch (const engine::ReadError& e) {
        // Copied into a string because the exception's text does not outlive the handler.
        return std::string(e.what());
    }
    return std::nullopt;
}
