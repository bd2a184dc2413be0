#pragma once

#include <cstddef>
#include <string_view>
#include <sys/types.h>

namespace quorvane::linux_backend {

// One call that writes part of a buffer to a descriptor, as write(2) does:
// the bytes written, or -1 with errno set.
using WriteCall = ssize_t (*)(int fd, const void* data, std::size_t size);

// send(2) without SIGPIPE: a peer that went away is an error to report,
// not the end of the program.
ssize_t SendWithoutSignal(int fd, const void* data, std::size_t size);

// Writes the whole of `data` through `call`, going on after short writes and
// interrupted calls. False on any other failure, with errno telling why.
bool WriteAll(int fd, std::string_view data, WriteCall call);

} // namespace quorvane::linux_backend
