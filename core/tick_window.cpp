/*
 * Works out which local seconds a tick answers for, and from that window whether once and daily
 * clocks fire, wait or were missed. WindowOfTick builds the window; the other three functions only
 * read it.
 */
#include "core/tick_window.h"

#include <algorithm>

namespace quorvane {
namespace {

constexpr std::int64_t kSecondsPerDay = 86'400;

// Rounds toward minus infinity, so seconds before the epoch still land on the right day:
// FloorDiv(-1, 86400) is -1.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// The latest second up to `upTo` with that time of day.
std::int64_t LatestAt(std::int64_t timeOfDaySecond, std::int64_t upTo)
{
    const std::int64_t second = FloorDiv(upTo, kSecondsPerDay) * kSecondsPerDay + timeOfDaySecond;
    // Example: upTo 176400 (day 2, 01:00) with 7200 gives 180000, which is past upTo, so the
    // result is 93600 (day 1, 02:00).
    return second > upTo ? second - kSecondsPerDay : second;
}

} // namespace

TickWindow WindowOfTick(std::optional<std::int64_t> covered, std::int64_t now, bool slept, std::int64_t clocksForward)
{
    if (!covered || now < *covered)
        return {now - 1, now, false};
    // Counts the seconds strictly between covered and now. Covered 99 and now 100 skip 0; covered
    // 100 and now 200 skip 99, which is a long gap.
    const std::int64_t skipped = now - *covered - 1 - std::max<std::int64_t>(clocksForward, 0);
    return {*covered, now, skipped > kLongGapSeconds || (slept && skipped > 0)};
}

OnceVerdict JudgeOnceClock(std::int64_t target, const TickWindow& window)
{
    if (target == window.to && window.from < window.to)
        return OnceVerdict::Fire;
    if (target <= window.from || target > window.to)
        return OnceVerdict::Wait;
    return window.longGap ? OnceVerdict::Missed : OnceVerdict::Fire;
}

std::optional<std::int64_t> DailyDueSecond(std::int64_t timeOfDaySecond, const TickWindow& window)
{
    // A tick in the same second as covered answers for no second.
    if (window.from >= window.to)
        return std::nullopt;
    const std::int64_t due = LatestAt(timeOfDaySecond, window.to);
    if (due <= window.from || (window.longGap && due != window.to))
        return std::nullopt;
    return due;
}

std::vector<std::int64_t> DailySkippedSeconds(std::int64_t timeOfDaySecond, const TickWindow& window)
{
    std::vector<std::int64_t> skipped;
    if (!window.longGap)
        return skipped;
    constexpr std::size_t kWeek = 7;
    // Starting below to leaves the tick's own second out.
    for (std::int64_t second = LatestAt(timeOfDaySecond, window.to - 1); second > window.from && skipped.size() < kWeek;
         second -= kSecondsPerDay)
        skipped.push_back(second);
    return skipped;
}

} // namespace quorvane
