#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/cell_value_cache.h"
#include "core/next_firing.h"
#include "core/schedule_table.h"
#include "core/tick_window.h"
#include "platform/contract/date_time.h"
#include "platform/contract/message_boxes.h"
#include "platform/contract/power_control.h"
#include "platform/contract/power_status.h"
#include "platform/contract/regional_format.h"

namespace quorvane {

// The readings of one moment.
struct TickReadings {
    DateTime now = 0;                             // local date and time
    std::optional<std::int32_t> idleMilliseconds; // none when it cannot be read
    std::optional<PowerStatus> powerStatus;       // none when the query fails
    bool warningsOn = false;                      // the "Warning" setting
    RegionalFormat format;                        // for the cells' texts
    std::int64_t suspendedMilliseconds = 0;       // the computer's time asleep so far
    std::int64_t daylightSavingSeconds = 0;       // how far daylight saving time sets the clocks ahead
};

// Where the tick takes its readings. Each is asked for only when a clock
// needs it (idle time for an active idle clock, the power status for an
// active battery clock, the warning setting for a clock that would warn),
// at most once per tick, and afresh for the visits that follow a box. A
// reader that throws ends the tick; the user hears of it once.
struct TickReaders {
    std::function<DateTime()> now;
    std::function<RegionalFormat()> format;
    std::function<std::optional<std::int32_t>()> idleMilliseconds;
    std::function<std::optional<PowerStatus>()> powerStatus;
    std::function<bool()> warningsOn;
    // How long the computer has been suspended since it started; none
    // (always 0) where the system cannot tell.
    std::function<std::int64_t()> suspendedMilliseconds;
    // How far daylight saving time sets the local clock ahead now; none
    // (always 0) where the system cannot tell.
    std::function<std::int64_t()> daylightSavingSeconds;
};

// Readers that hand out the values `readings` holds at the moment they are
// asked; `readings` must outlive them.
TickReaders ReadersOf(const TickReadings& readings);

// How long after telling that the idle time cannot be read it may be told
// again, once it has been read in between.
inline constexpr std::int64_t kIdleNoticeAgainMs = 10 * 60 * 1000;

// What the tick needs besides the table.
struct SchedulerServices {
    PowerControl* power = nullptr;
    MessageBoxes* boxes = nullptr;
    TickReaders read;
    // Saves the whole table; throws AppError when the save fails.
    std::function<void()> save;
    // An active idle clock exists but the idle time cannot be read, so the
    // user must be told it will not fire: once, and again only when it has
    // been read since and kIdleNoticeAgainMs have passed (a service that
    // came back and went again, not one that comes and goes every tick).
    std::function<void()> idleTimeUnavailable;
    // Tells the user something in plain words, without waiting for them: a
    // clock that cannot be read (once per clock), readings that failed and
    // a battery level that cannot be read (once per run each), a once clock
    // that passed before the start, a clock missed while the computer
    // slept, an operation that the system refused. May be called after the
    // tick, when an operation's outcome comes later. May be empty.
    std::function<void(const std::string& message)> notice;
};

// What a tick foresaw: the clock that fires next by the clock alone, as
// FirstFiring finds it at the tick's moment and format over the table as
// the tick left it.
struct TickOutlook {
    std::optional<NextFiring> next;
    DateTime now = 0;
    RegionalFormat format;
    std::uint64_t revision = 0; // the table's, as the tick left it
};

// The once-a-second scheduler: warns, counts counters down, fires clocks.
class Scheduler {
public:
    Scheduler(ScheduleTable& table, SchedulerServices services);

    // One tick. Warning boxes are modal, so further ticks may run inside
    // this call; each resumes safely against the table as it then stands.
    void TimerAlarmTimer();

    // The seconds up to the present one need no look: the program has just
    // started, or the ticks stopped on purpose since nothing was armed. So a
    // stop before the next tick is a gap like any other, while what passed
    // before is left alone.
    void CoverUpToNow();

    // Parsed cells, shared with whatever else reads the clocks each second.
    CellValueCache& Cache() { return cache_; }

    // What the last tick foresaw, found on its own walk; none once the
    // table has changed since, or when the tick could not tell (it ended
    // early, or a box let the clocks be changed under it).
    const TickOutlook* Outlook() const
    {
        return outlook_ && outlook_->revision == table_.Revision() ? &*outlook_ : nullptr;
    }

private:
    struct Tick;
    struct Resume;
    struct ReadingFailed {};

    bool Begin(Tick& tick);
    void Refresh(Tick& tick);
    bool WarningsOn(Tick& tick);
    int Visit(int row, Tick& tick);
    int VisitSpecificTime(int row, Tick& tick);
    int VisitDaily(int row, Tick& tick);
    void TellDailyMissed(int row, std::uint8_t weekdays, std::int64_t timeOfDaySecond, Tick& tick);
    bool FiredOn(int row, std::int64_t day, std::int64_t timeOfDaySecond) const;
    int VisitIdleTime(int row, Tick& tick);
    int VisitBattery(int row, Tick& tick);
    int VisitCounter(int row, Tick& tick);
    int Foresee(int row, int next, Tick& tick);
    template <typename Write> void Own(Tick& tick, Write&& write);
    Resume Warn(int row, Tick& tick, std::string_view kind, std::string_view ending);
    void MarkMissed(int row, Tick& tick);
    int FireAndRemove(int row, Tick& tick);
    void Execute(int row, Tick& tick);
    PowerOutcomeHandler TellIfRefused(int row, const Tick& tick) const;
    void SetFlag(int row, Tick& tick, std::string_view value);
    int FirstRowAfter(RowId id) const;
    void CloseWarningOf(RowId id);
    void CloseWarningsOfRemovedClocks();
    void Finish(Tick& tick);
    [[noreturn]] void ReadingFailure(const std::exception& e);
    std::int64_t SuspendedMilliseconds() const;
    std::int64_t DaylightSavingSeconds() const;

    ScheduleTable& table_;
    SchedulerServices services_;
    CellValueCache cache_;
    std::optional<TickOutlook> outlook_;
    // The last second up to which every clock has been looked at, and the
    // number of ticks completed, by which a tick sees that ticks ran inside
    // its boxes.
    std::optional<std::int64_t> covered_;
    std::uint64_t completedTicks_ = 0;
    // The computer's time asleep when covered_ was reached: more of it by a
    // later tick means the seconds between were slept through.
    std::int64_t coveredSuspendedMs_ = 0;
    // Daylight saving time's shift when covered_ was reached.
    std::int64_t coveredDaylightSaving_ = 0;
    // A daily clock fires at most once per calendar day (a clock set back,
    // the hour repeated when daylight saving time ends): the local days on
    // which it last fired, for the target time it then had. More than one,
    // as a clock set back a day and forward again comes to a day twice.
    struct DailyFiring {
        std::int64_t day = 0;
        std::int64_t timeOfDaySecond = 0;
    };
    static constexpr std::size_t kDailyFiringsKept = 8;
    std::unordered_map<RowId, std::vector<DailyFiring>> dailyFired_;
    // The second a daily clock was last told missed: ticks inside a warning
    // box look at the same long gap again.
    std::unordered_map<RowId, std::int64_t> dailyMissedTold_;
    // Idle clocks that fired in the current stretch of idleness; input that
    // brings the idle span below the trigger arms them again.
    std::unordered_set<RowId> idleFired_;
    // The clocks whose warning box is open, with the box's depth among the
    // boxes open (0 once it was asked to close): ticks inside the box show
    // no second one for them.
    std::unordered_map<RowId, int> warningShown_;
    // What the user has been told; nothing here decides when a clock runs.
    bool toldIdleUnavailable_ = false;
    bool idleReadSinceTold_ = false;
    std::int64_t idleToldAtMs_ = 0;
    bool toldBatteryUnavailable_ = false;
    bool toldReadFailure_ = false;
    std::unordered_set<RowId> toldUnreadable_;
    std::unordered_set<RowId> toldPassedBeforeStart_;
};

} // namespace quorvane
