#include "ui/font_warmup.h"

#include <fontconfig/fontconfig.h>
#include <malloc.h>

namespace quorvane {

// Parsing the configuration's XML files is most of the cost of the first
// text; Qt later finds the configuration loaded. FcInit is safe to call
// from any thread, and a second caller that comes too early only repeats
// the work.
FontWarmup::FontWarmup()
{
    // The configuration stays for the life of the process. Allocated on a
    // second thread, it would stay in a heap of that thread's own beside the
    // main one, some 300 KiB more resident; the program's few threads share
    // one heap instead, as they rarely allocate at the same time.
    mallopt(M_ARENA_MAX, 1);
    thread_ = std::thread([] { FcInit(); });
}

FontWarmup::~FontWarmup() { Finish(); }

void FontWarmup::Finish()
{
    if (thread_.joinable())
        thread_.join();
}

} // namespace quorvane
