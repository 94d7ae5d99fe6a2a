#pragma once
#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/persistence/TypedRecordCodec.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {
class BinaryReader;
class BinaryWriter;
}  // namespace engine

// One player profile: typed values under string keys, kept in memory while the game runs and stored
// in the profile's folder as one record stream, DES-CBC encrypted. Nothing is read from disk until a
// value is first asked for or set. Frame thread only.
class ProfileStore {
public:
    // The profile cipher's key material: 8 bytes of DES key and 8 of initialisation vector.
    struct CipherKey {
        std::array<std::uint8_t, 8> key;
        std::array<std::uint8_t, 8> iv;
    };

    static constexpr const char* cryptFileName = "/ProfileCrypt.dat";
    static constexpr const char* plainFileName = "/Profile.dat";

    ProfileStore() = default;
    explicit ProfileStore(std::string folder) : folder(std::move(folder)) {}

    // Display name and creation moment: set when the profile is created, never stored in a file.
    std::string name;
    std::optional<std::chrono::system_clock::time_point> creationDate;
    // Absolute path of the profile's folder, no trailing separator.
    std::string folder;
    // While set, save() writes nothing (the reload after a cloud download).
    bool readOnly = false;

    bool loaded() const { return loaded_; }
    // The file could not be read when it was loaded and was set aside: what the store holds is not
    // the player's progress. Cleared when good records replace it (a restore from the cloud copy).
    bool damaged() const { return damaged_; }
    void clearDamaged() { damaged_ = false; }
    // Runs the lazy load once.
    void ensureLoaded();

    int getInt(std::string_view key, int defaultValue);
    float getFloat(std::string_view key, float defaultValue);
    bool getBool(std::string_view key, bool defaultValue);
    std::string getString(std::string_view key, std::string_view defaultValue);
    std::int64_t getLong(std::string_view key, std::int64_t defaultValue);
    engine::Vector3 getVector3(std::string_view key, engine::Vector3 defaultValue);
    engine::Quaternion getQuaternion(std::string_view key, engine::Quaternion defaultValue);
    std::vector<std::uint8_t> getBytes(std::string_view key, std::vector<std::uint8_t> defaultValue = {});

    void setInt(std::string_view key, int value);
    void setFloat(std::string_view key, float value);
    void setBool(std::string_view key, bool value);
    void setString(std::string_view key, std::string_view value);
    void setLong(std::string_view key, std::int64_t value);
    void setVector3(std::string_view key, engine::Vector3 value);
    void setQuaternion(std::string_view key, engine::Quaternion value);
    void setBytes(std::string_view key, std::vector<std::uint8_t> value);

    // Writes the profile file (when not read-only), stamping "Map" and "Version". Failures are logged.
    void save();
    // The record stream of the whole store; no load, no files (the cloud copy uses it).
    void save(engine::BinaryWriter& writer) const;
    // Replaces every map with the records read. On a malformed or truncated stream (or an unknown
    // record tag) the error is logged, the records before it are kept, and false is returned.
    bool readRecords(engine::BinaryReader& reader);
    // Removes the key from every typed map (true when any held it).
    bool removeKey(std::string_view key);
    // Every key that starts with the prefix, each once, in the maps' order.
    std::vector<std::string> keysWithPrefix(std::string_view prefix);
    // Moves the values under `from` (of whatever types) to `to`, replacing what `to` held in those
    // types. False when `from` holds nothing.
    bool renameKey(std::string_view from, std::string_view to);

    // Empties every map; loaded and readOnly keep their values.
    void clearAll();

    void setMapName(std::string_view uid) { setString("Map", uid); }
    // The map the profile was last saved on; the catalogue's first map when it was never saved.
    std::string getMapName();
    bool isOtherMap();

    // Number of values in all maps together (a key in two maps counts twice).
    std::size_t valueCount() const;

    // DES-CBC with PKCS#7 padding over the whole input under the profile cipher key. decryptBytes
    // returns nothing for input that is not whole blocks or whose padding is wrong.
    static std::vector<std::uint8_t> encryptBytes(std::span<const std::uint8_t> bytes);
    static std::optional<std::vector<std::uint8_t>> decryptBytes(std::span<const std::uint8_t> bytes);
    // The same under an explicit key (the benchmark and the known-answer test use it).
    static std::vector<std::uint8_t> encryptBytes(std::span<const std::uint8_t> bytes, const CipherKey& key);
    static std::optional<std::vector<std::uint8_t>> decryptBytes(std::span<const std::uint8_t> bytes,
                                                                 const CipherKey& key);

    // The key in force: set by setCipherKey, else from OPENHAUL_PROFILE_DES_KEY and
    // OPENHAUL_PROFILE_DES_IV (16 hex digits each), else the built-in pair. Files written under one
    // key cannot be read under another.
    static CipherKey cipherKey();
    static void setCipherKey(const CipherKey& key);
    // Back to the environment or the built-in pair.
    static void resetCipherKey();
    // The same in place: padding appended and the bytes encrypted where they stand; decrypting
    // strips the padding (false, bytes undefined, for input that is not a whole padded stream).
    static void encryptInPlace(std::vector<std::uint8_t>& bytes, const CipherKey& key);
    static bool decryptInPlace(std::vector<std::uint8_t>& bytes, const CipherKey& key);
    static const CipherKey& builtInCipherKey();

private:
    void setAside(const std::string& path, const std::string& why);
    // Sets a value; notes when another map holds the key already.
    template <class T>
    void putValue(OrderedKeyMap<T>& map, std::string_view key, T value);
    bool heldByAnotherMap(std::string_view key, const void* exceptMap) const;
    // The map that holds values of type T.
    template <class T>
    OrderedKeyMap<T>& mapFor();

    bool loaded_ = false;
    bool damaged_ = false;
    // The file could not be read and could not be moved aside: never write over it.
    bool keepFile_ = false;
    // Some key may be held by more than one map (set under two types, or renamed onto another):
    // the save then gathers distinct keys before writing. Cleared when the maps are emptied.
    bool sharedKeys_ = false;
    // Bytes of the last record stream written, to size the next save's buffer.
    std::size_t lastStreamBytes_ = 0;

    OrderedKeyMap<std::int32_t> ints_;
    OrderedKeyMap<float> floats_;
    OrderedKeyMap<bool> bools_;
    OrderedKeyMap<std::string> strings_;
    OrderedKeyMap<std::int64_t> longs_;
    OrderedKeyMap<engine::Color> colors_;
    OrderedKeyMap<engine::Vector3> vectors_;
    OrderedKeyMap<engine::Quaternion> rotations_;
    OrderedKeyMap<std::vector<std::uint8_t>> bytes_;
};
