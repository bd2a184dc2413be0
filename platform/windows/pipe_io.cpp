/*
 * Carries out PipeIo's overlapped transfers, each bound by a deadline. ReadExactly and WriteAll
 * give Transfer a lambda that starts one ReadFile or WriteFile of at most 64 KiB at the current
 * offset, and Finish waits for each piece against the deadline and the stop event, cancelling on
 * either. The message calls add the four-byte length frame on top, and WaitForClose reads until
 * the other end goes. All calls on one PipeIo share its single OVERLAPPED and event, so they must
 * not overlap.
 */
#include "platform/windows/pipe_io.h"

#include <algorithm>

namespace quorvane::windows_backend {

ULONGLONG DeadlineIn(DWORD milliseconds) { return GetTickCount64() + milliseconds; }

PipeIo::PipeIo(HANDLE pipe, HANDLE stop) : pipe_(pipe), stop_(stop)
{
    overlapped_.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
}

PipeIo::~PipeIo()
{
    if (overlapped_.hEvent)
        CloseHandle(overlapped_.hEvent);
}

PipeIo::Result PipeIo::Finish(BOOL started, DWORD& transferred, ULONGLONG deadline)
{
    transferred = 0;
    if (!started) {
        const DWORD error = GetLastError();
        if (error != ERROR_IO_PENDING)
            return {Outcome::Failed, error};
        const ULONGLONG now = GetTickCount64();
        // Time left before the deadline, zero once it has passed, capped below INFINITE so that a
        // far deadline never waits forever; a deadline of 10000 with now at 9400 waits 600 ms.
        const DWORD left = now >= deadline ? 0 : static_cast<DWORD>(std::min<ULONGLONG>(deadline - now, INFINITE - 1));
        const HANDLE events[2] = {overlapped_.hEvent, stop_};
        // A null stop handle is left out of the wait, so only the I/O event counts.
        const DWORD waited = WaitForMultipleObjects(stop_ ? 2 : 1, events, FALSE, left);
        if (waited != WAIT_OBJECT_0) {
            // The buffer must outlive the call: cancel, then wait for it to end.
            CancelIoEx(pipe_, &overlapped_);
            GetOverlappedResult(pipe_, &overlapped_, &transferred, TRUE);
            // WAIT_OBJECT_0 + 1 is the stop event; any other result is reported as a timeout.
            return {waited == WAIT_OBJECT_0 + 1 ? Outcome::Stopped : Outcome::TimedOut, ERROR_SUCCESS};
        }
    }
    if (!GetOverlappedResult(pipe_, &overlapped_, &transferred, FALSE))
        return {Outcome::Failed, GetLastError()};
    return {};
}

// Moves the whole buffer in pieces; `start` begins one overlapped piece.
// A piece that moves nothing means the other end has gone.
template <typename Start>
PipeIo::Result PipeIo::Transfer(std::size_t size, ULONGLONG deadline, DWORD nothingMoved, Start start)
{
    if (!overlapped_.hEvent)
        return {Outcome::Failed, ERROR_NOT_ENOUGH_MEMORY};
    std::size_t done = 0;
    while (done < size) {
        // The event is manual-reset: it is cleared before each piece so that an earlier completion
        // is not taken for this one.
        ResetEvent(overlapped_.hEvent);
        const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(size - done, 64 * 1024));
        DWORD moved = 0;
        const Result result = Finish(start(done, piece), moved, deadline);
        if (!result)
            return result;
        if (moved == 0)
            return {Outcome::Failed, nothingMoved};
        done += moved;
    }
    return {};
}

PipeIo::Result PipeIo::ReadExactly(char* data, std::size_t size, ULONGLONG deadline)
{
    return Transfer(size, deadline, ERROR_BROKEN_PIPE, [&](std::size_t done, DWORD piece) {
        return ReadFile(pipe_, data + done, piece, nullptr, &overlapped_);
    });
}

PipeIo::Result PipeIo::WriteAll(const char* data, std::size_t size, ULONGLONG deadline)
{
    return Transfer(size, deadline, ERROR_NO_DATA, [&](std::size_t done, DWORD piece) {
        return WriteFile(pipe_, data + done, piece, nullptr, &overlapped_);
    });
}

PipeIo::Result PipeIo::ReadLength(std::size_t& length, ULONGLONG deadline)
{
    unsigned char bytes[4] = {};
    const Result result = ReadExactly(reinterpret_cast<char*>(bytes), sizeof bytes, deadline);
    if (!result)
        return result;
    // Least significant byte first: bytes 10 00 00 00 give 16, and 00 00 10 00 give 1 MiB, which
    // is still within the limit.
    length = static_cast<std::size_t>(bytes[0]) | static_cast<std::size_t>(bytes[1]) << 8 |
             static_cast<std::size_t>(bytes[2]) << 16 | static_cast<std::size_t>(bytes[3]) << 24;
    if (length > kPipeMessageLimit)
        return {Outcome::TooLarge, ERROR_SUCCESS};
    return {};
}

PipeIo::Result PipeIo::ReadMessage(std::string& message, ULONGLONG deadline)
{
    std::size_t length = 0;
    const Result result = ReadLength(length, deadline);
    if (!result)
        return result;
    // Only a length already checked against the limit reaches here, so the buffer is at most 1
    // MiB.
    message.assign(length, '\0');
    return ReadExactly(message.data(), length, deadline);
}

PipeIo::Result PipeIo::WriteMessage(const std::string& message, ULONGLONG deadline)
{
    if (message.size() > kPipeMessageLimit)
        return {Outcome::TooLarge, ERROR_SUCCESS};
    const std::size_t size = message.size();
    // A size of 300 is framed as 2C 01 00 00, followed by the message bytes; one WriteAll sends
    // frame and body together.
    std::string framed = {static_cast<char>(size & 0xFF), static_cast<char>(size >> 8 & 0xFF),
                          static_cast<char>(size >> 16 & 0xFF), static_cast<char>(size >> 24 & 0xFF)};
    framed += message;
    return WriteAll(framed.data(), framed.size(), deadline);
}

PipeIo::Result PipeIo::WaitForClose(ULONGLONG deadline)
{
    char byte = 0;
    for (;;) {
        const Result result = ReadExactly(&byte, 1, deadline);
        // A broken or disconnected pipe is the close being waited for, so it counts as Done; a
        // timeout or stop is passed on.
        if (result.outcome == Outcome::Failed &&
            (result.error == ERROR_BROKEN_PIPE || result.error == ERROR_PIPE_NOT_CONNECTED))
            return {};
        if (!result)
            return result;
        // Anything after the request is not ours to read; the end is.
    }
}

} // namespace quorvane::windows_backend
