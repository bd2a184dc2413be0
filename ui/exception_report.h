#pragma once

#include <string>

#include "platform/contract/message_boxes.h"

namespace quorvane {

// The executable's file name up to its first full stop, every character
// after the first lower-cased: the caption of the exception report.
std::string ApplicationTitle(const std::string& executablePath);

// The message with a full stop appended when its last character's code is
// above that of the full stop.
std::string ExceptionReportText(std::string message);

// The standard exception report: error icon, OK, the application title.
void ShowExceptionReport(MessageBoxes& boxes, const std::string& title, const std::string& message);

} // namespace quorvane
