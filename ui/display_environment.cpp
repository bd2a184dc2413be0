#include "ui/display_environment.h"

#include <QByteArray>
#include <QtGlobal>

namespace quorvane {

void DisplayEnvironment::Apply()
{
    if (applied_ || qEnvironmentVariableIsSet(kNoSharedMemory))
        return;
    qputenv(kNoSharedMemory, QByteArrayLiteral("1"));
    applied_ = true;
}

void DisplayEnvironment::Withdraw()
{
    if (applied_)
        qunsetenv(kNoSharedMemory);
    applied_ = false;
}

} // namespace quorvane
