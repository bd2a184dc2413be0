#include "ui/application.h"

#include <QSocketNotifier>
#include <atomic>
#include <cstdio>
#include <exception>

#include "ui/exception_report.h"

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace quorvane {
namespace {

std::atomic<bool> terminationRequested{false};

#ifdef Q_OS_UNIX
// The self-pipe: the handler may only write a byte; the loop does the rest.
int signalPipe[2] = {-1, -1};

void OnSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(signalPipe[0], &byte, 1);
}
#endif

} // namespace

QuorvaneApplication::QuorvaneApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    // Closing the main window only hides it; Exit ends the program.
    setQuitOnLastWindowClosed(false);
    InstallTerminationSignals();
}

QuorvaneApplication::~QuorvaneApplication() = default;

void QuorvaneApplication::SetExceptionReport(MessageBoxes* boxes, std::string title)
{
    boxes_ = boxes;
    title_ = std::move(title);
}

void QuorvaneApplication::ReportException(const std::string& message)
{
    if (boxes_)
        ShowExceptionReport(*boxes_, title_, message);
    else
        std::fprintf(stderr, "%s\n", ExceptionReportText(message).c_str());
}

bool QuorvaneApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        ReportException(e.what());
    } catch (...) {
        ReportException({});
    }
    return false;
}

bool QuorvaneApplication::TerminationRequested() { return terminationRequested.load(); }

void QuorvaneApplication::InstallTerminationSignals()
{
#ifdef Q_OS_UNIX
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0)
        return;
    signalNotifier_ = new QSocketNotifier(signalPipe[1], QSocketNotifier::Read, this);
    connect(signalNotifier_, &QSocketNotifier::activated, this, &QuorvaneApplication::OnTerminationSignal);
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
#endif
}

void QuorvaneApplication::OnTerminationSignal()
{
#ifdef Q_OS_UNIX
    char byte = 0;
    [[maybe_unused]] const auto got = ::read(signalPipe[1], &byte, 1);
#endif
    terminationRequested = true;
    // exit(), unlike quit(), does not ask the windows, and it ends nested
    // loops too: the main window refuses to close, it only hides.
    exit(0);
}

} // namespace quorvane
