// The profile file "ProfileCrypt.dat": DES-CBC over a typed record stream. Inputs that do not
// decrypt are read as a plain stream ("Profile.dat"), so the records are fuzzed either way. What
// reads writes back to a stream that reads to the same store, and encryption round-trips.
#include "core/persistence/ProfileStore.h"
#include "engine/io/BinaryReader.h"
#include "engine/io/BinaryWriter.h"
#include "engine/io/MemoryStream.h"
#include "fuzz/support/FuzzWorld.h"

namespace {
std::vector<std::uint8_t> streamOf(const ProfileStore& store) {
    engine::MemoryStream m;
    engine::BinaryWriter w(m);
    store.save(w);
    return m.takeBytes();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::nextInput();
    std::optional<std::vector<std::uint8_t>> clear = ProfileStore::decryptBytes(fuzz::bytes(data, size));
    std::vector<std::uint8_t> records = clear ? std::move(*clear) : std::vector<std::uint8_t>(data, data + size);
    if (clear) fuzz::check(ProfileStore::encryptBytes(records) == std::vector<std::uint8_t>(data, data + size),
                           "what decrypts encrypts back to the same bytes");

    ProfileStore first;
    auto in = engine::MemoryStream::readOnly(records);
    engine::BinaryReader reader(in);
    first.readRecords(reader);
    std::vector<std::uint8_t> written = streamOf(first);

    ProfileStore second;
    auto again = engine::MemoryStream::readOnly(written);
    engine::BinaryReader reader2(again);
    fuzz::check(second.readRecords(reader2), "a written profile reads back whole");
    fuzz::check(second.valueCount() == first.valueCount(), "a written profile keeps every value");
    fuzz::check(streamOf(second) == written, "a written profile reads back to the same records");
    auto decrypted = ProfileStore::decryptBytes(ProfileStore::encryptBytes(written));
    fuzz::check(decrypted && *decrypted == written, "encryption round-trips");
    return 0;
}
