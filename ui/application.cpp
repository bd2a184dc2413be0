#include "ui/application.h"

#include <atomic>
#include <cstdio>
#include <exception>

#include "ui/exception_report.h"
#include "ui/termination_signals.h"

namespace quorvane {
namespace {

std::atomic<bool> terminationRequested{false};

} // namespace

QuorvaneApplication::QuorvaneApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    // Closing the main window only hides it; Exit ends the program.
    setQuitOnLastWindowClosed(false);
    // Lets the desktop match the windows to the installed menu entry.
    setDesktopFileName(QStringLiteral("net.ostrevant.Quorvane"));
    InstallTerminationSignals(this, [this] { OnTerminationSignal(); });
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

void QuorvaneApplication::OnTerminationSignal()
{
    terminationRequested = true;
    // exit(), unlike quit(), does not ask the windows, and it ends nested
    // loops too: the main window refuses to close, it only hides.
    exit(0);
}

} // namespace quorvane
