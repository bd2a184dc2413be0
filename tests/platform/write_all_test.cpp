/*
 * Checks WriteAll, which hands a whole string to a given write function until all of it is taken.
 * A scripted fake plays short writes, EINTR, errors and calls that make no progress. Real
 * descriptors then show WriteAll through ::write into a pipe and through SendWithoutSignal to a
 * socket whose peer is closed. The fake keeps its script, the bytes it took and a call count in
 * file-scope variables, which each case resets.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <deque>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

#include "platform/linux/write_all.h"

namespace quorvane::linux_backend {
namespace {

// What the fake write call does next: take at most `bytes`, or fail with `error`.
struct Step {
    // A step with an error returns before its bytes are used, so the -1 in error steps is never
    // taken as a length.
    ssize_t bytes;
    int error = 0;
};

std::deque<Step> steps;
std::string written;
int calls = 0;

ssize_t ScriptedWrite(int, const void* data, std::size_t size)
{
    ++calls;
    // Once the script runs out, each call takes everything offered, so a case lists only the steps
    // up to the point it tests.
    const Step step = steps.empty() ? Step{static_cast<ssize_t>(size)} : steps.front();
    if (!steps.empty())
        steps.pop_front();
    if (step.error != 0) {
        errno = step.error;
        return -1;
    }
    // For example, 10 bytes offered against a step of 3 takes "012" and returns 3.
    const std::size_t taken = std::min(size, static_cast<std::size_t>(step.bytes));
    written.append(static_cast<const char*>(data), taken);
    return static_cast<ssize_t>(taken);
}

struct Case {
    const char* name;
    std::vector<Step> steps;
    bool whole;
    int error; // errno after a failure
};

TEST(WriteAll, GoesOnAfterShortAndInterruptedWritesAndStopsAtErrors)
{
    const std::string data = "0123456789";
    // In "short writes", calls of 3, 1 and 4 bytes are followed by an unscripted call that takes
    // the last 2. In "no progress", a call returning 0 after 2 bytes makes WriteAll give up
    // without setting errno, so only the result is checked.
    const Case cases[] = {
        {"in one call", {}, true, 0},
        {"short writes", {{3}, {1}, {4}}, true, 0},
        {"interrupted calls", {{-1, EINTR}, {5}, {-1, EINTR}}, true, 0},
        {"an error half-way", {{4}, {-1, EIO}}, false, EIO},
        {"no progress", {{2}, {0}}, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        steps.assign(c.steps.begin(), c.steps.end());
        written.clear();
        errno = 0;
        EXPECT_EQ(WriteAll(3, data, ScriptedWrite), c.whole);
        if (c.whole) {
            EXPECT_EQ(written, data);
        } else if (c.error != 0) {
            EXPECT_EQ(errno, c.error);
        }
    }
    // calls is reset only here: an empty string must reach the write function not even once.
    calls = 0;
    EXPECT_TRUE(WriteAll(3, "", ScriptedWrite));
    EXPECT_EQ(calls, 0) << "nothing to write, no call";
}

TEST(WriteAll, ThroughAFileAndToASocketWhosePeerIsGone)
{
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    // The pipe's buffer holds the short text, so the write completes before anything reads it.
    ASSERT_TRUE(WriteAll(pipeEnds[1], "through write", ::write));
    ::close(pipeEnds[1]);
    char buffer[32] = {};
    EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(::read(pipeEnds[0], buffer, sizeof buffer))),
              "through write");
    ::close(pipeEnds[0]);

    int sockets[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, sockets), 0);
    ::close(sockets[1]);
    // Without MSG_NOSIGNAL this would end the test program with SIGPIPE.
    errno = 0;
    EXPECT_FALSE(WriteAll(sockets[0], "to nobody", SendWithoutSignal));
    // Writing to a closed peer fails with EPIPE, which WriteAll leaves in errno.
    EXPECT_EQ(errno, EPIPE);
    ::close(sockets[0]);
}

} // namespace
} // namespace quorvane::linux_backend
