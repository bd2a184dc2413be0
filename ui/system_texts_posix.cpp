#include "ui/system_texts.h"

namespace quorvane::texts {

// The autostart entry starts the program when the user logs on to the desktop.
const char* const StartAtLogonCaption = "Start at logon";
const char* const StartAtLogonHint = "Start Quorvane at logon (minimized).";

} // namespace quorvane::texts
