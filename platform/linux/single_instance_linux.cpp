#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <unistd.h>

#include "platform/linux/linux_backends.h"

namespace quorvane::linux_backend {
namespace {

// flock on a file in the user's runtime folder; the kernel drops the lock
// when the process ends, however it ends.
class FlockSingleInstance : public SingleInstance {
public:
    ~FlockSingleInstance() override
    {
        if (fd_ >= 0)
            ::close(fd_);
    }

    InstanceClaim Claim(const std::string& name) override
    {
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        std::string folder = runtime && *runtime ? runtime : "/tmp";
        std::string path =
            folder + "/" + name + (runtime && *runtime ? "" : "-" + std::to_string(::getuid())) + ".lock";
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0)
            return {InstanceClaim::Result::Failed, static_cast<std::uint32_t>(errno)};
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            ::close(fd);
            if (error == EWOULDBLOCK)
                return {InstanceClaim::Result::AlreadyRunning, 0};
            return {InstanceClaim::Result::Failed, static_cast<std::uint32_t>(error)};
        }
        fd_ = fd;
        return {InstanceClaim::Result::Acquired, 0};
    }

private:
    int fd_ = -1;
};

} // namespace

std::unique_ptr<SingleInstance> CreateSingleInstance() { return std::make_unique<FlockSingleInstance>(); }

} // namespace quorvane::linux_backend
