#include "ui/exception_report.h"

#include <filesystem>

namespace quorvane {

std::string ApplicationTitle(const std::string& executablePath)
{
    std::string name = std::filesystem::path(executablePath).filename().string();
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
