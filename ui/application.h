#pragma once

#include <QApplication>
#include <string>

#include "platform/contract/message_boxes.h"

namespace quorvane {

// The application object. An exception that escapes an event handler gets
// the standard exception report and the message loop goes on. SIGTERM and
// SIGINT (the desktop sends SIGTERM at logout) end every loop with code 0.
class QuorvaneApplication : public QApplication {
    Q_OBJECT
public:
    QuorvaneApplication(int& argc, char** argv);
    ~QuorvaneApplication() override;

    // Where the exception report goes; until set, reports go to stderr.
    void SetExceptionReport(MessageBoxes* boxes, std::string title);
    void ReportException(const std::string& message);

    bool notify(QObject* receiver, QEvent* event) override;

    static bool TerminationRequested();

private:
    void OnTerminationSignal();

    MessageBoxes* boxes_ = nullptr;
    std::string title_;
};

} // namespace quorvane
