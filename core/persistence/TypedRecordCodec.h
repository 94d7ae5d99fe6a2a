#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {
class BinaryReader;
class BinaryWriter;
}  // namespace engine

// A map from text keys to values that keeps its keys in first-insertion order: the stores write
// their files in that order, and replacing a value keeps the key's place.
template <class T>
class OrderedKeyMap {
public:
    using Entry = std::pair<std::string, T>;

    const T* find(std::string_view key) const {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &entries_[it->second].second;
    }
    T* find(std::string_view key) {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &entries_[it->second].second;
    }
    bool contains(std::string_view key) const { return index_.find(key) != index_.end(); }
    // Inserts at the end, or replaces the value in place when the key is there already.
    T& put(std::string_view key, T value) {
        if (T* existing = find(key)) {
            *existing = std::move(value);
            return *existing;
        }
        index_.emplace(std::string(key), entries_.size());
        entries_.emplace_back(std::string(key), std::move(value));
        return entries_.back().second;
    }
    // A key known not to be in the map yet, moved in.
    T& append(std::string key, T value) {
        index_.emplace(key, entries_.size());
        entries_.emplace_back(std::move(key), std::move(value));
        return entries_.back().second;
    }
    // Room in the index for this many keys, so filling it does not rehash.
    void reserve(std::size_t keys) { index_.reserve(keys); }
    void clear() {
        entries_.clear();
        index_.clear();
    }
    // Removes the key; the others keep their order. False when it was not there.
    bool erase(std::string_view key) {
        auto it = index_.find(key);
        if (it == index_.end()) return false;
        std::size_t at = it->second;
        index_.erase(it);
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(at));
        for (auto& [k, i] : index_)
            if (i > at) --i;
        return true;
    }
    bool empty() const { return entries_.empty(); }
    std::size_t size() const { return entries_.size(); }
    const std::vector<Entry>& entries() const { return entries_; }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::vector<Entry> entries_;
    std::unordered_map<std::string, std::size_t, Hash, std::equal_to<>> index_;
};

// The value kinds of the typed record streams; the order matches the alternatives of RecordValue.
enum class RecordType : uint8_t { Int, Float, Bool, Text, Vector3, Color, Quaternion, Long, Bytes };

using RecordValue = std::variant<int32_t, float, bool, std::string, engine::Vector3, engine::Color, engine::Quaternion,
                                 int64_t, std::vector<uint8_t>>;

inline RecordType recordTypeOf(const RecordValue& v) { return static_cast<RecordType>(v.index()); }

using RecordList = OrderedKeyMap<RecordValue>;

// Which int32 tag stands for which value kind. The streams share one layout but not one table: the
// profile numbers colour 5 and 3-vector 6, the object state store and the vehicle data block the
// other way round.
class RecordTagTable {
public:
    RecordTagTable(std::initializer_list<std::pair<int32_t, RecordType>> tags) : tags_(tags) {}

    std::optional<int32_t> tagOf(RecordType type) const {
        for (auto& [tag, t] : tags_)
            if (t == type) return tag;
        return std::nullopt;
    }
    std::optional<RecordType> typeOf(int32_t tag) const {
        for (auto& [t, type] : tags_)
            if (t == tag) return type;
        return std::nullopt;
    }

    // 1 int, 2 float, 3 bool, 4 text, 5 3-vector, 6 colour.
    static const RecordTagTable& objectState();
    // 1 int, 2 float, 3 bool, 4 text, 5 colour, 6 3-vector, 7 quaternion, 8 int64, 9 bytes.
    static const RecordTagTable& profile();

private:
    std::vector<std::pair<int32_t, RecordType>> tags_;
};

// The typed record stream: int32 count, then per record the key (length-prefixed UTF-8), an int32
// tag and the value (int32; float32; one byte for a bool, non-zero reading as true; a string;
// three or four float32 for a vector, colour (r, g, b, a) or quaternion (x, y, z, w); int64; an int32
// length and that many bytes). Little-endian, no signature, version or checksum.
class TypedRecordCodec {
public:
    // Writes every entry whose kind has a tag in the table, in list order; an entry without a tag is
    // left out with a log line. Returns the number of records written.
    static int32_t write(engine::BinaryWriter& w, const RecordList& records, const RecordTagTable& tags);

    // What a record whose tag is not in the table does: it has no value, so either it is dropped and
    // the next record starts right after its tag, or the stream ends there (the profile: what follows
    // an unknown value cannot be read safely).
    enum class UnknownTag { Skip, Stop };

    // Reads a stream into `out` (a repeated key takes the later value at its first place). A read
    // error, or an unknown tag under Stop, ends the stream: the records before it stay in `out`, and
    // the error's text is returned so the caller can log it in its own words.
    static std::optional<std::string> read(engine::BinaryReader& r, const RecordTagTable& tags, RecordList& out,
                                           UnknownTag unknown = UnknownTag::Skip);
    // One value of the kind, as a record holds it (throws engine::ReadError like the reader).
    static RecordValue readValue(engine::BinaryReader& r, RecordType type);
};
