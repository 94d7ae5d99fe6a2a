#pragma once
#include <cstdint>
#include <functional>

// The device's clock as the garage and the roulette see it, and the way they store its dates in the
// profile: an instant in 100-nanosecond ticks since 0001-01-01 00:00 UTC with the top bit set (a
// local time, kept as its UTC instant), or a plain tick count with the two top bits clear (a date
// without zone, as the "no timer running" value). A changed device clock moves what "now" is — so a
// timer may end early or late, as designed — but never what was stored.
namespace LocalClock {
using Ticks = std::int64_t;

constexpr Ticks ticksPerSecond = 10'000'000;
constexpr Ticks ticksPerMinute = 60 * ticksPerSecond;
constexpr Ticks ticksPerDay = 24 * 60 * ticksPerMinute;
// 9999-12-31 23:59:59.9999999: the largest date, stored plainly; no timer running.
constexpr Ticks maxTicks = 3155378975999999999;
// Ticks from 0001-01-01 to the Unix epoch.
constexpr Ticks unixEpochTicks = 621355968000000000;

// Now, from the injected source when one is set, else the system clock.
Ticks now();
// Tests set the clock; an empty function gives the system clock back.
void setSource(std::function<Ticks()> source);

// A time moved by the minutes, held within 0 .. maxTicks (a far date plus minutes stays the far date).
Ticks addMinutes(Ticks t, double minutes);
// Whole minutes from `from` to `to`, truncated towards zero and held within the int range.
int wholeMinutesBetween(Ticks from, Ticks to);

// The stored form of an instant: the top bit set unless it is maxTicks, which is stored plainly.
std::int64_t store(Ticks t);
// The instant a stored value holds; a value whose ticks lie outside 0 .. maxTicks (a damaged
// profile) gives nothing, so the caller keeps its default.
bool read(std::int64_t stored, Ticks& out);
}  // namespace LocalClock
