#include "core/scheduler_tick.h"

namespace quorvane {

// Placeholder until the tick's rules land: constructs, does nothing.
Scheduler::Scheduler(ScheduleTable& table, SchedulerServices services) : table_(table), services_(std::move(services)) {}

void Scheduler::TimerAlarmTimer() {}

} // namespace quorvane
