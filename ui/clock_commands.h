#pragma once

#include <QStringList>
#include <string>

#include "core/clock_command.h"
#include "ui/command_line.h"

namespace quorvane {

struct AppContext;

// The options that schedule, list and remove clocks from the command line.
void AddClockCommandOptions(QCommandLineParser& parser);

// True when the command line asks for one of them.
bool IsClockCommand(const QCommandLineParser& parser);

// Carries out a clock command (the program's path first in arguments)
// against the table: adds, lists or removes, and saves after a change.
CommandAnswer CarryOutClockCommand(const QStringList& arguments, AppContext& context);

// The request that carries a command to the running instance, and its answer.
std::string ClockCommandRequest(const QStringList& arguments);
bool IsClockCommandRequest(const std::string& request);
QStringList ArgumentsOfRequest(const std::string& request);
std::string EncodeAnswer(const CommandAnswer& answer);
CommandAnswer DecodeAnswer(const std::string& answer);

// The whole command as the process runs it: through the running instance,
// or on the schedule file, starting a hidden instance for a new clock.
// Returns the exit code; never opens a window.
int RunClockCommand(int argc, char** argv);

// Set in the environment of the instance a clock command starts. Commands
// run one after another may start several; those that find another
// running end quietly, with no box for a start the user did not make.
inline constexpr const char* kStartedForClocksVariable = "QUORVANE_STARTED_FOR_CLOCKS";

// Whether this process was started so by a clock command; the variable is
// taken out of the environment, so that programs started from here do not
// inherit it.
bool TakeStartedForClocks();

} // namespace quorvane
