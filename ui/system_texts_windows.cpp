#include "ui/system_texts.h"

namespace quorvane::texts {

const char* const StartAtLogonCaption = "Start with Windows";
const char* const StartAtLogonHint = "Start Quorvane with Windows (minimized).";

} // namespace quorvane::texts
