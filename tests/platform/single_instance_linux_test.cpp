#include <QCoreApplication>
#include <QEventLoop>
#include <QSocketNotifier>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <future>
#include <gtest/gtest.h>
#include <random>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include "event_wait.h"
#include "platform/linux/linux_backends.h"
#include "support/temp_folder.h"

using namespace quorvane;

namespace {

std::string UniqueName()
{
    std::random_device random;
    return "QuorvaneTest-" + std::to_string(random());
}

QCoreApplication& App()
{
    static int argc = 1;
    static char name[] = "platform_tests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

// Runs the event loop until the future is ready (the server answers from it).
template <typename T> T Await(std::future<T>& result)
{
    while (result.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return result.get();
}

enum class Holding { Connected, Bound, Listening };

int AbstractSocket(const std::string& name, Holding holding)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path + 1, name.data(), name.size());
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    const auto* at = reinterpret_cast<sockaddr*>(&address);
    const int result = holding == Holding::Connected ? ::connect(fd, at, length)
                       : holding == Holding::Bound   ? ::bind(fd, at, length)
                                                     : ::bind(fd, at, length) | ::listen(fd, 4);
    if (result != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// The process's listening socket bound to `guard`, or -1.
int ListeningSocket(const std::string& guard)
{
    for (int fd = 0; fd < 1024; ++fd) {
        int listening = 0;
        socklen_t size = sizeof listening;
        sockaddr_un address{};
        socklen_t length = sizeof address;
        if (::getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &size) == 0 && listening &&
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0 &&
            std::string(address.sun_path + 1, length - offsetof(sockaddr_un, sun_path) - 1) == guard)
            return fd;
    }
    return -1;
}

// Counts the loop's wake-ups for one socket's read notifier.
class WakeCounter : public QObject {
public:
    explicit WakeCounter(int fd) : fd_(fd) { QCoreApplication::instance()->installEventFilter(this); }
    ~WakeCounter() override { QCoreApplication::instance()->removeEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject* target, QEvent* event) override
    {
        if (event->type() == QEvent::SockAct)
            if (auto* notifier = qobject_cast<QSocketNotifier*>(target); notifier && notifier->socket() == fd_)
                ++count;
        return false;
    }

private:
    int fd_;
};

// Leaves the process no free file descriptor until destroyed.
class DescriptorShortage {
public:
    DescriptorShortage()
    {
        ::getrlimit(RLIMIT_NOFILE, &saved_);
        rlimit low = saved_;
        low.rlim_cur = std::min<rlim_t>(saved_.rlim_cur, 256);
        ::setrlimit(RLIMIT_NOFILE, &low);
        for (int fd; (fd = ::dup(0)) >= 0;)
            fillers_.push_back(fd);
    }
    ~DescriptorShortage()
    {
        for (const int fd : fillers_)
            ::close(fd);
        ::setrlimit(RLIMIT_NOFILE, &saved_);
    }

private:
    rlimit saved_{};
    std::vector<int> fillers_;
};

} // namespace

TEST(SingleInstanceLinux, SecondClaimOfTheUserFindsTheFirstAndIsAnswered)
{
    App();
    const std::string name = UniqueName();
    auto first = linux_backend::CreateSingleInstance();
    ASSERT_EQ(first->Claim(name).result, InstanceClaim::Result::Acquired);
    EXPECT_FALSE(first->Serve([](const std::string& request) { return "got " + request; }));

    // The guard does not live in the runtime folder: changing it changes nothing.
    setenv("XDG_RUNTIME_DIR", "/nonexistent", 1);
    auto second = linux_backend::CreateSingleInstance();
    ASSERT_EQ(second->Claim(name).result, InstanceClaim::Result::AlreadyRunning);
    auto answer = std::async(std::launch::async, [&] {
        std::string error;
        return second->Send(std::string(3000, 'x') + "!", error).value_or("failed: " + error);
    });
    EXPECT_EQ(Await(answer), "got " + std::string(3000, 'x') + "!");

    // Once the first is gone the name is free again.
    first.reset();
    auto third = linux_backend::CreateSingleInstance();
    EXPECT_EQ(third->Claim(name).result, InstanceClaim::Result::Acquired);
}

// A start that gave up waiting (the program was stopped) has told its user
// that nothing happened; its request is not carried out once the program
// goes on. One still waiting is answered.
TEST(SingleInstanceLinux, ARequestWhoseSenderGaveUpIsNotCarriedOut)
{
    App();
    const std::string name = UniqueName();
    const std::string guard = name + "-" + std::to_string(::geteuid());
    auto server = linux_backend::CreateSingleInstance();
    ASSERT_EQ(server->Claim(name).result, InstanceClaim::Result::Acquired);
    std::vector<std::string> handled;
    EXPECT_FALSE(server->Serve([&](const std::string& request) {
        handled.push_back(request);
        return "got " + request;
    }));
    const auto send = [&](const char* request) {
        const int client = AbstractSocket(guard, Holding::Connected);
        EXPECT_GE(client, 0);
        EXPECT_EQ(::send(client, request, std::strlen(request), MSG_NOSIGNAL),
                  static_cast<ssize_t>(std::strlen(request)));
        ::shutdown(client, SHUT_WR);
        return client;
    };
    ::close(send("--remove 1"));
    const int waiting = send("--list");
    quorvane::testing::RunEventsFor(300);
    ::close(waiting);
    EXPECT_EQ(handled, std::vector<std::string>{"--list"});
}

TEST(SingleInstanceLinux, SendWithoutAnAnswerSaysSoInWords)
{
    const std::string name = UniqueName();
    auto first = linux_backend::CreateSingleInstance();
    ASSERT_EQ(first->Claim(name).result, InstanceClaim::Result::Acquired);
    auto second = linux_backend::CreateSingleInstance();
    ASSERT_EQ(second->Claim(name).result, InstanceClaim::Result::AlreadyRunning);
    first.reset();
    std::string error;
    EXPECT_FALSE(second->Send("show", error));
    EXPECT_NE(error.find("cannot be reached"), std::string::npos) << error;
}

// Another user can bind any abstract name; such a holder is neither believed
// nor served, and the refusal says what happened in words.
TEST(SingleInstanceLinux, AnotherUsersProgramIsNeitherBelievedNorServed)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to act as another user";
    App();
    const std::string name = UniqueName();
    const std::string guard = name + "-" + std::to_string(::geteuid());
    int toParent[2], toChild[2];
    ASSERT_EQ(::pipe(toParent), 0);
    ASSERT_EQ(::pipe(toChild), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        // As "nobody": hold our user's name, then try to reach our server.
        if (::setresgid(65534, 65534, 65534) != 0 || ::setresuid(65534, 65534, 65534) != 0)
            _exit(2);
        const int squatter = AbstractSocket(guard, Holding::Listening);
        char byte = squatter >= 0 ? '1' : '0';
        (void)!::write(toParent[1], &byte, 1);
        (void)!::read(toChild[0], &byte, 1); // until the parent has tried
        ::close(squatter);
        // Our server must close the connection without an answer.
        ::usleep(200000);
        const int peer = AbstractSocket(guard, Holding::Connected);
        if (peer < 0)
            _exit(3);
        (void)!::send(peer, "show", 4, MSG_NOSIGNAL);
        ::shutdown(peer, SHUT_WR);
        char answer[16];
        const ssize_t n = ::recv(peer, answer, sizeof answer, 0);
        _exit(n <= 0 ? 0 : 4);
    }
    char byte = 0;
    ASSERT_EQ(::read(toParent[0], &byte, 1), 1);
    ASSERT_EQ(byte, '1');

    auto held = linux_backend::CreateSingleInstance();
    const InstanceClaim claim = held->Claim(name);
    EXPECT_EQ(claim.result, InstanceClaim::Result::Failed);
    EXPECT_NE(claim.reason.find("another user"), std::string::npos) << claim.reason;
    ASSERT_EQ(::write(toChild[1], &byte, 1), 1);
    ::usleep(100000); // the squatter lets go

    auto ours = linux_backend::CreateSingleInstance();
    ASSERT_EQ(ours->Claim(name).result, InstanceClaim::Result::Acquired);
    std::atomic<int> served = 0;
    EXPECT_FALSE(ours->Serve([&](const std::string&) {
        ++served;
        return std::string("shown");
    }));
    auto status = std::async(std::launch::async, [child] {
        int s = 0;
        ::waitpid(child, &s, 0);
        return s;
    });
    const int result = Await(status);
    EXPECT_TRUE(WIFEXITED(result) && WEXITSTATUS(result) == 0) << result;
    EXPECT_EQ(served, 0);
}

// A program of the same user that holds the name but never listens: after
// waiting for it to settle, the claim fails in words and there is nothing
// for Serve to serve, which it says too.
TEST(SingleInstanceLinux, ANameHeldByAProgramThatNeverListensLeavesNothingToServe)
{
    App();
    const std::string name = UniqueName();
    const std::string guard = name + "-" + std::to_string(::geteuid());
    const int squatter = AbstractSocket(guard, Holding::Bound);
    ASSERT_GE(squatter, 0);
    auto held = linux_backend::CreateSingleInstance();
    const InstanceClaim claim = held->Claim(name);
    EXPECT_EQ(claim.result, InstanceClaim::Result::Failed);
    EXPECT_EQ(claim.reason,
              "Quorvane's instance guard \"@" + guard + "\" is taken but does not answer; Quorvane runs without it.");
    const auto unserved = held->Serve([](const std::string&) { return std::string("shown"); });
    ASSERT_TRUE(unserved);
    EXPECT_EQ(*unserved, "Quorvane holds no instance guard that a second start could reach.");
    ::close(squatter);
}

TEST(SingleInstanceLinux, OneProcessAtATimeHoldsAFolder)
{
    testing_support::TempFolder folder;
    auto first = linux_backend::CreateSingleInstance();
    auto second = linux_backend::CreateSingleInstance();
    EXPECT_FALSE(first->LockDataFolder(folder.Utf8()));
    const auto refusal = second->LockDataFolder(folder.Utf8());
    ASSERT_TRUE(refusal);
    EXPECT_EQ(*refusal, "Another Quorvane is already using the schedule file in \"" + folder.Utf8() + "\".");
    first.reset();
    EXPECT_FALSE(second->LockDataFolder(folder.Utf8()));

    const auto missing = second->LockDataFolder(folder.Utf8() + "/missing");
    ASSERT_TRUE(missing);
    EXPECT_NE(missing->find("No such file or directory"), std::string::npos) << *missing;

    // Something else at the lock file's name: the message names it.
    second.reset();
    const std::string lockFile = folder.Utf8() + "/Quorvane.lock";
    ASSERT_EQ(std::filesystem::remove(lockFile), true);
    ASSERT_TRUE(std::filesystem::create_directory(lockFile));
    const auto blocked = linux_backend::CreateSingleInstance()->LockDataFolder(folder.Utf8());
    ASSERT_TRUE(blocked);
    EXPECT_EQ(*blocked, "The schedule file's folder \"" + folder.Utf8() + "\" cannot be locked: \"" + lockFile +
                            "\" cannot be opened: Is a directory.");

    // A named pipe would wait for a writer for ever.
    ASSERT_EQ(std::filesystem::remove(lockFile), true);
    ASSERT_EQ(::mkfifo(lockFile.c_str(), 0644), 0);
    const auto pipe = linux_backend::CreateSingleInstance()->LockDataFolder(folder.Utf8());
    ASSERT_TRUE(pipe);
    EXPECT_EQ(*pipe, "The schedule file's folder \"" + folder.Utf8() + "\" cannot be locked: \"" + lockFile +
                         "\" is not a regular file.");
}

// With no descriptor left the waiting request cannot be taken in: the guard
// stops listening for a while rather than waking the loop at once, says why
// once, and answers the request when descriptors are free again.
TEST(SingleInstanceLinux, RequestWaitingForADescriptorDoesNotSpinAndIsServedLater)
{
    App();
    const std::string name = UniqueName();
    const std::string guard = name + "-" + std::to_string(::geteuid());
    auto server = linux_backend::CreateSingleInstance();
    ASSERT_EQ(server->Claim(name).result, InstanceClaim::Result::Acquired);
    EXPECT_FALSE(server->Serve([](const std::string& request) { return "got " + request; }));
    const int listener = ListeningSocket(guard);
    ASSERT_GE(listener, 0);
    WakeCounter wakes(listener);

    const int client = AbstractSocket(guard, Holding::Connected);
    ASSERT_GE(client, 0);
    ASSERT_EQ(::send(client, "show", 4, MSG_NOSIGNAL), 4);
    ::shutdown(client, SHUT_WR);

    std::string answer;
    ::testing::internal::CaptureStderr();
    {
        DescriptorShortage shortage;
        quorvane::testing::RunEventsFor(300);
        EXPECT_GE(wakes.count, 1);
        EXPECT_LE(wakes.count, 2);
        // Listening resumes, the request still cannot be taken in.
        EXPECT_TRUE(quorvane::testing::RunEventsUntil([&] { return wakes.count >= 2; }, 5000));
    }
    const std::string told = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(told, "Quorvane cannot take in a request from another start for now (Too many open files); it tries "
                    "again every second.\n");

    const bool answered = quorvane::testing::RunEventsUntil(
        [&] {
            char buffer[64];
            const ssize_t n = ::recv(client, buffer, sizeof buffer, MSG_DONTWAIT);
            if (n > 0)
                answer.append(buffer, static_cast<std::size_t>(n));
            return n == 0;
        },
        5000);
    ::close(client);
    EXPECT_TRUE(answered);
    EXPECT_EQ(answer, "got show");
}
