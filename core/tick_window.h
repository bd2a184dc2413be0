#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace quorvane {

// Ticks that come more than this many seconds apart mean the computer slept,
// the process was stopped or the clock was set forward: clocks due in
// between are not carried out late. Shorter gaps are late ticks.
inline constexpr std::int64_t kLongGapSeconds = 60;

// The wall-clock seconds one tick answers for: those after `from` up to and
// including `to` (local seconds). Normally just the tick's own second.
struct TickWindow {
    std::int64_t from = 0;
    std::int64_t to = 0;
    bool longGap = false; // more than kLongGapSeconds seconds were skipped

    bool operator==(const TickWindow&) const = default;
};

// The window of a tick at second `now` when every clock has been looked at
// for every second up to `covered` (none: no tick ran yet). A clock set back
// starts over from the tick's own second; the seconds it repeats were
// answered already. Seconds skipped while the computer `slept` count as a
// long gap whatever their number: what fell due then is not carried out on
// waking. When the clocks went forward for daylight saving time by
// `clocksForward` seconds since `covered`, the local seconds they jumped
// over passed in no time: they are answered by this tick, not missed.
TickWindow WindowOfTick(std::optional<std::int64_t> covered, std::int64_t now, bool slept = false,
                        std::int64_t clocksForward = 0);

enum class OnceVerdict { Wait, Fire, Missed };

// A once clock due in second `target`: fired in its own second and in a
// short gap, missed when a long gap skipped it, else left waiting (also a
// second that passed before the program ran).
OnceVerdict JudgeOnceClock(std::int64_t target, const TickWindow& window);

// The second of the window in which a daily clock at `timeOfDaySecond`
// (0 to 86399) falls due, if any: in a long gap only the tick's own second
// counts, since daily clocks are not made up.
std::optional<std::int64_t> DailyDueSecond(std::int64_t timeOfDaySecond, const TickWindow& window);

// The seconds at a daily clock's time of day that a long gap skipped, the
// latest first and at most a week of them (every weekday comes within a
// week); none for a shorter gap. The tick's own second is not skipped: the
// clock falls due in it.
std::vector<std::int64_t> DailySkippedSeconds(std::int64_t timeOfDaySecond, const TickWindow& window);

} // namespace quorvane
