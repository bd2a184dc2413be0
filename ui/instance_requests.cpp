#include "ui/instance_requests.h"

#include "platform/contract/single_instance.h"
#include "ui/Main.h"
#include "ui/clock_commands.h"
#include "ui/forms.h"

namespace quorvane {
namespace {

constexpr const char* kShown = "shown";
constexpr const char* kStarting = "starting";

} // namespace

std::string AnswerInstanceRequest(const std::string& request)
{
    if (request == kShowWindowRequest) {
        if (!FMain)
            return kStarting;
        // As a double click on the tray icon brings it back.
        FMain->TrayIcon1DblClick();
        return kShown;
    }
    if (IsClockCommandRequest(request)) {
        if (!FMain)
            return EncodeAnswer({1, {}, "Quorvane is starting; try again in a moment."});
        // A save that fails (a full disk, say) is told to the command that
        // asked for it, which would otherwise wait in vain for an answer.
        try {
            return EncodeAnswer(CarryOutClockCommand(ArgumentsOfRequest(request), FMain->Context()));
        } catch (const std::exception& e) {
            return EncodeAnswer({1, {}, e.what()});
        }
    }
    return "unknown request";
}

std::optional<std::string> ShowRunningInstance(SingleInstance& instance)
{
    std::string error;
    const auto answer = instance.Send(kShowWindowRequest, error);
    if (!answer)
        return error;
    if (*answer != kShown && *answer != kStarting)
        return "The running Quorvane gave an answer that is not understood.";
    return std::nullopt;
}

} // namespace quorvane
