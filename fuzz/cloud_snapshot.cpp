// A cloud snapshot file of the local game services, and the profile it carries as the download
// reads it (on a scratch store first). A snapshot that reads writes back to the same bytes.
#include "core/persistence/ProfileStore.h"
#include "engine/io/BinaryReader.h"
#include "engine/io/MemoryStream.h"
#include "engine/services/LocalGameServices.h"
#include "fuzz/support/FuzzWorld.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::nextInput();
    using engine::LocalGameServices;
    auto meta = LocalGameServices::decodeSnapshotFile(fuzz::bytes(data, size), false);
    auto full = LocalGameServices::decodeSnapshotFile(fuzz::bytes(data, size), true);
    fuzz::check(meta.has_value() == full.has_value(), "the metadata reads whenever the whole file does");
    if (!full) return 0;
    auto written = LocalGameServices::encodeSnapshotFile(full->meta, full->bytes);
    auto back = LocalGameServices::decodeSnapshotFile(written, true);
    fuzz::check(back && back->bytes == full->bytes && back->meta.name == full->meta.name &&
                    back->meta.description == full->meta.description,
                "a written snapshot reads back");
    ProfileStore scratch;
    auto stream = engine::MemoryStream::readOnly(full->bytes);
    engine::BinaryReader reader(stream);
    scratch.readRecords(reader);
    return 0;
}
