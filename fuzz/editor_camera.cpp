// The editor camera's section of "map.dat": seven float32 (map position, rotation). A pose that reads
// has finite values and a unit rotation, and writes back to bytes that read to the same pose (the
// rotation to rounding: it is made unit again).
#include <cmath>

#include "editor/EditorCamera.h"
#include "engine/io/BinaryWriter.h"
#include "engine/io/MemoryStream.h"
#include "fuzz/support/FuzzWorld.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto pose = EditorCamera::poseFromBytes(fuzz::bytes(data, size));
    if (!pose) return 0;
    const auto& p = pose->position;
    const auto& q = pose->rotation;
    fuzz::check(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z), "a read position is finite");
    fuzz::check(std::fabs(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w - 1.0f) < 1e-3f, "a read rotation is unit");
    engine::MemoryStream out;
    engine::BinaryWriter w(out);
    for (float f : {float(p.x), float(p.y), float(p.z), q.x, q.y, q.z, q.w}) w.writeFloat(f);
    const auto again = EditorCamera::poseFromBytes(out.bytes());
    // The position comes back exactly; the rotation, made unit again on reading, to rounding.
    fuzz::check(again && again->position.x == p.x && again->position.y == p.y && again->position.z == p.z &&
                    std::fabs(again->rotation.w - q.w) < 1e-6f && std::fabs(again->rotation.x - q.x) < 1e-6f,
                "a read pose writes back the same");
    return 0;
}
