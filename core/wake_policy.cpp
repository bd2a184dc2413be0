/*
 * Decides whether the one-second tick must run and when its timer fires next. ArmsTheTick judges
 * one row. AnyArmedClock walks the table with it, while ArmingWatch keeps per-row marks and a
 * count current through the table's observer calls, so AnyArmed needs no walk. NextTickDelay and
 * TickTimerRestart align the timer to an offset into each wall-clock second.
 */
#include "core/wake_policy.h"

#include <algorithm>
#include <iterator>

#include "core/clock_kind.h"
#include "core/text_conversion.h"

namespace quorvane {

bool ArmsTheTick(const std::string& kind, const std::string& activeFlag)
{
    if (KindOfCode(kind) == KnownKind::None)
        return false;
    // An unknown kind never arms the tick. An ActiveFlag that does not parse does arm it, so that
    // the tick can tell the user.
    return TryStrToBool(activeFlag).value_or(true);
}

bool AnyArmedClock(const ScheduleTable& table)
{
    for (int row = 1; row < table.RowCount(); ++row)
        if (ArmsTheTick(table.Cell(KindCode, row), table.Cell(ActiveFlag, row)))
            return true;
    return false;
}

std::optional<int> NextTickDelay(bool armed, std::int64_t epochMilliseconds, int minimumDelayMs, int offsetMs)
{
    if (!armed)
        return std::nullopt;
    // The double modulo keeps the position within the second between 0 and 999, even for negative
    // times. Example: 300 ms in, offset 50 and minimum 0 give 750; a minimum of 800 pushes it to
    // 1750.
    const std::int64_t intoSecond = ((epochMilliseconds % 1000) + 1000) % 1000;
    std::int64_t delay = 1000 - intoSecond + offsetMs;
    while (delay < minimumDelayMs)
        delay += 1000;
    return static_cast<int>(delay);
}

std::optional<int> TickTimerRestart(std::int64_t epochMilliseconds, int intervalMs, int offsetMs, int toleranceMs)
{
    const std::int64_t intoSecond = ((epochMilliseconds % 1000) + 1000) % 1000;
    const std::int64_t off = intoSecond - offsetMs;
    // Example: with offset 50 and tolerance 20, a firing 980 ms in gives off 930, so the timer
    // waits 70 ms for the next boundary plus the offset.
    if (off < -toleranceMs || off > toleranceMs)
        return NextTickDelay(true, epochMilliseconds, 0, offsetMs);
    // A firing that is on time but runs at another interval, such as a wait returned above,
    // restarts at one second.
    if (intervalMs != 1000)
        return 1000;
    return std::nullopt;
}

ArmingWatch::ArmingWatch(ScheduleTable& table, std::function<void()> changed)
    : table_(table), changed_(std::move(changed))
{
    Recount();
    table_.AddObserver(this);
}

ArmingWatch::~ArmingWatch() { table_.RemoveObserver(this); }

void ArmingWatch::Recount()
{
    armed_.assign(static_cast<std::size_t>(table_.RowCount()), false);
    armedCount_ = 0;
    for (int row = 1; row < table_.RowCount(); ++row)
        Reread(row);
}

// Sets the row's mark from its cells and keeps the count.
void ArmingWatch::Reread(int row)
{
    if (row < 1)
        return;
    if (static_cast<std::size_t>(row) >= armed_.size())
        armed_.resize(static_cast<std::size_t>(row) + 1, false);
    const bool armed = ArmsTheTick(table_.Cell(KindCode, row), table_.Cell(ActiveFlag, row));
    // Only a flip changes the count, so rereading an unchanged row leaves the count equal to the
    // number of marks set.
    if (armed == armed_[static_cast<std::size_t>(row)])
        return;
    armed_[static_cast<std::size_t>(row)] = armed;
    armedCount_ += armed ? 1 : -1;
}

void ArmingWatch::EndReset()
{
    Recount();
    changed_();
}

void ArmingWatch::BeginInsertRows(int first, int last)
{
    insertFirst_ = first;
    insertLast_ = last;
}

void ArmingWatch::EndInsertRows()
{
    const auto at = armed_.begin() + std::clamp<std::ptrdiff_t>(insertFirst_, 0, std::ssize(armed_));
    // Placeholders go in first, then each new row is reread, since its cells can be read only once
    // it is inserted.
    armed_.insert(at, static_cast<std::size_t>(std::max(insertLast_ - insertFirst_ + 1, 0)), false);
    for (int row = insertFirst_; row <= insertLast_; ++row)
        Reread(row);
    changed_();
}

void ArmingWatch::BeginRemoveRows(int first, int last)
{
    first = std::max(first, 0);
    last = std::min(last, static_cast<int>(armed_.size()) - 1);
    if (first > last)
        return;
    // Marks are subtracted before the rows are erased. There is no changed call here, because a
    // removal cannot add an armed clock.
    armedCount_ -= static_cast<int>(std::count(armed_.begin() + first, armed_.begin() + last + 1, true));
    armed_.erase(armed_.begin() + first, armed_.begin() + last + 1);
}

void ArmingWatch::CellChanged(int column, int row)
{
    if (column != KindCode && column != ActiveFlag)
        return;
    Reread(row);
    changed_();
}

} // namespace quorvane
