/*
 * Reads the current time as ticks, does minute arithmetic on it and converts it to and from the
 * stored form. Results are clamped instead of overflowing, and read() undoes store() by stripping
 * the two kind bits.
 */
#include "career/LocalClock.h"

#include <chrono>
#include <cmath>
#include <limits>

namespace LocalClock {
namespace {
std::function<Ticks()>& source() {
    static std::function<Ticks()> s;
    return s;
}
constexpr std::uint64_t kindMask = 0xC000000000000000ull;
constexpr std::uint64_t localKind = 0x8000000000000000ull;
}  // namespace

Ticks now() {
    if (source()) return source()();
    using namespace std::chrono;
    // One tick is 100 nanoseconds, hence the division.
    auto sinceEpoch = duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count() / 100;
    return unixEpochTicks + sinceEpoch;
}

void setSource(std::function<Ticks()> s) { source() = std::move(s); }

Ticks addMinutes(Ticks t, double minutes) {
    // Infinite minutes go to the matching end of the range; NaN leaves the time unchanged.
    if (!std::isfinite(minutes)) return minutes > 0 ? maxTicks : (minutes < 0 ? 0 : t);
    // Computed in floating point so that a huge offset cannot overflow before the clamps. For
    // example, 2.5 minutes add 1,500,000,000 ticks.
    const long double moved = static_cast<long double>(t) + static_cast<long double>(minutes) * ticksPerMinute;
    if (moved >= static_cast<long double>(maxTicks)) return maxTicks;
    if (moved <= 0.0L) return 0;
    return static_cast<Ticks>(moved);
}

int wholeMinutesBetween(Ticks from, Ticks to) {
    // Both lie within 0 .. maxTicks, so the difference cannot overflow 64 bits.
    const Ticks minutes = (to - from) / ticksPerMinute;
    if (minutes > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (minutes < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(minutes);
}

std::int64_t store(Ticks t) {
    if (t < 0) t = 0;
    if (t >= maxTicks) return maxTicks;
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(t) | localKind);
}

bool read(std::int64_t stored, Ticks& out) {
    const auto bits = static_cast<std::uint64_t>(stored);
    // The 62 remaining bits can exceed maxTicks, so the range check below is still needed.
    const auto ticks = static_cast<Ticks>(bits & ~kindMask);
    const auto kind = bits & kindMask;
    // Kinds 00 (no zone) and 10 (local) are ours; 01 (UTC) is read the same; 11 is no date at all.
    if (kind == kindMask || ticks > maxTicks) return false;
    out = ticks;
    return true;
}
}  // namespace LocalClock
