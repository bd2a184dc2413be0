#pragma once

#include <cstddef>
#include <string>

namespace quorvane {

// A clock's comment in a notice shows at most this many characters.
inline constexpr std::size_t kMostNoticeCommentCharacters = 100;

// What the user is told when an operation did not happen:
// "Restart at <when> (<comment>) was not carried out: <reason>." The time
// and the comment are left out when empty (the tray menu's operations).
std::string RefusalNotice(const std::string& operation, const std::string& when, const std::string& comment,
                          const std::string& reason);

// What the user is told of a once clock whose second passed while no tick
// ran: "Missed: Shutdown at <when> (<comment>); the computer was asleep or
// its clock changed." The comment is left out when empty.
std::string MissedNotice(const std::string& operation, const std::string& when, const std::string& comment);

// What the user is told of an active once clock whose second passed before
// the program started: "Missed: Shutdown at <when> (<comment>); Quorvane was
// not running then. The clock stays in the schedule until you edit or
// delete it."
std::string PassedBeforeStartNotice(const std::string& operation, const std::string& when, const std::string& comment);

// What the user is told when later starts cannot reach this instance: the
// reason, then "Quorvane keeps running and runs its clocks, but starting it
// again cannot bring its window forward, and clock commands from the
// command line cannot reach it."
std::string UnreachableInstanceNotice(const std::string& reason);

// What a second start is told when the running instance did not take its
// request: the reason, then "The running Quorvane's window could not be
// brought forward."
std::string UndeliveredRequestNotice(const std::string& reason);

} // namespace quorvane
