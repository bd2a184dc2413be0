#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include <windows.h>

// Overlapped reads and writes on one end of a named pipe, each bounded by a
// deadline and, on the server, by the server's stop event. A message is its
// length (four bytes, least significant first) followed by its bytes, since
// a pipe has no half-close to mark where a request ends.
namespace quorvane::windows_backend {

// A request or answer larger than this is no message of ours.
inline constexpr std::size_t kPipeMessageLimit = 1 << 20;
inline constexpr DWORD kPipeAnswerTimeoutMs = 10000;

// GetTickCount64 plus milliseconds.
ULONGLONG DeadlineIn(DWORD milliseconds);

class PipeIo {
public:
    enum class Outcome { Done, Failed, TimedOut, Stopped, TooLarge };
    struct Result {
        Outcome outcome = Outcome::Done;
        DWORD error = ERROR_SUCCESS; // when Failed
        explicit operator bool() const { return outcome == Outcome::Done; }
    };

    // pipe must be opened for overlapped I/O; stop may be null.
    PipeIo(HANDLE pipe, HANDLE stop);
    ~PipeIo();
    PipeIo(const PipeIo&) = delete;
    PipeIo& operator=(const PipeIo&) = delete;

    Result ReadExactly(char* data, std::size_t size, ULONGLONG deadline);
    Result WriteAll(const char* data, std::size_t size, ULONGLONG deadline);

    // A length of more than kPipeMessageLimit is TooLarge, and nothing
    // beyond the length is read.
    Result ReadLength(std::size_t& length, ULONGLONG deadline);
    Result ReadMessage(std::string& message, ULONGLONG deadline);
    Result WriteMessage(const std::string& message, ULONGLONG deadline);

    // Waits for the other end to close the pipe, as a client does once it
    // has read the whole answer.
    Result WaitForClose(ULONGLONG deadline);

private:
    Result Finish(BOOL started, DWORD& transferred, ULONGLONG deadline);
    template <typename Start> Result Transfer(std::size_t size, ULONGLONG deadline, DWORD nothingMoved, Start start);

    HANDLE pipe_;
    HANDLE stop_;
    OVERLAPPED overlapped_{};
};

} // namespace quorvane::windows_backend
