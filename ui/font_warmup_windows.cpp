#include "ui/font_warmup.h"

namespace quorvane {

// Windows keeps its fonts loaded for every program.
FontWarmup::FontWarmup() = default;

FontWarmup::~FontWarmup() = default;

void FontWarmup::Finish() {}

} // namespace quorvane
