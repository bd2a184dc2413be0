/*
 * Turns SIGTERM and SIGINT into a call in the GUI thread: the handler writes one byte into a
 * socket pair, and a notifier on the other end reads it and runs the callback.
 */
#include <QObject>
#include <QSocketNotifier>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

#include "ui/termination_signals.h"

namespace quorvane {
namespace {

// The self-pipe: the handler may only write a byte; the loop does the rest.
int signalPipe[2] = {-1, -1};

void OnSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(signalPipe[0], &byte, 1);
}

} // namespace

void InstallTerminationSignals(QObject* owner, std::function<void()> onTermination)
{
    // If the pair cannot be made, no handler is installed and both signals keep their earlier
    // action.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0)
        return;
    auto* notifier = new QSocketNotifier(signalPipe[1], QSocketNotifier::Read, owner);
    QObject::connect(notifier, &QSocketNotifier::activated, owner, [onTermination = std::move(onTermination)] {
        char byte = 0;
        // Reading the byte empties the socket, so the notifier does not fire again for the same
        // signal.
        [[maybe_unused]] const auto got = ::read(signalPipe[1], &byte, 1);
        onTermination();
    });
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART resumes system calls the signal interrupted instead of failing them with EINTR.
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
}

} // namespace quorvane
