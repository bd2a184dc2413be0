#include "ui/exception_report.h"

#include <filesystem>

#include "storage/schedule_file.h"

namespace quorvane {

std::string ApplicationTitle(const std::string& executablePath)
{
    // UTF-8 both ways: on Windows a path takes narrow text in the ANSI code
    // page, which garbles any name outside ASCII.
    std::string name = Utf8FromPath(PathFromUtf8(executablePath).filename());
    name = name.substr(0, name.find('.'));
    for (std::size_t i = 1; i < name.size(); ++i) {
        if (name[i] >= 'A' && name[i] <= 'Z')
            name[i] = static_cast<char>(name[i] - 'A' + 'a');
    }
    return name;
}

std::string ExceptionReportText(std::string message)
{
    if (!message.empty() && static_cast<unsigned char>(message.back()) > static_cast<unsigned char>('.'))
        message += '.';
    return message;
}

void ShowExceptionReport(MessageBoxes& boxes, const std::string& title, const std::string& message)
{
    boxes.Show(ExceptionReportText(message), title, MessageIcon::Error, MessageButtons::Ok);
}

} // namespace quorvane
