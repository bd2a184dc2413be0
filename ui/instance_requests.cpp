/*
 * Carries requests between a later start of the program and the instance already running. The
 * running side answers through AnswerInstanceRequest. The later side claims the single-instance
 * guard, or puts its request to the holder, through ClaimOrPut. UndeliveredShowRequest then turns
 * the outcome into an error text. A null FMain is how the running side tells that it is still
 * starting, and the later side takes that answer as delivered.
 */
#include "ui/instance_requests.h"

#include <chrono>
#include <thread>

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
            // An exception from the command or its save becomes an answer that carries the
            // exception's message.
            return EncodeAnswer(CarryOutClockCommand(ArgumentsOfRequest(request), FMain->Context()));
        } catch (const std::exception& e) {
            return EncodeAnswer({1, {}, e.what()});
        }
    }
    return "unknown request";
}

InstanceContact ClaimOrPut(SingleInstance& first, const std::function<SingleInstance&()>& again,
                           const std::string& name, const std::string& request)
{
    SingleInstance* instance = &first;
    InstanceContact contact{instance->Claim(name), std::nullopt, {}};
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Example: a send refused after 10 ms with no reply waits 50 ms, takes a fresh instance from
    // again() and claims once more. A reply, a send that took 600 ms, or passing the 5-second
    // limit ends the loop.
    while (contact.claim.result == InstanceClaim::Result::AlreadyRunning) {
        const auto asked = std::chrono::steady_clock::now();
        contact.reply = instance->Send(request, contact.error);
        const auto now = std::chrono::steady_clock::now();
        if (contact.reply || now - asked > std::chrono::milliseconds(500) || now > giveUp)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        instance = &again();
        contact.claim = instance->Claim(name);
    }
    return contact;
}

std::optional<std::string> UndeliveredShowRequest(const InstanceContact& contact)
{
    if (!contact.reply)
        return contact.error;
    if (*contact.reply != kShown && *contact.reply != kStarting)
        return "The running Quorvane gave an answer that is not understood.";
    return std::nullopt;
}

} // namespace quorvane
