#include "ui/instance_requests.h"

#include "platform/contract/single_instance.h"
#include "ui/Main.h"
#include "ui/clock_commands.h"
#include "ui/forms.h"

namespace quorvane {

std::string AnswerInstanceRequest(const std::string& request)
{
    if (request == kShowWindowRequest) {
        if (!FMain)
            return "starting";
        // As a double click on the tray icon brings it back.
        FMain->TrayIcon1DblClick();
        return "shown";
    }
    if (IsClockCommandRequest(request)) {
        if (!FMain)
            return EncodeAnswer({1, {}, "Quorvane is starting; try again in a moment."});
        return EncodeAnswer(CarryOutClockCommand(ArgumentsOfRequest(request), FMain->Context()));
    }
    return "unknown request";
}

} // namespace quorvane
