/*
 * Writes and reads the record of one placed object, and implements the hash table that files such
 * records by id. Both directions share one layout, two strings and then 64 fixed bytes, so a
 * change to one must be matched in the other. In the table, entries_ keeps the filing order and
 * slots_ holds entry numbers. Filing probes first and appends only for a new id; erasing frees the
 * slot and nulls the entry. A rebuild renumbers the entries, so slot and entry numbers taken
 * before it are stale.
 */
#include "core/persistence/EditorPreObject.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <functional>
#include <span>
#include <stdexcept>
#include <string_view>
#include <type_traits>

#include "engine/io/BinaryReader.h"
#include "engine/io/BinaryWriter.h"
#include "engine/io/SpanReader.h"

void EditorPreObject::save(engine::BinaryWriter& w, std::int32_t /*version*/) const {
    w.writeString(id);
    w.writeString(uid);
    w.writeDouble(pos.x);
    w.writeDouble(pos.y);
    w.writeDouble(pos.z);
    engine::Vector3 size = bounds.size();
    w.writeFloat(bounds.center.x);
    w.writeFloat(bounds.center.y);
    w.writeFloat(bounds.center.z);
    w.writeFloat(size.x);
    w.writeFloat(size.y);
    w.writeFloat(size.z);
    w.writeInt64(block.pos);
    w.writeInt64(block.length);
}

namespace {
// A little-endian value of the record's fixed part.
template <class T>
T fromLittleEndian(const std::uint8_t* p) {
    using U = std::conditional_t<sizeof(T) == 8, std::uint64_t, std::uint32_t>;
    // Shifting the bytes together gives the same value on any host. bit_cast needs T exactly as
    // wide as U, so only 4- and 8-byte types compile.
    U u = 0;
    for (std::size_t i = 0; i < sizeof(U); ++i) u |= static_cast<U>(static_cast<U>(p[i]) << (8 * i));
    return std::bit_cast<T>(u);
}

void readStringInto(engine::BinaryReader& r, std::string& out) { out = r.readString(); }
void readStringInto(engine::SpanReader& r, std::string& out) { r.readString(out); }

// Either reader: the record's layout is read in one place.
template <class Reader>
void readFrom(Reader& r, EditorPreObject& o) {
    readStringInto(r, o.id);
    readStringInto(r, o.uid);
    // The fixed part after the two strings is taken in one read: a map holds 100 000 of these.
    constexpr std::size_t fixedBytes = 3 * 8 + 6 * 4 + 2 * 8;
    std::array<std::uint8_t, fixedBytes> b;
    r.readBytes(std::span<std::uint8_t>(b));
    const std::uint8_t* p = b.data();
    o.pos.x = fromLittleEndian<double>(p);
    o.pos.y = fromLittleEndian<double>(p + 8);
    o.pos.z = fromLittleEndian<double>(p + 16);
    engine::Vector3 c(fromLittleEndian<float>(p + 24), fromLittleEndian<float>(p + 28), fromLittleEndian<float>(p + 32));
    engine::Vector3 s(fromLittleEndian<float>(p + 36), fromLittleEndian<float>(p + 40), fromLittleEndian<float>(p + 44));
    o.bounds = engine::Bounds(c, s);
    o.block.pos = fromLittleEndian<std::int64_t>(p + 48);
    o.block.length = fromLittleEndian<std::int64_t>(p + 56);
}
}  // namespace

EditorPreObject EditorPreObject::readRecord(engine::BinaryReader& r, std::int32_t /*version*/) {
    EditorPreObject o;
    readFrom(r, o);
    return o;
}

EditorPreObject EditorPreObject::readRecord(engine::SpanReader& r, std::int32_t version) {
    EditorPreObject o;
    readRecord(r, version, o);
    return o;
}

// customData is not part of the layout and is not reset here, so a reused record keeps its bag.
void EditorPreObject::readRecord(engine::SpanReader& r, std::int32_t /*version*/, EditorPreObject& into) { readFrom(r, into); }

// ---- the table ----

std::uint32_t EditorPreObjectTable::hashOf(const std::string& id) {
    // Folds the upper half into the lower, since slots keep 32 bits.
    const std::uint64_t h = std::hash<std::string_view>()(id);
    return static_cast<std::uint32_t>(h ^ (h >> 32));
}

std::size_t EditorPreObjectTable::probe(const std::string& id, std::uint32_t hash) const {
    // Needs a non-empty index: with no slots the mask would wrap round. The loop ends because at
    // least half the slots stay free.
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot& s = slots_[i];
        // The stored hash is compared first, so most mismatches cost no visit to the record. A
        // used slot never points at a null entry, because erase frees the slot too.
        if (s.entry == emptySlot || (s.hash == hash && entries_[s.entry]->id == id)) return i;
    }
}

std::size_t EditorPreObjectTable::entryOf(const std::string& id) const {
    // Also covers a table whose index was never built, which probe could not handle.
    if (live_ == 0) return none;
    const std::uint32_t e = slots_[probe(id, hashOf(id))].entry;
    return e == emptySlot ? none : e;
}

const RecordPtr& EditorPreObjectTable::checked(const std::string& id) const {
    const std::size_t e = entryOf(id);
    if (e == none) throw std::out_of_range("No record " + id);
    return entries_[e];
}

void EditorPreObjectTable::rebuild(std::size_t slotCount) {
    // Packing keeps the filing order but shifts entry numbers, so every slot is then filled anew.
    // Ids are unique, so the first free slot will do without comparing them.
    std::erase(entries_, nullptr);
    slots_.assign(slotCount, Slot());
    const std::size_t mask = slotCount - 1;
    for (std::size_t e = 0; e < entries_.size(); ++e) {
        const std::uint32_t h = hashOf(entries_[e]->id);
        std::size_t i = h & mask;
        while (slots_[i].entry != emptySlot) i = (i + 1) & mask;
        slots_[i] = {static_cast<std::uint32_t>(e), h};
    }
}

std::size_t EditorPreObjectTable::slotsFor(std::size_t n) {
    // At most half the slots in use: short probe runs.
    std::size_t slots = 16;
    while (slots < 2 * n) slots *= 2;
    return slots;
}

void EditorPreObjectTable::reserve(std::size_t n) {
    if (slotsFor(n) > slots_.size()) rebuild(slotsFor(n));
    entries_.reserve(n);
}

bool EditorPreObjectTable::makeRoom(std::size_t n) {
    // Holes count as entries here. With 16 slots and 8 entries, one more makes 18 > 16 and
    // rebuilds: if 3 are live the index stays at 16 and only packs, if 5 are live it grows to 32.
    if (2 * (entries_.size() + n) <= slots_.size()) return false;
    // Packs the holes out, and doubles the index when the records would fill more than a quarter of
    // it, so that appends do not pack again at once.
    rebuild(std::max(slots_.size(), slotsFor(2 * (live_ + n))));
    return true;
}

void EditorPreObjectTable::prepare(std::span<const RecordPtr> run) {
    // Must come before the prefetch, as a rebuild replaces the slots. An empty run may leave the
    // index unbuilt, but then the loop never uses the mask.
    makeRoom(run.size());
    const std::size_t mask = slots_.size() - 1;
    for (const RecordPtr& r : run)
        if (r) __builtin_prefetch(&slots_[hashOf(r->id) & mask]);
}

void EditorPreObjectTable::append(RecordPtr record, std::size_t slot, std::uint32_t hash) {
    // The slot found before is stale once the index is rebuilt.
    if (makeRoom(1)) slot = probe(record->id, hash);
    // The entry number is the size before the push, so this line must precede it.
    slots_[slot] = {static_cast<std::uint32_t>(entries_.size()), hash};
    entries_.push_back(std::move(record));
    ++live_;
}

EditorPreObject& EditorPreObjectTable::operator[](const std::string& id) {
    const std::uint32_t h = hashOf(id);
    if (!slots_.empty()) {
        const std::size_t slot = probe(id, h);
        if (slots_[slot].entry != emptySlot) return *entries_[slots_[slot].entry];
    }
    auto record = std::make_shared<EditorPreObject>();
    record->id = id;
    // Taken before the pointer is moved away; the record itself stays put when entries_ grows.
    EditorPreObject& out = *record;
    // Slot 0 is only a placeholder: with no index yet, append always rebuilds and probes again.
    append(std::move(record), slots_.empty() ? 0 : probe(id, h), h);
    return out;
}

void EditorPreObjectTable::put(RecordPtr record) {
    const std::uint32_t h = hashOf(record->id);
    std::size_t slot = 0;
    if (!slots_.empty()) {
        slot = probe(record->id, h);
        if (slots_[slot].entry != emptySlot) {
            // The id is the same, so the slot, its hash and the live count still hold. Other
            // holders of the old record keep it.
            entries_[slots_[slot].entry] = std::move(record);
            return;
        }
    }
    append(std::move(record), slot, h);
}

std::size_t EditorPreObjectTable::erase(const std::string& id) {
    if (live_ == 0) return 0;
    std::size_t i = probe(id, hashOf(id));
    if (slots_[i].entry == emptySlot) return 0;
    // Nulled rather than removed, so the entry numbers in other slots remain right.
    entries_[slots_[i].entry] = nullptr;
    --live_;
    // Backward-shift deletion: each later slot of the run moves up unless its home lies between the
    // hole and itself, so no probe run is cut short.
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t j = (i + 1) & mask; slots_[j].entry != emptySlot; j = (j + 1) & mask) {
        const std::size_t home = slots_[j].hash & mask;
        // The second form serves a run that wraps past the end. With the hole at 3, a record in
        // slot 4 with home 3 moves up and the hole becomes 4; one in slot 5 with home 5 then
        // stays.
        const bool stays = i <= j ? (i < home && home <= j) : (i < home || home <= j);
        if (stays) continue;
        slots_[i] = slots_[j];
        i = j;
    }
    slots_[i] = Slot();
    // Pack when the holes outnumber the records.
    if (entries_.size() > 64 && entries_.size() - live_ > live_) rebuild(slots_.size());
    return 1;
}

void EditorPreObjectTable::clear() {
    entries_.clear();
    // Drops the index as well, including any size gained by reserve; the next append starts it
    // again.
    slots_.clear();
    live_ = 0;
}
