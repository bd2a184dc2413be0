#pragma once

namespace quorvane {

// Days since 30 December 1899; the fraction is the time of day.
using DateTime = double;

} // namespace quorvane
