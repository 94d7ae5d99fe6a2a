#pragma once
#include <any>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine/math/Bounds.h"
#include "engine/math/Vector3D.h"
#include "core/persistence/FileBlock.h"

namespace engine {
class BinaryReader;
class BinaryWriter;
class SpanReader;
}  // namespace engine

// Values the world editor attaches to a record while it works (never stored).
struct CustomDataBag {
    std::map<std::string, std::any> values;
};

// The always-loaded record of one placed object: what it is, where, how big, and where its data lies
// in the map file. Stored in the main block's object section, after its int32 count.
class EditorPreObject {
public:
    std::string uid;  // catalogue id of the object's kind
    std::string id;   // instance id, unique within the map
    engine::Vector3D pos;
    engine::Bounds bounds;  // map frame
    FileBlock block;        // (0, 0) until first saved
    std::shared_ptr<CustomDataBag> customData;  // in memory only

    // id, uid (strings), pos (3 x float64), bounds centre and size (6 x float32), block pos and
    // length (2 x int64). The version does not change the layout.
    void save(engine::BinaryWriter& writer, std::int32_t version) const;
    static EditorPreObject readRecord(engine::BinaryReader& reader, std::int32_t version);
    // The same from bytes in memory (the loading routine reads the whole object section at once).
    static EditorPreObject readRecord(engine::SpanReader& reader, std::int32_t version);
    // The same into a record of the caller's, in place (what a failed read leaves in it is undefined).
    static void readRecord(engine::SpanReader& reader, std::int32_t version, EditorPreObject& into);
};

// Records are shared by the store, its cell index, the streamer's tiles and the graph and GPS
// loaders; a record is one object identity wherever it is filed. Its id and uid never change; its
// pos, bounds and block change only on the frame thread, in a save, under the map file's lock.
using RecordPtr = std::shared_ptr<EditorPreObject>;

// The store's records by id, in the order they were filed: a loaded map's in file order, a new id
// after them, a replaced record in the place of the one it replaces (so a save writes the records in
// the order it read them). A record is filed under its own `id`, which must not change while it is
// filed. `table[id]` files an empty record with that id for a new id, as a map would.
//
// A hash index over one array of records: filing a map's 100 000 records is one probe and one append
// each. Erasing leaves a hole that iteration skips, until holes outnumber records and the array is
// packed. Any change may invalidate iterators.
class EditorPreObjectTable {
public:
    // What iteration yields: `for (const auto& [id, record] : table)`.
    using value_type = std::pair<const std::string&, const RecordPtr&>;

    class iterator {
    public:
        using iterator_category = std::input_iterator_tag;  // it yields pairs of references by value
        using value_type = EditorPreObjectTable::value_type;
        using difference_type = std::ptrdiff_t;
        using reference = value_type;
        struct pointer {
            value_type pair;
            const value_type* operator->() const { return &pair; }
        };

        iterator() = default;
        reference operator*() const { return {(*entries_)[at_]->id, (*entries_)[at_]}; }
        pointer operator->() const { return {**this}; }
        iterator& operator++() {
            ++at_;
            skipHoles();
            return *this;
        }
        iterator operator++(int) {
            iterator was = *this;
            ++*this;
            return was;
        }
        bool operator==(const iterator& o) const { return at_ == o.at_; }

    private:
        friend class EditorPreObjectTable;
        iterator(const std::vector<RecordPtr>* entries, std::size_t at) : entries_(entries), at_(at) { skipHoles(); }
        void skipHoles() {
            while (at_ < entries_->size() && !(*entries_)[at_]) ++at_;
        }
        const std::vector<RecordPtr>* entries_ = nullptr;
        std::size_t at_ = 0;
    };
    using const_iterator = iterator;

    EditorPreObject& operator[](const std::string& id);
    EditorPreObject& at(const std::string& id) { return *checked(id); }
    const EditorPreObject& at(const std::string& id) const { return *checked(id); }
    // The shared record of an id, or null.
    RecordPtr get(const std::string& id) const {
        const std::size_t e = entryOf(id);
        return e == none ? nullptr : entries_[e];
    }
    // Files the record under its id, replacing an earlier record of that id in its place.
    void put(RecordPtr record);
    bool contains(const std::string& id) const { return entryOf(id) != none; }
    std::size_t erase(const std::string& id);
    std::size_t size() const { return live_; }
    bool empty() const { return live_ == 0; }
    void clear();
    // Room for n records without growing the index.
    void reserve(std::size_t n);
    // Makes room for a run of records about to be filed and starts fetching their index slots, so
    // that the run's puts do not each wait on memory (a map's ids land all over the index).
    void prepare(std::span<const RecordPtr> run);
    iterator find(const std::string& id) const {
        const std::size_t e = entryOf(id);
        return e == none ? end() : iterator(&entries_, e);
    }
    iterator begin() const { return iterator(&entries_, 0); }
    iterator end() const { return iterator(&entries_, entries_.size()); }

private:
    static constexpr std::size_t none = static_cast<std::size_t>(-1);
    static constexpr std::uint32_t emptySlot = 0xFFFFFFFFu;
    // An index slot: the entry it points at (emptySlot when free) and that entry's id hash.
    struct Slot {
        std::uint32_t entry = emptySlot;
        std::uint32_t hash = 0;
    };
    static std::uint32_t hashOf(const std::string& id);
    // The slot holding id, or the free slot where it would go. The index is never full.
    std::size_t probe(const std::string& id, std::uint32_t hash) const;
    std::size_t entryOf(const std::string& id) const;
    const RecordPtr& checked(const std::string& id) const;
    // Builds the index for `slotCount` slots (a power of two) from the entries, packing out holes.
    void rebuild(std::size_t slotCount);
    // The index size for n records: a power of two, at least twice n.
    static std::size_t slotsFor(std::size_t n);
    // Room to append n more records with the index at most half full; true when it was rebuilt.
    bool makeRoom(std::size_t n);
    void append(RecordPtr record, std::size_t slot, std::uint32_t hash);

    std::vector<RecordPtr> entries_;  // filing order; null where a record was erased
    std::vector<Slot> slots_;         // open addressing, linear probing
    std::size_t live_ = 0;
};
