/*
 * Checks that InputWatch reports, through TakeChange, whether a named input file in a simulated
 * machine's folder changed since that input was last taken. Each case changes the folder once in
 * the way a script would, runs the event loop for 30 ms so the watch can notice, and then asks
 * about "power". Only changes to "power" itself must be reported, and each must be reported just
 * once. The cases run in order and build on each other: "made" follows "removed", and the old
 * folder is written only after the folder was replaced.
 */
#include "platform/simulated/input_watch.h"

#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "tests/platform/event_wait.h"
#include "tests/support/temp_folder.h"

namespace quorvane {
namespace {

namespace fs = std::filesystem;
using testing_support::TempFolder;
using testing_support::WriteBytes;

// An input is read again after every kind of change a script makes, and
// never while nothing changed.
TEST(SimulatedInputWatch, TellsOfEveryChangeOfAnInputAndOfNothingElse)
{
    TempFolder root;
    const fs::path sim = root.Path() / "sim", power = sim / "power";
    fs::create_directories(sim);
    WriteBytes(power, "1 100");
    InputWatch watch(sim);
    // An input that has never been taken counts as changed even when its file does not exist, so
    // the first read always happens.
    EXPECT_TRUE(watch.TakeChange("power")) << "never read";
    EXPECT_TRUE(watch.TakeChange("idle_ms")) << "never read, though missing";

    struct Case {
        const char* change;
        std::function<void()> make;
        bool changed;
    };
    const Case cases[] = {
        {"nothing", [] {}, false},
        {"another input", [&] { WriteBytes(sim / "idle_ms", "5"); }, false},
        {"the log", [&] { WriteBytes(sim / "calls.log", "lock\n"); }, false},
        {"rewritten in place at the same size", [&] { WriteBytes(power, "0 100"); }, true},
        {"replaced by a rename",
         [&] {
             WriteBytes(sim / "power.new", "0 50");
             fs::rename(sim / "power.new", power);
         },
         true},
        {"removed", [&] { fs::remove(power); }, true},
        {"made", [&] { WriteBytes(power, "1 100"); }, true},
        {"made unreadable", [&] { chmod(power.c_str(), 0); }, true},
        {"the folder replaced",
         [&] {
             // The watch must follow the path rather than the moved folder, which is why the later
             // write into "sim.old" must not count.
             fs::rename(sim, root.Path() / "sim.old");
             fs::create_directories(sim);
             WriteBytes(power, "0 7");
         },
         true},
        {"the old folder's input", [&] { WriteBytes(root.Path() / "sim.old" / "power", "0 8"); }, false},
        {"rewritten in the new folder", [&] { WriteBytes(power, "0 9"); }, true},
    };
    for (const Case& c : cases) {
        c.make();
        // Thirty milliseconds of event processing let the watch's notifications arrive before the
        // question is asked.
        testing::RunEventsFor(30);
        EXPECT_EQ(watch.TakeChange("power"), c.changed) << c.change;
        EXPECT_FALSE(watch.TakeChange("power")) << c.change << ": told once";
    }
}

} // namespace
} // namespace quorvane
