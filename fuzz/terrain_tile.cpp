// A terrain tile block as the map file stores it (the block's bytes alone), read into a tile of the
// built-in map's resolutions.
#include "world/terrain/TerrainTile.h"

#include "engine/io/ReadError.h"
#include "fuzz/support/FuzzWorld.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TileReadRequest req;
    req.heightRes = 65;
    req.splatRes = 32;
    req.splatLayers = 4;
    req.maxVersion = 1;
    // A stop check that never stops, counted: the reader must ask it as it goes.
    long rows = 0;
    try {
        TerrainTile::BlockContents c = TerrainTile::decodeBlock(fuzz::bytes(data, size), req, [&rows] {
            ++rows;
            return false;
        });
        fuzz::check(c.heights.rows() == 65 && c.splat.layers() == 4, "a read block has the request's shape");
    } catch (const engine::ReadError&) {
    }
    fuzz::check(rows <= long(size / 4) + 4, "the reader walks no more rows than the block has values");
    return 0;
}
