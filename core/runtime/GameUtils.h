#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Bounds.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2Int.h"
#include "engine/math/Vector3.h"

namespace engine {
class BinaryReader;
class BinaryWriter;
class Object;
}  // namespace engine

// Shared helpers: sized blocks in binary files, unique ids, the file-bundle unpacker, curves, polyline
// walks, mesh adjacency, weighted choice, frame spreading and safe destruction. Stateless apart from
// the last id handed out.
class GameUtils {
public:
    // ---- binary files ----

    // Writes an 8-byte length placeholder at the writer's position and returns that position.
    static std::int64_t beginSizedBlock(engine::BinaryWriter& writer);
    // Fills the placeholder with the block's whole length (its own 8 bytes included) and returns to the end.
    static void endSizedBlock(engine::BinaryWriter& writer, std::int64_t start);
    // Reads a block's length at the reader's position and returns where the block ends, leaving the
    // reader just behind the length. A length below 8 or past the end of the data throws ReadError.
    static std::int64_t readBlockEnd(engine::BinaryReader& reader);
    // Absolute position from the start of the stream.
    static void seekTo(engine::BinaryReader& reader, std::int64_t position);

    // The decimal tick count (100 ns since 0001-01-01, local time) of the local clock, never the same
    // twice in a process: it waits for the clock to move on.
    static std::string newUid();
    // Where a damaged file is kept: "<path>.corrupt-YYYYMMDD-HHMMSS" in local time, with "-2", "-3"...
    // when that name is taken.
    static std::string damagedCopyPath(const std::string& path);
    // Where newUid reads its ticks (tests); null restores the local clock.
    static void setTickSource(std::function<std::int64_t()> ticks);
    static std::int64_t localTicks();

    // Creates the bundle's folders and files under the target folder. Existing files are kept; paths
    // that would leave the target folder are refused. Every error is logged; it never throws.
    static void unpackBundle(const std::filesystem::path& target, std::span<const std::uint8_t> bundle);

    // ---- geometry ----

    // Cubic Bezier point and first derivative; t is clamped to 0..1.
    static engine::Vector3 bezierPoint(engine::Vector3 p0, engine::Vector3 p1, engine::Vector3 p2, engine::Vector3 p3, float t);
    static engine::Vector3 bezierTangent(engine::Vector3 p0, engine::Vector3 p1, engine::Vector3 p2, engine::Vector3 p3, float t);

    // Where a walk along a polyline stands; owned by the caller.
    struct PathWalk {
        int index = 0;
        engine::Vector3 position;
        engine::Vector3 forward;
        engine::Vector3 right;
    };
    // Empty forwards or rights mean none (world forward / world right). A non-empty list must hold one
    // entry per point; the points must not be empty. Caller errors throw std::invalid_argument.
    static engine::Vector3 beginPathWalk(std::span<const engine::Vector3> points, std::span<const engine::Vector3> forwards,
                                         std::span<const engine::Vector3> rights, PathWalk& walk);
    // Moves the walk on by the distance; past the last point it goes straight on along the last
    // forward direction (which needs forwards).
    static engine::Vector3 walkPolyline(std::span<const engine::Vector3> points, std::span<const engine::Vector3> forwards,
                                        std::span<const engine::Vector3> rights, PathWalk& walk, float distance);

    // Edge (smaller index, larger index) -> the triangles using it, each named by its first index's position.
    using EdgeMap = std::unordered_map<engine::Vector2Int, std::vector<int>>;
    static EdgeMap buildEdgeMap(std::span<const engine::Vector3> vertices, std::span<const int> triangles);
    static void addEdgeTriangle(EdgeMap& map, int a, int b, int triangle);
    // False for an edge not in the map; else true when fewer than two triangles use it.
    static bool isBoundaryEdge(const EdgeMap& map, int a, int b);
    // One list per vertex of the vertices each triangle edge links it to (repeats kept).
    static std::vector<std::vector<int>> buildVertexNeighbours(std::span<const engine::Vector3> vertices,
                                                               std::span<const int> triangles);
    static void linkVertices(std::vector<std::vector<int>>& table, int a, int b);
    // The ground-plane normal of edge a-b on p's side; not normalised.
    static engine::Vector3 edgeNormalToward(engine::Vector3 p, engine::Vector3 a, engine::Vector3 b);

    // ---- choice and frames ----

    // The first negative weight wins at once; else an index chosen by r in 0..1 in proportion to the
    // weights, or -1 when they sum to 0.
    static int pickWeighted(std::span<const float> weights, float r);
    // True on every n-th frame; a phase of -1 is first set to a random phase in 0..n-1.
    static bool everyNthFrame(int& phase, int n);

    // ---- objects ----

    // Destroys the object at the end of the frame while frames run, at once outside them; nothing
    // for a null or already destroyed object.
    static void destroySafe(const engine::Ref<engine::Object>& object);

    using DebugLineSink = std::function<void(engine::Vector3 from, engine::Vector3 to, engine::Color color, float seconds)>;
    // The 12 edges of the box: the face at minimum z, the face at maximum z, then the four joining them.
    static std::array<std::pair<engine::Vector3, engine::Vector3>, 12> boundsEdges(const engine::Bounds& box);
    // Draws the box's edges as debug lines for the duration, through the debug line sink of the
    // development views (none: nothing is drawn).
    static void debugDrawBounds(const engine::Bounds& box, engine::Color color, float seconds);
    static void setDebugLineSink(DebugLineSink sink);
};
