#pragma once

#include <QString>

namespace quorvane::testing {

// Saves a PNG of every window, the main one with a few clocks, into folder.
int SaveScreenshots(const QString& folder);

} // namespace quorvane::testing
