#pragma once

#include <string>

namespace quorvane {

// What the user is told when an operation did not happen:
// "Restart at <when> (<comment>) was not carried out: <reason>." The time
// and the comment are left out when empty (the tray menu's operations).
std::string RefusalNotice(const std::string& operation, const std::string& when, const std::string& comment,
                          const std::string& reason);

// What the user is told of a once clock whose second passed while no tick
// ran: "Missed: Shutdown at <when> (<comment>); the computer was asleep or
// its clock changed." The comment is left out when empty.
std::string MissedNotice(const std::string& operation, const std::string& when, const std::string& comment);

} // namespace quorvane
