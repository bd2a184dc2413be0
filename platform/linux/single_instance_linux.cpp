#include <QObject>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

#include "platform/linux/linux_backends.h"
#include "platform/linux/write_all.h"

namespace quorvane::linux_backend {
namespace {

// A request or answer larger than this is no message of ours.
constexpr std::size_t kMessageLimit = 1 << 20;
constexpr int kAnswerTimeoutMs = 10000;
// How long the guard stops listening when a request cannot be taken in, so
// that a lasting shortage (no descriptors left) does not wake the loop at once.
constexpr int kAcceptPauseMs = 1000;
constexpr const char* kFolderLockName = "Quorvane.lock";

std::string Words(int error) { return std::strerror(error); }

// An abstract socket address: it lives in the kernel, not in a folder, so
// no environment variable and no other user's file can move or take it
// from under the program.
struct AbstractAddress {
    explicit AbstractAddress(const std::string& name)
    {
        address.sun_family = AF_UNIX;
        const std::size_t size = std::min(name.size(), sizeof(address.sun_path) - 1);
        std::memcpy(address.sun_path + 1, name.data(), size);
        length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + size);
    }
    const sockaddr* Get() const { return reinterpret_cast<const sockaddr*>(&address); }

    sockaddr_un address{};
    socklen_t length = 0;
};

std::optional<uid_t> PeerUser(int fd)
{
    ucred credentials{};
    socklen_t size = sizeof credentials;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
        return std::nullopt;
    return credentials.uid;
}

// One accepted connection: reads the request to its end, answers, closes.
class Connection : public QObject {
public:
    Connection(int fd, const SingleInstance::RequestHandler& handler, QObject* parent)
        : QObject(parent), fd_(fd), handler_(handler), reader_(fd, QSocketNotifier::Read, this),
          writer_(fd, QSocketNotifier::Write, this)
    {
        writer_.setEnabled(false);
        connect(&reader_, &QSocketNotifier::activated, this, [this] { Read(); });
        connect(&writer_, &QSocketNotifier::activated, this, [this] { Write(); });
        // A peer that never finishes its request is dropped.
        QTimer::singleShot(kAnswerTimeoutMs, this, [this] { Close(); });
    }
    ~Connection() override
    {
        if (fd_ >= 0)
            ::close(fd_);
    }

private:
    void Read()
    {
        char buffer[4096];
        const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            return;
        if (n < 0 || request_.size() + static_cast<std::size_t>(n) > kMessageLimit) {
            Close();
            return;
        }
        if (n > 0) {
            request_.append(buffer, static_cast<std::size_t>(n));
            return;
        }
        reader_.setEnabled(false);
        // A start that gave up waiting (this program was stopped or busy)
        // has closed its end and told its user that nothing happened: its
        // request is not carried out late.
        pollfd peer{fd_, 0, 0};
        if (::poll(&peer, 1, 0) == 1 && (peer.revents & POLLHUP)) {
            Close();
            return;
        }
        answer_ = handler_(request_);
        writer_.setEnabled(true);
    }

    void Write()
    {
        while (written_ < answer_.size()) {
            const ssize_t n = ::send(fd_, answer_.data() + written_, answer_.size() - written_, MSG_NOSIGNAL);
            if (n < 0 && (errno == EAGAIN || errno == EINTR))
                return;
            if (n <= 0)
                break;
            written_ += static_cast<std::size_t>(n);
        }
        Close();
    }

    void Close()
    {
        reader_.setEnabled(false);
        writer_.setEnabled(false);
        deleteLater();
    }

    int fd_;
    const SingleInstance::RequestHandler& handler_;
    QSocketNotifier reader_;
    QSocketNotifier writer_;
    std::string request_;
    std::string answer_;
    std::size_t written_ = 0;
};

// The guard is a listening abstract socket named for the user. The kernel
// removes the name when the process ends, however it ends. Every peer's
// user is checked: only the same user's processes are served or believed.
class SocketSingleInstance : public SingleInstance {
public:
    ~SocketSingleInstance() override
    {
        // The folder first: whoever takes the guard next locks it at once.
        if (folderLock_ >= 0)
            ::close(folderLock_);
        notifier_.reset();
        if (listener_ >= 0)
            ::close(listener_);
    }

    InstanceClaim Claim(const std::string& name) override
    {
        name_ = UserInstanceName(name);
        const AbstractAddress address(name_);
        const std::string shown = "\"@" + name_ + "\"";
        for (int attempt = 0; attempt < 40; ++attempt) {
            const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
            if (fd < 0)
                return Failure("Quorvane cannot make its instance guard: " + Words(errno) + ".");
            if (::bind(fd, address.Get(), address.length) == 0) {
                if (::listen(fd, 16) != 0) {
                    const int error = errno;
                    ::close(fd);
                    return Failure("Quorvane cannot open its instance guard " + shown + ": " + Words(error) + ".");
                }
                listener_ = fd;
                return {InstanceClaim::Result::Acquired, 0, {}};
            }
            const int error = errno;
            ::close(fd);
            if (error != EADDRINUSE)
                return Failure("Quorvane cannot take its instance guard " + shown + ": " + Words(error) + ".");

            std::string connectError;
            const int peer = Connect(connectError);
            if (peer >= 0) {
                const auto user = PeerUser(peer);
                ::close(peer);
                if (user && *user == ::geteuid())
                    return {InstanceClaim::Result::AlreadyRunning, 0, {}};
                return Failure("Quorvane's instance guard " + shown + " is held by a program of another user (id " +
                               (user ? std::to_string(*user) : std::string("unknown")) +
                               "); Quorvane runs without it.");
            }
            // Bound by a start that is not listening yet, or just ending.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return Failure("Quorvane's instance guard " + shown +
                       " is taken but does not answer; Quorvane runs without it.");
    }

    bool Held(const std::string& name) override
    {
        name_ = UserInstanceName(name);
        std::string error;
        const int peer = Connect(error);
        if (peer < 0)
            return false;
        const auto user = PeerUser(peer);
        ::close(peer);
        return user && *user == ::geteuid();
    }

    std::optional<std::string> Serve(RequestHandler handler) override
    {
        if (notifier_)
            return std::nullopt;
        if (listener_ < 0)
            return "Quorvane holds no instance guard that a second start could reach.";
        handler_ = std::move(handler);
        notifier_ = std::make_unique<QSocketNotifier>(listener_, QSocketNotifier::Read);
        connections_ = std::make_unique<QObject>();
        QObject::connect(notifier_.get(), &QSocketNotifier::activated, connections_.get(), [this] { Accept(); });
        return std::nullopt;
    }

    std::optional<std::string> Send(const std::string& request, std::string& error) override
    {
        const int fd = Connect(error);
        if (fd < 0)
            return std::nullopt;
        const auto user = PeerUser(fd);
        if (!user || *user != ::geteuid()) {
            ::close(fd);
            error = "The program that answers as Quorvane belongs to another user.";
            return std::nullopt;
        }
        if (!WriteAll(fd, request, SendWithoutSignal) || ::shutdown(fd, SHUT_WR) != 0) {
            error = "Quorvane is running but does not take the request: " + Words(errno) + ".";
            ::close(fd);
            return std::nullopt;
        }
        std::string answer;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kAnswerTimeoutMs);
        for (;;) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            pollfd wait{fd, POLLIN, 0};
            const int ready = left.count() > 0 ? ::poll(&wait, 1, static_cast<int>(left.count())) : 0;
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready == 0) {
                error = "Quorvane is running but did not answer within " + std::to_string(kAnswerTimeoutMs / 1000) +
                        " seconds.";
                break;
            }
            char buffer[4096];
            const ssize_t n = ready < 0 ? -1 : ::recv(fd, buffer, sizeof buffer, 0);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 || answer.size() + static_cast<std::size_t>(n) > kMessageLimit) {
                error = "Quorvane is running but its answer was lost: " + Words(n < 0 ? errno : EMSGSIZE) + ".";
                break;
            }
            if (n == 0) {
                ::close(fd);
                return answer;
            }
            answer.append(buffer, static_cast<std::size_t>(n));
        }
        ::close(fd);
        return std::nullopt;
    }

    std::optional<std::string> LockDataFolder(const std::string& folder) override
    {
        // Read-only is enough for flock, so a lock file left by another
        // user of a shared folder can still be locked.
        const std::string path = folder + "/" + kFolderLockName;
        // The lock file is named: it may be what the user has to mend.
        const auto cannotLock = [&](const std::string& why) {
            return "The schedule file's folder \"" + folder + "\" cannot be locked: \"" + path + "\"" + why + ".";
        };
        // Not blocking: a named pipe in its place would wait for a writer
        // for ever, before any window could say why.
        const int fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
        if (fd < 0)
            return cannotLock(" cannot be opened: " + Words(errno));
        struct stat status {};
        if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
            ::close(fd);
            return cannotLock(" is not a regular file");
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            ::close(fd);
            if (error == EWOULDBLOCK)
                return "Another Quorvane is already using the schedule file in \"" + folder + "\".";
            return cannotLock(": " + Words(error));
        }
        if (folderLock_ >= 0)
            ::close(folderLock_);
        folderLock_ = fd;
        return std::nullopt;
    }

private:
    static InstanceClaim Failure(std::string reason) { return {InstanceClaim::Result::Failed, 0, std::move(reason)}; }
    static std::string UserInstanceName(const std::string& name) { return name + "-" + std::to_string(::geteuid()); }

    int Connect(std::string& error) const
    {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) {
            error = "Quorvane cannot make a connection: " + Words(errno) + ".";
            return -1;
        }
        const AbstractAddress address(name_);
        if (::connect(fd, address.Get(), address.length) != 0) {
            error = "Quorvane is running but cannot be reached: " + Words(errno) + ".";
            ::close(fd);
            return -1;
        }
        return fd;
    }

    void Accept()
    {
        for (;;) {
            const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (fd < 0) {
                const int error = errno;
                if (error != EAGAIN && error != EWOULDBLOCK && error != EINTR && error != ECONNABORTED)
                    PauseListening(error);
                return;
            }
            pauseTold_ = false;
            const auto user = PeerUser(fd);
            if (!user || *user != ::geteuid()) {
                ::close(fd);
                continue;
            }
            new Connection(fd, handler_, connections_.get());
        }
    }

    // The waiting request stays queued in the kernel and is taken in when
    // listening resumes; the user hears once why it waits.
    void PauseListening(int error)
    {
        notifier_->setEnabled(false);
        QTimer::singleShot(kAcceptPauseMs, connections_.get(), [this] { notifier_->setEnabled(true); });
        if (pauseTold_)
            return;
        pauseTold_ = true;
        std::fprintf(stderr,
                     "Quorvane cannot take in a request from another start for now (%s); it tries again every "
                     "second.\n",
                     Words(error).c_str());
    }

    std::string name_;
    int listener_ = -1;
    bool pauseTold_ = false;
    int folderLock_ = -1;
    RequestHandler handler_;
    std::unique_ptr<QObject> connections_;
    std::unique_ptr<QSocketNotifier> notifier_;
};

} // namespace

std::unique_ptr<SingleInstance> CreateSingleInstance() { return std::make_unique<SocketSingleInstance>(); }

} // namespace quorvane::linux_backend
