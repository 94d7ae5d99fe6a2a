#pragma once
#include <any>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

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
};

// Records are shared by the store, its cell index, the streamer's tiles and the graph and GPS
// loaders; a record is one object identity wherever it is filed. Its id and uid never change; its
// pos, bounds and block change only on the frame thread, in a save, under the map file's lock.
using RecordPtr = std::shared_ptr<EditorPreObject>;

// The store's records by id. `table[id]` makes an empty record for a new id, as a map would.
class EditorPreObjectTable {
public:
    using Map = std::map<std::string, RecordPtr>;

    EditorPreObject& operator[](const std::string& id) {
        RecordPtr& r = map_[id];
        if (!r) r = std::make_shared<EditorPreObject>();
        return *r;
    }
    EditorPreObject& at(const std::string& id) { return *map_.at(id); }
    const EditorPreObject& at(const std::string& id) const { return *map_.at(id); }
    // The shared record of an id, or null.
    RecordPtr get(const std::string& id) const {
        auto it = map_.find(id);
        return it == map_.end() ? nullptr : it->second;
    }
    // Files the record under its id, replacing an earlier record of that id. A map file holds its
    // records in id order, so a record read from one usually belongs at the end: no search then.
    void put(RecordPtr record) {
        if (map_.empty() || map_.rbegin()->first < record->id) {
            map_.emplace_hint(map_.end(), record->id, std::move(record));
            return;
        }
        map_[record->id] = std::move(record);
    }
    bool contains(const std::string& id) const { return map_.count(id) != 0; }
    std::size_t erase(const std::string& id) { return map_.erase(id); }
    std::size_t size() const { return map_.size(); }
    bool empty() const { return map_.empty(); }
    void clear() { map_.clear(); }
    Map::iterator find(const std::string& id) { return map_.find(id); }
    Map::const_iterator find(const std::string& id) const { return map_.find(id); }
    Map::iterator begin() { return map_.begin(); }
    Map::iterator end() { return map_.end(); }
    Map::const_iterator begin() const { return map_.begin(); }
    Map::const_iterator end() const { return map_.end(); }

private:
    Map map_;
};
