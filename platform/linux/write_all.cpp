/*
 * Writes a whole buffer through any write call, such as SendWithoutSignal.
 */
#include "platform/linux/write_all.h"

#include <cerrno>
#include <sys/socket.h>

namespace quorvane::linux_backend {

ssize_t SendWithoutSignal(int fd, const void* data, std::size_t size) { return ::send(fd, data, size, MSG_NOSIGNAL); }

bool WriteAll(int fd, std::string_view data, WriteCall call)
{
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = call(fd, data.data() + done, data.size() - done);
        // An interrupted call is simply repeated.
        if (n < 0 && errno == EINTR)
            continue;
        // A call that returns zero counts as a failure, since looping on it would never end.
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace quorvane::linux_backend
