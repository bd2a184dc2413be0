#pragma once

#include <string>

#include "platform/contract/message_boxes.h"
#include "platform/contract/power_control.h"

namespace quorvane {

// Carries out the operation named, compared without regard to letter case;
// any other name does nothing and reports nothing. Takes its own copy of the
// name, since the caller may remove the row that held it. `outcome` hears
// how the call ended, a refusal by the system's policy included.
void ExecuteOperation(std::string name, PowerControl& power, PowerOutcomeHandler outcome = {});

void EnableShutdownPrivilege(PowerControl& power);

// False, after telling the user, when the operation is exactly "Hibernate"
// and the system does not allow hibernation.
bool CheckHibernateAvailable(const std::string& operation, PowerControl& power, MessageBoxes& boxes);

} // namespace quorvane
