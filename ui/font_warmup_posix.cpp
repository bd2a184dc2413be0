#include "ui/font_warmup.h"

#include <fontconfig/fontconfig.h>
#include <malloc.h>

namespace quorvane {

// Parsing the configuration's files is most of the cost of the first text.
// Qt's font database later calls FcInit itself and finds the configuration
// read; a caller that came too early would only repeat the work, so the
// thread is waited for before any text.
FontWarmup::FontWarmup()
    : thread_([] {
          FcInit();
          // The parse's scratch memory, left in a heap of the thread's
          // own, is given back at once instead of staying resident.
          malloc_trim(0);
      })
{
}

FontWarmup::~FontWarmup() { Finish(); }

void FontWarmup::Finish()
{
    if (thread_.joinable())
        thread_.join();
}

} // namespace quorvane
