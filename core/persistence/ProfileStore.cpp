/*
 * Keeps a profile's values in one map per type and carries them between memory and an encrypted
 * file. The keyed accessors go through ensureLoaded, which decrypts the encrypted file, or takes
 * the plain one when that is absent, and hands the bytes to readRecords. Saving goes the other
 * way: the maps are serialised into one buffer, encrypted there and written before the plain file
 * is removed. A file that cannot be read is moved aside, or else blocks later saves. sharedKeys_
 * tells the serialiser whether a key may sit in several maps, and the cipher key is process-wide
 * state behind a mutex.
 */
#include "core/runtime/GameUtils.h"
#include "core/persistence/ProfileStore.h"

#include <unordered_set>

#include <openssl/crypto.h>
#include <openssl/des.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <functional>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <type_traits>
#include <variant>

#include "core/persistence/ProfileHost.h"
#include "core/runtime/HostRegistry.h"
#include "engine/app/Application.h"
#include "engine/core/Log.h"
#include "engine/io/BinaryReader.h"
#include "engine/io/BinaryWriter.h"
#include "engine/io/FileSystem.h"
#include "engine/io/MemoryStream.h"

using engine::Log;

namespace {

// ---- cipher key ----

struct KeyState {
    std::mutex mutex;
    // Empty means not resolved yet: the next cipherKey() call reads the environment and keeps the
    // result until it is set or reset.
    std::optional<ProfileStore::CipherKey> key;
};

KeyState& keyState() {
    static KeyState s;
    return s;
}

// Accepts exactly 16 digits in either case. Null gives nothing, so an unset variable is handled
// like a malformed one.
std::optional<std::array<std::uint8_t, 8>> parseHex8(const char* text) {
    if (!text || std::strlen(text) != 16) return std::nullopt;
    std::array<std::uint8_t, 8> out{};
    for (int i = 0; i < 16; ++i) {
        char c = text[i];
        int v;
        if (c >= '0' && c <= '9') v = c - '0';
        else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
        else return std::nullopt;
        // Two digits make a byte, high half first: for "a7" the byte becomes 10, then 10 << 4 | 7
        // = 0xA7.
        out[i / 2] = static_cast<std::uint8_t>(out[i / 2] << 4 | v);
    }
    return out;
}

// The environment's key, when both halves are set and well formed; never logs the values.
ProfileStore::CipherKey keyFromEnvironment() {
    ProfileStore::CipherKey k = ProfileStore::builtInCipherKey();
    const char* keyText = std::getenv("OPENHAUL_PROFILE_DES_KEY");
    const char* ivText = std::getenv("OPENHAUL_PROFILE_DES_IV");
    // Having neither variable set is the ordinary case and stays silent. With just one set, the
    // other parses as null and ends in the warning below.
    if (!keyText && !ivText) return k;
    auto key = parseHex8(keyText);
    auto iv = parseHex8(ivText);
    // Both halves must parse, so a custom key is never paired with the built-in vector or the
    // reverse.
    if (!key || !iv) {
        Log::warning("OPENHAUL_PROFILE_DES_KEY and OPENHAUL_PROFILE_DES_IV need 16 hex digits each; ",
                     "using the built-in profile key");
        return k;
    }
    k.key = *key;
    k.iv = *iv;
    return k;
}

// ---- DES-CBC ----

// Single DES through the low-level calls: OpenSSL 3 keeps them (deprecated) without needing the
// legacy provider that its high-level DES cipher would.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
void desCbc(const ProfileStore::CipherKey& k, const std::uint8_t* in, std::uint8_t* out, std::size_t size, bool encrypt) {
    DES_cblock keyBlock;
    DES_cblock ivBlock;
    std::memcpy(keyBlock, k.key.data(), 8);
    // DES_ncbc_encrypt writes the last cipher block back into the vector it is given, so it works
    // on a copy and the caller's key stays reusable.
    std::memcpy(ivBlock, k.iv.data(), 8);
    DES_key_schedule schedule;
    // The unchecked call does not test parity or weak keys, so any 8 bytes work as a key.
    DES_set_key_unchecked(&keyBlock, &schedule);
    // Input and output may be the same buffer. The size must be a multiple of 8, because a partial
    // last block would still be handled as a whole one; encryptInPlace pads to that and
    // decryptInPlace rejects anything else.
    DES_ncbc_encrypt(in, out, static_cast<long>(size), &schedule, &ivBlock, encrypt ? DES_ENCRYPT : DES_DECRYPT);
    OPENSSL_cleanse(&schedule, sizeof schedule);
}
#pragma GCC diagnostic pop

std::string currentMapUid() {
    return host<ProfileHost>().currentMapUid();
}

}  // namespace

// ---- key ----

const ProfileStore::CipherKey& ProfileStore::builtInCipherKey() {
    static const CipherKey k{{0x4F, 0x70, 0x65, 0x6E, 0x48, 0x61, 0x75, 0x6C},
                             {0x50, 0x72, 0x6F, 0x66, 0x69, 0x6C, 0x65, 0x31}};
    return k;
}

// Returns a copy made under the lock, so a later setCipherKey cannot change a key that is already
// in use.
ProfileStore::CipherKey ProfileStore::cipherKey() {
    auto& s = keyState();
    std::lock_guard lock(s.mutex);
    if (!s.key) s.key = keyFromEnvironment();
    return *s.key;
}

// Takes precedence over the environment until reset. Set it before a profile loads: a file written
// under another key fails to decrypt, and ensureLoaded then sets it aside as damaged.
void ProfileStore::setCipherKey(const CipherKey& key) {
    auto& s = keyState();
    std::lock_guard lock(s.mutex);
    s.key = key;
}

void ProfileStore::resetCipherKey() {
    auto& s = keyState();
    std::lock_guard lock(s.mutex);
    s.key.reset();
}

std::vector<std::uint8_t> ProfileStore::encryptBytes(std::span<const std::uint8_t> bytes) {
    return encryptBytes(bytes, cipherKey());
}

std::optional<std::vector<std::uint8_t>> ProfileStore::decryptBytes(std::span<const std::uint8_t> bytes) {
    return decryptBytes(bytes, cipherKey());
}

std::vector<std::uint8_t> ProfileStore::encryptBytes(std::span<const std::uint8_t> bytes, const CipherKey& key) {
    std::vector<std::uint8_t> out;
    // Reserves the largest possible padding as well, so encryptInPlace can append it without
    // reallocating.
    out.reserve(bytes.size() + 8);
    out.assign(bytes.begin(), bytes.end());
    encryptInPlace(out, key);
    return out;
}

void ProfileStore::encryptInPlace(std::vector<std::uint8_t>& bytes, const CipherKey& key) {
    // PKCS#7: always 1 to 8 bytes of padding, each holding the pad length.
    std::size_t pad = 8 - bytes.size() % 8;
    // 13 bytes get three bytes of value 3 and become 16; 16 bytes get eight bytes of value 8 and
    // become 24. The extra block for whole input lets decryption always find a pad length.
    bytes.insert(bytes.end(), pad, static_cast<std::uint8_t>(pad));
    desCbc(key, bytes.data(), bytes.data(), bytes.size(), true);
}

std::optional<std::vector<std::uint8_t>> ProfileStore::decryptBytes(std::span<const std::uint8_t> bytes,
                                                                    const CipherKey& key) {
    std::vector<std::uint8_t> out(bytes.begin(), bytes.end());
    if (!decryptInPlace(out, key)) return std::nullopt;
    return out;
}

bool ProfileStore::decryptInPlace(std::vector<std::uint8_t>& bytes, const CipherKey& key) {
    if (bytes.empty() || bytes.size() % 8 != 0) return false;
    desCbc(key, bytes.data(), bytes.data(), bytes.size(), false);
    std::uint8_t pad = bytes.back();
    // A last byte of 3 means that the last three bytes must all be 3. The range check comes first,
    // so the loop below cannot start before the buffer, which holds at least 8 bytes here.
    if (pad < 1 || pad > 8) return false;
    for (std::size_t i = bytes.size() - pad; i < bytes.size(); ++i)
        if (bytes[i] != pad) return false;
    bytes.resize(bytes.size() - pad);
    return true;
}

// ---- values ----

template <class T>
void ProfileStore::putValue(OrderedKeyMap<T>& map, std::string_view key, T value) {
    // A key already in this map needs no look at the others: that was settled when it entered.
    if (T* existing = map.find(key)) {
        *existing = std::move(value);
        return;
    }
    // Once the flag is set, the scan over the other maps is skipped until clearAll resets it. A
    // flag left set after a key is removed costs only a slower save.
    if (!sharedKeys_ && heldByAnotherMap(key, &map)) sharedKeys_ = true;
    map.put(key, std::move(value));
}

bool ProfileStore::heldByAnotherMap(std::string_view key, const void* except) const {
    bool held = false;
    // The maps have different types, so the one to leave out is recognised by its address.
    auto look = [&](const auto& m) { held = held || (static_cast<const void*>(&m) != except && m.contains(key)); };
    look(ints_);
    look(floats_);
    look(bools_);
    look(strings_);
    look(longs_);
    look(colors_);
    look(vectors_);
    look(rotations_);
    look(bytes_);
    return held;
}

template <class T>
OrderedKeyMap<T>& ProfileStore::mapFor() {
    // The last branch compiles only for the byte vector, since bytes_ does not match another
    // return type. A new value type therefore needs its own branch here.
    if constexpr (std::is_same_v<T, std::int32_t>) return ints_;
    else if constexpr (std::is_same_v<T, float>) return floats_;
    else if constexpr (std::is_same_v<T, bool>) return bools_;
    else if constexpr (std::is_same_v<T, std::string>) return strings_;
    else if constexpr (std::is_same_v<T, engine::Color>) return colors_;
    else if constexpr (std::is_same_v<T, engine::Vector3>) return vectors_;
    else if constexpr (std::is_same_v<T, engine::Quaternion>) return rotations_;
    else if constexpr (std::is_same_v<T, std::int64_t>) return longs_;
    else return bytes_;
}

// Each getter looks in its own type's map only: a key set with setFloat and read with getInt gives
// the default. Type(...) turns the string_view parameters into owned strings before they are
// stored or returned.
#define PROFILE_ACCESSORS(Get, Set, Type, Param, member)                      \
    Type ProfileStore::Get(std::string_view key, Param defaultValue) {         \
        ensureLoaded();                                                        \
        if (auto* v = member.find(key)) return *v;                             \
        return Type(defaultValue);                                             \
    }                                                                          \
    void ProfileStore::Set(std::string_view key, Param value) {                \
        ensureLoaded();                                                        \
        putValue(member, key, Type(value));                                    \
    }

PROFILE_ACCESSORS(getInt, setInt, int, int, ints_)
PROFILE_ACCESSORS(getFloat, setFloat, float, float, floats_)
PROFILE_ACCESSORS(getBool, setBool, bool, bool, bools_)
PROFILE_ACCESSORS(getString, setString, std::string, std::string_view, strings_)
PROFILE_ACCESSORS(getLong, setLong, std::int64_t, std::int64_t, longs_)
PROFILE_ACCESSORS(getVector3, setVector3, engine::Vector3, engine::Vector3, vectors_)
PROFILE_ACCESSORS(getQuaternion, setQuaternion, engine::Quaternion, engine::Quaternion, rotations_)
#undef PROFILE_ACCESSORS

std::vector<std::uint8_t> ProfileStore::getBytes(std::string_view key, std::vector<std::uint8_t> defaultValue) {
    ensureLoaded();
    if (auto* v = bytes_.find(key)) return *v;
    return defaultValue;
}

void ProfileStore::setBytes(std::string_view key, std::vector<std::uint8_t> value) {
    ensureLoaded();
    putValue(bytes_, key, std::move(value));
}


namespace {
// Runs `f` on each of the store's typed maps.
template <class F, class... Maps>
void eachMap(F&& f, Maps&... maps) {
    (f(maps), ...);
}

template <class T>
bool moveKey(OrderedKeyMap<T>& map, std::string_view from, std::string_view to) {
    T* v = map.find(from);
    if (!v) return false;
    // The value is moved out before the erase, because `v` points into the map and is no longer
    // valid afterwards.
    T value = std::move(*v);
    map.erase(from);
    map.put(to, std::move(value));
    return true;
}
}  // namespace

bool ProfileStore::removeKey(std::string_view key) {
    ensureLoaded();
    bool any = false;
    // The erase stands before `||` so that it runs on every map; the other way round, the first
    // hit would leave the key in the remaining ones.
    eachMap([&](auto& m) { any = m.erase(key) || any; }, ints_, floats_, bools_, strings_, longs_, colors_, vectors_,
            rotations_, bytes_);
    return any;
}

std::vector<std::string> ProfileStore::keysWithPrefix(std::string_view prefix) {
    ensureLoaded();
    std::vector<std::string> out;
    // A key held under two types is met in two maps; the second insert fails, so the key stays
    // listed at its first place.
    std::unordered_set<std::string> seen;
    eachMap(
        [&](auto& m) {
            for (const auto& [k, v] : m)
                if (std::string_view(k).starts_with(prefix) && seen.insert(k).second) out.push_back(k);
        },
        ints_, floats_, bools_, strings_, longs_, colors_, vectors_, rotations_, bytes_);
    return out;
}

bool ProfileStore::renameKey(std::string_view from, std::string_view to) {
    ensureLoaded();
    bool any = false;
    // Moving a key onto itself would erase and put back each value and set sharedKeys_ for
    // nothing, so this only reports whether the key exists.
    if (from == to) {
        eachMap([&](auto& m) { any = m.contains(from) || any; }, ints_, floats_, bools_, strings_, longs_, colors_,
                vectors_, rotations_, bytes_);
        return any;
    }
    // Types that `from` lacks are left alone under `to`: with an int under `from` and a float
    // under `to`, `to` ends up holding both.
    eachMap([&](auto& m) { any = moveKey(m, from, to) || any; }, ints_, floats_, bools_, strings_, longs_, colors_,
            vectors_, rotations_, bytes_);
    // Values of several types may now share `to`: the save takes its careful path.
    if (any) sharedKeys_ = true;
    return any;
}

void ProfileStore::clearAll() {
    ints_.clear();
    floats_.clear();
    bools_.clear();
    strings_.clear();
    longs_.clear();
    colors_.clear();
    vectors_.clear();
    rotations_.clear();
    bytes_.clear();
    // Empty maps share no key, so the next save may take the direct path again.
    sharedKeys_ = false;
}

std::size_t ProfileStore::valueCount() const {
    return ints_.size() + floats_.size() + bools_.size() + strings_.size() + longs_.size() + colors_.size() +
           vectors_.size() + rotations_.size() + bytes_.size();
}

std::string ProfileStore::getMapName() {
    return getString("Map", host<ProfileHost>().firstMapUid());
}

// For a profile with no stored map, this compares the first map with the current one.
bool ProfileStore::isOtherMap() { return getMapName() != currentMapUid(); }

// ---- record stream ----

void ProfileStore::save(engine::BinaryWriter& w) const {
    // One record per distinct key: a key in several maps keeps its first position and takes the
    // value of the map walked last. Tags as in RecordTagTable::profile().
    if (sharedKeys_) {
        // Rare (a key set under two types): gather the distinct keys first.
        RecordList list;
        // A key "a" held as an int and as a string becomes one record at the int's place with the
        // string's value. The order of the calls below decides which value wins, and must stay the
        // same as in the direct path.
        auto gather = [&list](const auto& map) {
            for (const auto& [key, value] : map)
                list.put(key, RecordValue(std::in_place_type<std::decay_t<decltype(value)>>, value));
        };
        gather(ints_);
        gather(bools_);
        gather(floats_);
        gather(strings_);
        gather(colors_);
        gather(longs_);
        gather(vectors_);
        gather(rotations_);
        gather(bytes_);
        TypedRecordCodec::write(w, list, RecordTagTable::profile());
        return;
    }
    // Every key is in one map: straight from the maps, in the same order.
    w.writeInt32(static_cast<std::int32_t>(valueCount()));
    // A record is the key, the tag and then the payload. The tags written here must agree with
    // RecordTagTable::profile(), which readRecords uses to pick the type, or saved files can no
    // longer be read.
    auto each = [&w](const auto& map, std::int32_t tag, auto&& writeValue) {
        for (const auto& [key, value] : map) {
            w.writeString(key);
            w.writeInt32(tag);
            writeValue(value);
        }
    };
    auto floats = [&w](std::initializer_list<float> fs) {
        for (float f : fs) w.writeFloat(f);
    };
    each(ints_, 1, [&w](std::int32_t v) { w.writeInt32(v); });
    each(bools_, 3, [&w](bool v) { w.writeBool(v); });
    each(floats_, 2, [&w](float v) { w.writeFloat(v); });
    each(strings_, 4, [&w](const std::string& v) { w.writeString(v); });
    each(colors_, 5, [&](const engine::Color& c) { floats({c.r, c.g, c.b, c.a}); });
    each(longs_, 8, [&w](std::int64_t v) { w.writeInt64(v); });
    each(vectors_, 6, [&](const engine::Vector3& v) { floats({v.x, v.y, v.z}); });
    each(rotations_, 7, [&](const engine::Quaternion& q) { floats({q.x, q.y, q.z, q.w}); });
    // Byte arrays have no fixed size, so a length comes first: 3 bytes take 4 + 3 = 7 in the
    // stream.
    each(bytes_, 9, [&w](const std::vector<std::uint8_t>& v) {
        w.writeInt32(static_cast<std::int32_t>(v.size()));
        w.writeBytes(v);
    });
}

bool ProfileStore::readRecords(engine::BinaryReader& r) {
    clearAll();
    // The careful path rewinds to this point, which need not be the beginning of the stream.
    const std::int64_t start = r.position();
    std::optional<std::string> error;
    bool repeatedAcrossTypes = false;
    try {
        // The count is not checked against the bytes left up front: a stream cut short still gives
        // every record before the cut. Each record needs at least 6 bytes, so the count only
        // bounds the reserve.
        std::int32_t count = r.readInt32();
        // Thrown inside the try, so it ends like a cut stream: logged, false returned, and the
        // maps left empty.
        if (count < 0) throw engine::ReadError(engine::Log::concat("Negative record count ", count));
        // A count of 1000 with 120 bytes left gives 120 / 6 = 20, so a corrupt count cannot force
        // a huge allocation.
        std::size_t expected = static_cast<std::size_t>(std::min<std::int64_t>(count, r.remaining() / 6));
        const RecordTagTable& tags = RecordTagTable::profile();
        // One bit per hash of the keys read so far (16 bits a key): a key whose bit is clear was
        // not read before, so it goes straight in without looking through the maps.
        std::size_t bits = 64;
        while (bits < expected * 16) bits *= 2;
        // With 100 expected records the loop doubles 64 up to 2048, the first power of two not
        // below 1600, which makes 32 words. The power of two is what lets `bits - 1` serve as a
        // mask below.
        std::vector<std::uint64_t> seen(bits / 64);
        auto readBefore = [&](std::string_view key) {
            std::size_t b = std::hash<std::string_view>{}(key) & (bits - 1);
            std::uint64_t mask = std::uint64_t(1) << (b % 64);
            // A repeated key always finds its bit set. Two different keys may share a bit, which
            // costs only the lookup in the maps, so the answer may be a false yes but never a
            // false no.
            bool was = (seen[b / 64] & mask) != 0;
            seen[b / 64] |= mask;
            return was;
        };
        for (std::int32_t i = 0; i < count && !repeatedAcrossTypes; ++i) {
            std::string key = r.readString();
            std::int32_t tag = r.readInt32();
            auto type = tags.typeOf(tag);
            if (!type) throw engine::ReadError(engine::Log::concat("Unknown record tag ", tag, " for key '", key, "'"));
            const bool maybeRepeated = readBefore(key);
            RecordValue value = TypedRecordCodec::readValue(r, *type);
            std::visit(
                [&](auto& v) {
                    auto& map = mapFor<std::decay_t<decltype(v)>>();
                    if (maybeRepeated) {
                        // A repeat under the same type takes the later value and keeps the key's
                        // first position.
                        if (auto* existing = map.find(key)) {
                            *existing = std::move(v);
                            return;
                        }
                        // A key read again under another type would have to move: the careful path below.
                        if (heldByAnotherMap(key, &map)) {
                            repeatedAcrossTypes = true;
                            return;
                        }
                    }
                    // Reserving at the first value leaves types that do not occur without storage.
                    // `expected` is enough for any one map, since a record goes into just one.
                    if (map.empty()) map.reserve(expected);
                    map.append(std::move(key), std::move(v));
                },
                value);
        }
    } catch (const engine::ReadError& e) {
        // Falls through without clearing, so the records appended before the error stay in the
        // maps.
        error = std::string(e.what());
    }
    if (repeatedAcrossTypes) {
        // The later value takes the key's first place whatever its type: read the whole stream
        // into one list of distinct keys, then sort it into the maps.
        clearAll();
        r.seek(start);
        RecordList records;
        // Replaces the error of the first pass, which stopped early, with the outcome of reading
        // the whole stream.
        error = TypedRecordCodec::read(r, RecordTagTable::profile(), records, TypedRecordCodec::UnknownTag::Stop);
        // The list holds each key once, so each lands in a single map and sharedKeys_ can stay
        // false, as clearAll left it.
        for (auto& [key, value] : records)
            std::visit([this, &k = key](auto& v) { mapFor<std::decay_t<decltype(v)>>().put(k, std::move(v)); }, value);
    }
    if (error) Log::error(*error);
    return !error;
}

// ---- files ----

void ProfileStore::setAside(const std::string& path, const std::string& why) {
    // Set whether or not the move works, since in both cases the store lacks the full contents of
    // the file.
    damaged_ = true;
    const std::string aside = GameUtils::damagedCopyPath(path);
    if (engine::FileSystem::move(path, aside)) {
        Log::error("Profile file ", path, " is damaged (", why, "); kept as ", aside);
    } else {
        // With the move failed, the damaged file still stands where a save would write, so save()
        // refuses from now on. clearDamaged() does not lift this.
        keepFile_ = true;
        Log::error("Profile file ", path, " is damaged (", why, ") and could not be moved aside; this profile will not be saved");
    }
}

void ProfileStore::ensureLoaded() {
    if (loaded_) return;
    loaded_ = true;  // first, so the accessors used below do not load again
    Log::info("Loading Profile");
    if (folder.empty()) return;  // a scratch store (a download being checked) has no files

    std::string crypt = folder + cryptFileName;
    std::string plain = folder + plainFileName;
    std::string source;
    std::vector<std::uint8_t> data;
    std::string fault;
    // The encrypted file wins when both exist. That happens when a save replaced it but did not
    // get to remove the plain one, which is then the older.
    if (engine::FileSystem::exists(crypt)) {
        source = crypt;
        auto bytes = engine::FileSystem::readAllBytes(crypt);
        if (!bytes) {
            fault = "unreadable";
        } else if (decryptInPlace(*bytes, cipherKey())) {
            data = std::move(*bytes);
        } else {
            fault = "it does not decrypt";
        }
    } else if (engine::FileSystem::exists(plain)) {
        source = plain;
        if (auto bytes = engine::FileSystem::readAllBytes(plain)) data = std::move(*bytes);
        else fault = "unreadable";
    }
    // `source` stays empty only when neither file exists; an unreadable file has set it and goes
    // on to be set aside.
    if (source.empty()) {
        clearAll();  // a new profile: nothing to read
        return;
    }
    if (fault.empty()) {
        auto stream = engine::MemoryStream::readOnly(data);
        engine::BinaryReader reader(stream);
        // The records before the break stay usable in this session, although the file itself is
        // set aside below.
        if (!readRecords(reader)) fault = "its records are cut short or malformed";
    } else {
        Log::error("Cannot read profile ", source, ": ", fault);
        clearAll();
    }
    if (!fault.empty()) setAside(source, fault);
    Log::info("Profile read: ", valueCount(), " values from ", source);
}

void ProfileStore::save() {
    // Tested before ensureLoaded, so saving a read-only store does not touch the disk at all.
    if (readOnly) return;
    // A store that was never asked for a value must load first, or its file would be replaced by
    // one holding little more than the two stamps below. The load also decides keepFile_.
    ensureLoaded();
    Log::info("Saving Profile");
    if (folder.empty()) {
        Log::error("Profile not saved: it has no folder");
        return;
    }
    if (keepFile_) {
        Log::error("Profile not saved: its damaged file in ", folder, " could not be moved aside");
        return;
    }
    // Both stamps go in before the buffer is sized and the maps are written, so they are part of
    // this save.
    setMapName(currentMapUid());
    setString("Version", engine::Application::version());

    // Room for the records (as long as the last save's, or a guess of 32 bytes a value) and the
    // cipher's padding, so the bytes are padded and encrypted where they were written.
    std::vector<std::uint8_t> room;
    // A first save of 10 values reserves 4 + 10 * 32 + 8 = 332 bytes. A wrong guess costs only a
    // reallocation.
    room.reserve((lastStreamBytes_ ? lastStreamBytes_ : 4 + valueCount() * 32) + 8);
    engine::MemoryStream buffer(std::move(room));
    engine::BinaryWriter writer(buffer);
    save(writer);
    std::string crypt = folder + cryptFileName;
    std::string plain = folder + plainFileName;
    try {
        if (!writer.ok()) throw std::runtime_error("Cannot serialise the profile");
        // The new file is complete on disk before the older form goes.
        std::vector<std::uint8_t> bytes = buffer.takeBytes();
        // Taken before encryption, so it leaves out the padding, for which the reserve above adds
        // 8.
        lastStreamBytes_ = bytes.size();
        encryptInPlace(bytes, cipherKey());
        // Leaving here keeps the plain file, which may be the only readable copy when the
        // replacement fails.
        if (!engine::FileSystem::atomicReplace(crypt, bytes)) return;  // logged there
        if (engine::FileSystem::exists(plain)) {
            // The error_code form does not throw on a failed delete. A plain file left behind is
            // ignored while the encrypted one exists.
            std::error_code ec;
            std::filesystem::remove(plain, ec);
            if (ec) Log::error("Cannot delete ", plain, ": ", ec.message());
        }
    } catch (const std::exception& e) {
        Log::error("Save failed! ", e.what());
    }
}
