#pragma once
#include <algorithm>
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
        std::size_t at = slotOf(key, hashOf(key));
        return slots_.empty() || slots_[at] == 0 ? nullptr : &entries_[slots_[at] - 1].second;
    }
    T* find(std::string_view key) {
        std::size_t at = slotOf(key, hashOf(key));
        return slots_.empty() || slots_[at] == 0 ? nullptr : &entries_[slots_[at] - 1].second;
    }
    bool contains(std::string_view key) const { return find(key) != nullptr; }
    // Inserts at the end, or replaces the value in place when the key is there already.
    T& put(std::string_view key, T value) {
        if (T* existing = find(key)) {
            *existing = std::move(value);
            return *existing;
        }
        return append(std::string(key), std::move(value));
    }
    // A key known not to be in the map yet, moved in.
    T& append(std::string key, T value) {
        if ((entries_.size() + 1) * 2 > slots_.size()) rehash(std::max<std::size_t>(16, slots_.size() * 2));
        const std::size_t h = hashOf(key);
        entries_.emplace_back(std::move(key), std::move(value));
        slots_[slotOf(entries_.back().first, h)] = static_cast<std::uint32_t>(entries_.size());
        return entries_.back().second;
    }
    // Room in the index for this many keys, so filling it does not rehash.
    void reserve(std::size_t keys) {
        std::size_t want = 16;
        while (want < keys * 2) want *= 2;
        if (want > slots_.size()) rehash(want);
    }
    void clear() {
        entries_.clear();
        slots_.clear();
    }
    // Removes the key; the others keep their order. False when it was not there.
    bool erase(std::string_view key) {
        if (slots_.empty()) return false;
        std::size_t at = slotOf(key, hashOf(key));
        if (slots_[at] == 0) return false;
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(slots_[at] - 1));
        rehash(slots_.size());  // the later entries moved up by one
        return true;
    }
    bool empty() const { return entries_.empty(); }
    std::size_t size() const { return entries_.size(); }
    const std::vector<Entry>& entries() const { return entries_; }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

private:
    // The index is an open-addressed table of entry numbers (1-based, 0 free), at most half full,
    // probed linearly: a key is stored once, in its entry, and a lookup compares against that.
    static std::size_t hashOf(std::string_view s) { return std::hash<std::string_view>{}(s); }
    // The slot that holds the key, or the free slot where it would go.
    std::size_t slotOf(std::string_view key, std::size_t h) const {
        if (slots_.empty()) return 0;
        const std::size_t mask = slots_.size() - 1;
        std::size_t at = h & mask;
        while (slots_[at] != 0 && entries_[slots_[at] - 1].first != key) at = (at + 1) & mask;
        return at;
    }
    void rehash(std::size_t slotCount) {
        slots_.assign(slotCount, 0);
        const std::size_t mask = slotCount - 1;
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            std::size_t at = hashOf(entries_[i].first) & mask;
            while (slots_[at] != 0) at = (at + 1) & mask;
            slots_[at] = static_cast<std::uint32_t>(i + 1);
        }
    }
    std::vector<Entry> entries_;
    std::vector<std::uint32_t> slots_;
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
