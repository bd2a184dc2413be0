#include "ui/font_warmup.h"

#include <fontconfig/fontconfig.h>

namespace quorvane {

// Parsing the configuration's XML files is most of the cost of the first
// text; Qt later finds the configuration loaded. FcInit is safe to call
// from any thread, and a second caller that comes too early only repeats
// the work.
FontWarmup::FontWarmup() : thread_([] { FcInit(); }) {}

FontWarmup::~FontWarmup() { Finish(); }

void FontWarmup::Finish()
{
    if (thread_.joinable())
        thread_.join();
}

} // namespace quorvane
