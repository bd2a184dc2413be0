#include "core/power_actions.h"

#include "core/text_conversion.h"

namespace quorvane {

void ExecuteOperation(std::string name, PowerControl& power)
{
    const std::string keyword = LowerCase(std::move(name));
    // Five independent tests; the keywords differ, so at most one call.
    if (keyword == "hibernate" && power.HibernateAllowed())
        power.Hibernate();
    if (keyword == "shutdown" && power.ShutdownAllowed())
        power.Shutdown();
    if (keyword == "restart")
        power.Restart();
    if (keyword == "log off")
        power.LogOff();
    if (keyword == "lock")
        power.Lock();
}

void EnableShutdownPrivilege(PowerControl& power) { power.EnableShutdownPrivilege(); }

bool CheckHibernateAvailable(const std::string& operation, PowerControl& power, MessageBoxes& boxes)
{
    if (operation == "Hibernate" && !power.HibernateAllowed()) {
        boxes.Show("Unable to use hibernate! Please check if your OS supports this feature or is it enabled.",
                   "Sorry", MessageIcon::Error, MessageButtons::Ok);
        return false;
    }
    return true;
}

} // namespace quorvane
