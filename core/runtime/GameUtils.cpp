/*
 * Provides static helpers for binary files, ids, curves, meshes and debug drawing, plus the
 * file-local state and argument checks behind them. Two values outlive a call: the id state,
 * guarded by its mutex, and the debug line sink, which has no lock. Calls come in pairs or
 * sequences: endSizedBlock needs the position from beginSizedBlock, and walkPolyline continues the
 * PathWalk that beginPathWalk set up. The mesh builders validate the whole triangle list before
 * they build, so a bad index throws before any table exists.
 */
#include "core/runtime/GameUtils.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <exception>
#include <limits>
#include <mutex>
#include <optional>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/io/BinaryReader.h"
#include "engine/io/BinaryWriter.h"
#include "engine/io/FileSystem.h"
#include "engine/io/MemoryStream.h"
#include "engine/io/Paths.h"
#include "engine/io/ReadError.h"
#include "engine/math/Random.h"

using engine::Log;
using engine::Vector3;

namespace {

// Ticks from 0001-01-01 to 1970-01-01.
constexpr std::int64_t unixEpochTicks = 621355968000000000LL;

// The mutex guards both other members, so swapping the tick source can't race with an id being
// made.
struct UidState {
    std::mutex mutex;
    std::int64_t last = 0;
    std::function<std::int64_t()> ticks;
};

UidState& uidState() {
    static UidState s;
    return s;
}

GameUtils::DebugLineSink& debugSink() {
    static GameUtils::DebugLineSink sink;
    return sink;
}

// An empty triangle list passes. The sign is tested before the cast to size_t, where a negative
// index would turn into a huge positive one.
void checkTriangles(std::span<const Vector3> vertices, std::span<const int> triangles) {
    if (triangles.size() % 3 != 0) throw std::invalid_argument("Triangle list length is not a multiple of 3");
    for (int i : triangles)
        if (i < 0 || static_cast<std::size_t>(i) >= vertices.size())
            throw std::invalid_argument(Log::concat("Triangle index ", i, " outside the ", vertices.size(), " vertices"));
}

// Lists longer than the points are accepted and their extra entries ignored; shorter ones would be
// read out of bounds by the walk.
void checkPath(std::span<const Vector3> points, std::span<const Vector3> forwards, std::span<const Vector3> rights) {
    if (points.empty()) throw std::invalid_argument("A path walk needs at least one point");
    if (!forwards.empty() && forwards.size() < points.size())
        throw std::invalid_argument("Fewer forward directions than path points");
    if (!rights.empty() && rights.size() < points.size())
        throw std::invalid_argument("Fewer right directions than path points");
}

}  // namespace

// ---- binary files ----

std::int64_t GameUtils::beginSizedBlock(engine::BinaryWriter& w) {
    std::int64_t start = w.position();
    w.writeInt64(0);
    return start;
}

// Blocks may be nested if the inner one is ended first. Example: a block started at 100 with 20
// bytes of content ends at 128, so 28 is stored at 100. The last seek puts the writer back at 128;
// without it the next write would overwrite the content.
void GameUtils::endSizedBlock(engine::BinaryWriter& w, std::int64_t start) {
    std::int64_t end = w.position();
    w.seek(start);
    w.writeInt64(end - start);
    w.seek(end);
}

// The length is compared with the bytes left after start, not by adding it to start, so a huge
// value can't overflow the sum. With start 100 and length 28 the result is 128; if the data held
// just 120 bytes, 28 > 20 would throw.
std::int64_t GameUtils::readBlockEnd(engine::BinaryReader& r) {
    std::int64_t start = r.position();
    std::int64_t length = r.readInt64();
    // A length that points backwards or beyond the data would send readers round in circles or far away.
    if (length < 8 || length > r.length() - start)
        throw engine::ReadError(Log::concat("Invalid block length ", length, " at ", start, " (data length ", r.length(), ")"));
    return start + length;
}

void GameUtils::seekTo(engine::BinaryReader& r, std::int64_t position) { r.seek(position); }

// ---- ids ----

std::int64_t GameUtils::localTicks() {
    auto now = std::chrono::system_clock::now();
    std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm tm{};
    localtime_r(&t, &tm);
    auto sinceEpoch = std::chrono::duration_cast<std::chrono::nanoseconds>(now.time_since_epoch()).count();
    // system_clock counts in UTC, so the zone's offset in seconds is added at 10,000,000 ticks per
    // second; one hour east of UTC adds 36,000,000,000 ticks.
    return unixEpochTicks + sinceEpoch / 100 + static_cast<std::int64_t>(tm.tm_gmtoff) * 10'000'000LL;
}

void GameUtils::setTickSource(std::function<std::int64_t()> ticks) {
    auto& s = uidState();
    std::lock_guard lock(s.mutex);
    s.ticks = std::move(ticks);
}

// This just picks a free name and creates nothing, so a second call within the same second returns
// the same name until a file exists there.
std::string GameUtils::damagedCopyPath(const std::string& path) {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    const std::string stem = path + ".corrupt-" + stamp;
    std::string aside = stem;
    for (int n = 2; engine::FileSystem::exists(aside); ++n) aside = stem + "-" + std::to_string(n);
    return aside;
}

// The lock is held while the loop waits for a new tick, so concurrent callers get their ids one
// after another. A source given to setTickSource must move on between calls, or the loop never
// ends, and must not call back into newUid or setTickSource, which take the same mutex.
std::string GameUtils::newUid() {
    auto& s = uidState();
    std::lock_guard lock(s.mutex);
    std::int64_t t;
    do {
        t = s.ticks ? s.ticks() : localTicks();
    } while (t == s.last);
    s.last = t;
    return std::to_string(t);
}

// ---- bundle ----

void GameUtils::unpackBundle(const std::filesystem::path& target, std::span<const std::uint8_t> bundle) {
    Log::info("Unacking to ", target.string());
    // Bundles may come from a platform that separates folders with '\'.
    auto inside = [&target](std::string path) -> std::optional<std::filesystem::path> {
        // Done before resolving, so that "a\..\b" is checked as the folder steps "a/../b" and not
        // as one odd file name.
        std::replace(path.begin(), path.end(), '\\', '/');
        auto resolved = engine::Paths::resolveInside(target, path);
        if (!resolved) Log::error("Refusing bundle path '", path, "': it leaves ", target.string());
        return resolved;
    };
    try {
        auto stream = engine::MemoryStream::readOnly(bundle);
        engine::BinaryReader r(stream);
        std::int32_t folders = r.readLength(1);
        for (std::int32_t i = 0; i < folders; ++i) {
            std::string path = r.readString();
            if (auto dir = inside(path)) engine::FileSystem::createDirectories(*dir);  // failures logged there
        }
        // A file entry is at least an empty path and its byte count.
        std::int32_t files = r.readLength(1 + 4);
        for (std::int32_t i = 0; i < files; ++i) {
            std::string path = r.readString();
            // The content is read even for an entry that is then skipped, because the reader must
            // stand at the next entry's path.
            auto content = r.readBytes(r.readLength(1));
            auto file = inside(path);
            if (!file || engine::FileSystem::exists(*file)) continue;
            // Written to a temporary file and renamed, so an interrupted start never leaves half a file
            // that later starts would keep.
            engine::FileSystem::writeAllBytes(*file, content);  // failures logged there
        }
    } catch (const std::exception& e) {
        Log::error("Unpacking to ", target.string(), " stopped: ", e.what());
    }
}

// ---- curves and walks ----

Vector3 GameUtils::bezierPoint(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    float u = 1.0f - t;
    return p0 * (u * u * u) + p1 * (3.0f * u * u * t) + p2 * (3.0f * u * t * t) + p3 * (t * t * t);
}

// The length is kept: at t = 0 the result is three times p1 - p0, so callers wanting a direction
// must normalise it.
Vector3 GameUtils::bezierTangent(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    float u = 1.0f - t;
    return (p1 - p0) * (3.0f * u * u) + (p2 - p1) * (6.0f * u * t) + (p3 - p2) * (3.0f * t * t);
}

Vector3 GameUtils::beginPathWalk(std::span<const Vector3> points, std::span<const Vector3> forwards,
                                 std::span<const Vector3> rights, PathWalk& walk) {
    checkPath(points, forwards, rights);
    walk.index = 0;
    walk.position = points[0];
    walk.forward = forwards.empty() ? Vector3::forward() : forwards[0];
    walk.right = rights.empty() ? Vector3::right() : rights[0];
    return walk.position;
}

// Each pass either ends inside the current segment or uses it up and carries the rest on. With
// points at x = 0, 10 and 20 and a distance of 15, the first pass has f = 1.5, moves to 10 and
// leaves 5; the second has f = 0.5 and stops at 15.
Vector3 GameUtils::walkPolyline(std::span<const Vector3> points, std::span<const Vector3> forwards,
                                std::span<const Vector3> rights, PathWalk& walk, float distance) {
    checkPath(points, forwards, rights);
    const int count = static_cast<int>(points.size());
    const PathWalk before = walk;
    float d = distance;
    for (int pass = 0; pass < 128; ++pass) {
        Vector3 target;
        if (walk.index < count - 1) {
            target = points[walk.index + 1];
        } else {
            if (forwards.empty()) throw std::invalid_argument("A walk past the last point needs forward directions");
            // The far target is measured from the last point, not from the walk's position, so
            // repeated calls keep heading along the same line.
            target = points[count - 1] + forwards[count - 1] * 99999.0f;
        }
        // Held at the last entry, since beyond the last point there is no further direction to
        // turn to.
        int next = std::min(walk.index + 1, count - 1);
        Vector3 targetForward = forwards.empty() ? Vector3::forward() : forwards[next];
        Vector3 targetRight = rights.empty() ? Vector3::right() : rights[next];
        float s = Vector3::distance(walk.position, target);
        float f = d / s;
        // A zero-length segment gives an infinite or undefined f and is passed.
        if (f <= 1.0f) {
            // A negative distance gives a negative f, which becomes 0 here, so the walk doesn't
            // move backwards.
            f = std::clamp(f, 0.0f, 1.0f);
            walk.position = walk.position + (target - walk.position) * f;
            // The turn starts from the walk's current direction, and f is the share of the
            // remaining stretch, so a segment covered in several calls still ends facing its
            // target direction.
            if (!forwards.empty()) walk.forward = Vector3::slerp(walk.forward, targetForward, f).normalized();
            if (!rights.empty()) walk.right = Vector3::slerp(walk.right, targetRight, f);
            return walk.position;
        }
        ++walk.index;
        d -= s;
        walk.position = target;
        walk.forward = targetForward;
        walk.right = targetRight;
    }
    // Out of passes: the index has moved on, the pose stays where it was.
    Vector3 reached = walk.position;
    walk.position = before.position;
    walk.forward = before.forward;
    walk.right = before.right;
    return reached;
}

// ---- mesh adjacency ----

GameUtils::EdgeMap GameUtils::buildEdgeMap(std::span<const Vector3> vertices, std::span<const int> triangles) {
    checkTriangles(vertices, triangles);
    EdgeMap map;
    for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
        int c0 = triangles[i], c1 = triangles[i + 1], c2 = triangles[i + 2];
        int t = static_cast<int>(i);
        addEdgeTriangle(map, c0, c1, t);
        addEdgeTriangle(map, c1, c2, t);
        addEdgeTriangle(map, c2, c0, t);
    }
    return map;
}

// Sorting the two indices lets neighbours that run along an edge in opposite directions meet under
// one key; isBoundaryEdge must build its key the same way.
void GameUtils::addEdgeTriangle(EdgeMap& map, int a, int b, int triangle) {
    map[engine::Vector2Int(std::min(a, b), std::max(a, b))].push_back(triangle);
}

bool GameUtils::isBoundaryEdge(const EdgeMap& map, int a, int b) {
    auto it = map.find(engine::Vector2Int(std::min(a, b), std::max(a, b)));
    return it != map.end() && it->second.size() < 2;
}

// A vertex no triangle uses keeps an empty list. An edge shared by two triangles is linked twice:
// for {0,1,2, 2,1,3}, vertex 1 gets {0, 2, 2, 3}.
std::vector<std::vector<int>> GameUtils::buildVertexNeighbours(std::span<const Vector3> vertices,
                                                               std::span<const int> triangles) {
    checkTriangles(vertices, triangles);
    std::vector<std::vector<int>> table(vertices.size());
    for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
        linkVertices(table, triangles[i], triangles[i + 1]);
        linkVertices(table, triangles[i + 1], triangles[i + 2]);
        linkVertices(table, triangles[i + 2], triangles[i]);
    }
    return table;
}

void GameUtils::linkVertices(std::vector<std::vector<int>>& table, int a, int b) {
    table.at(static_cast<std::size_t>(a)).push_back(b);
    table.at(static_cast<std::size_t>(b)).push_back(a);
}

// The edge is turned by 90 degrees in the x-z plane, then flipped if p lies behind it. For a at
// the origin, b at (1,0,0) and p at (0,0,5), n is (0,0,-1), the dot product is -5, and (0,0,1) is
// returned. A p on the line leaves n unflipped.
Vector3 GameUtils::edgeNormalToward(Vector3 p, Vector3 a, Vector3 b) {
    Vector3 d = b - a;
    Vector3 n(d.z, 0.0f, -d.x);
    return Vector3::dot(p - a, n) < 0.0f ? -n : n;
}

// ---- choice and frames ----

int GameUtils::pickWeighted(std::span<const float> weights, float r) {
    float sum = 0.0f;
    for (std::size_t i = 0; i < weights.size(); ++i) {
        // Checked before any weighted choice, so {2, -1, 5} gives 1 whatever r is.
        if (weights[i] < 0.0f) return static_cast<int>(i);
        sum += weights[i];
    }
    if (sum == 0.0f) return -1;
    float a = sum * r - std::numeric_limits<float>::denorm_min();
    // Walks along the weights until the remainder fits in one. For {1, 3} and r = 0.5, a starts
    // near 2, is not below 1, drops to about 1, and is below 3, so index 1 is chosen.
    for (std::size_t i = 0; i < weights.size(); ++i) {
        if (a < weights[i]) return static_cast<int>(i);
        a -= weights[i];
    }
    return -1;
}

// The caller keeps phase between calls; random phases spread many callers over different frames.
// With n = 3 and phase 1 it is true on frames 2, 5, 8.
bool GameUtils::everyNthFrame(int& phase, int n) {
    if (n < 1) throw std::invalid_argument("everyNthFrame needs n of at least 1");
    if (phase == -1) phase = engine::Random::range(0, n);
    return (engine::Time::frameCount() + phase) % n == 0;
}

// ---- objects ----

void GameUtils::destroySafe(const engine::Ref<engine::Object>& object) {
    engine::Object* o = object.get();
    if (!o) return;
    engine::Runtime* rt = engine::Runtime::currentOrNull();
    // With no current runtime, nothing is destroyed.
    if (!rt) return;
    // Between frames (tools building content) a deferred destruction would wait for a frame that
    // may never come.
    if (rt->inFrame()) engine::destroy(o);
    else engine::destroyImmediate(o);
}

std::array<std::pair<Vector3, Vector3>, 12> GameUtils::boundsEdges(const engine::Bounds& box) {
    Vector3 mn = box.min();
    Vector3 s = box.size();
    Vector3 x(s.x, 0, 0), y(0, s.y, 0), z(0, 0, s.z);
    // The corners go round the face in order, so (i + 1) % 4 joins each to the next and the last
    // back to the first.
    Vector3 a[4] = {mn, mn + x, mn + x + y, mn + y};
    std::array<std::pair<Vector3, Vector3>, 12> edges;
    for (int i = 0; i < 4; ++i) {
        edges[i] = {a[i], a[(i + 1) % 4]};
        edges[4 + i] = {a[i] + z, a[(i + 1) % 4] + z};
        edges[8 + i] = {a[i], a[i] + z};
    }
    return edges;
}

void GameUtils::debugDrawBounds(const engine::Bounds& box, engine::Color color, float seconds) {
    auto& sink = debugSink();
    // Calling an empty std::function would throw, so without a sink the call ends here.
    if (!sink) return;
    for (auto& [from, to] : boundsEdges(box)) sink(from, to, color, seconds);
}

void GameUtils::setDebugLineSink(DebugLineSink sink) { debugSink() = std::move(sink); }
