/*
 * Maps an operation keyword to its PowerControl call, asking the system's permission first for
 * hibernation and shutdown. On a refusal, the outcome handler hears the power service's own text
 * if Unanswered gives one, else a fixed reason.
 */
#include "core/power_actions.h"

#include "core/text_conversion.h"

namespace quorvane {

namespace {

// A missing power service is no rule of this computer's.
std::string NotAllowedReason(PowerControl& power, const char* otherwise)
{
    // A non-empty text from Unanswered is reported in place of the fixed reason.
    std::string why = power.Unanswered();
    return why.empty() ? otherwise : why;
}

} // namespace

void ExecuteOperation(std::string name, PowerControl& power, PowerOutcomeHandler outcome)
{
    const std::string keyword = LowerCase(std::move(name));
    // The keywords differ, so at most one call.
    if (keyword == "hibernate") {
        if (power.HibernateAllowed())
            power.Hibernate(std::move(outcome));
        else
            Report(outcome,
                   PowerOutcome::Refused(NotAllowedReason(power, "hibernation is not allowed on this computer")));
    } else if (keyword == "shutdown") {
        if (power.ShutdownAllowed())
            power.Shutdown(std::move(outcome));
        else
            Report(outcome,
                   PowerOutcome::Refused(NotAllowedReason(power, "shutting down is not allowed on this computer")));
    } else if (keyword == "restart") {
        // Restart, log off and lock ask no permission here; their outcome comes from PowerControl
        // itself.
        power.Restart(std::move(outcome));
    } else if (keyword == "log off") {
        power.LogOff(std::move(outcome));
    } else if (keyword == "lock") {
        power.Lock(std::move(outcome));
    }
}

void EnableShutdownPrivilege(PowerControl& power) { power.EnableShutdownPrivilege(); }

bool CheckHibernateAvailable(const std::string& operation, PowerControl& power, MessageBoxes& boxes)
{
    // The match is exact, so any other spelling returns true without asking the system.
    if (operation == "Hibernate" && !power.HibernateAllowed()) {
        boxes.Show("Unable to use hibernate! Please check if your OS supports this feature or is it enabled.", "Sorry",
                   MessageIcon::Error, MessageButtons::Ok);
        return false;
    }
    return true;
}

} // namespace quorvane
