#pragma once

#include <thread>

namespace quorvane {

// Loads the system's font configuration on a thread of its own while the
// application object connects to the display, so that the first text of the
// main window finds it loaded. Where no such configuration exists, nothing
// happens.
class FontWarmup {
public:
    FontWarmup();
    ~FontWarmup();
    FontWarmup(const FontWarmup&) = delete;
    FontWarmup& operator=(const FontWarmup&) = delete;

    // Waits until the configuration is loaded; before the first text.
    void Finish();

private:
    std::thread thread_;
};

} // namespace quorvane
