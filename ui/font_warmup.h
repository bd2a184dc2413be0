#pragma once

#include <thread>

namespace quorvane {

// Reads the system's font configuration on a thread of its own from the
// start of the program, while the libraries load and the application object
// connects to the display, so that the main window's first text finds it
// read. Where the system keeps its fonts loaded for every program, nothing
// happens.
class FontWarmup {
public:
    FontWarmup();
    ~FontWarmup();
    FontWarmup(const FontWarmup&) = delete;
    FontWarmup& operator=(const FontWarmup&) = delete;

    // Waits until the configuration is read; before the first text.
    void Finish();

private:
    std::thread thread_;
};

} // namespace quorvane
