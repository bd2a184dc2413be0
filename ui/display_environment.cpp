#include "ui/display_environment.h"

#include <QtGlobal>

namespace quorvane {

const std::vector<std::pair<QByteArray, QByteArray>>& DisplayEnvironment::Settings()
{
    static const std::vector<std::pair<QByteArray, QByteArray>> settings{{"QT_XCB_NO_MITSHM", "1"}};
    return settings;
}

void DisplayEnvironment::Apply()
{
    for (const auto& [name, value] : Settings()) {
        if (qEnvironmentVariableIsSet(name.constData()))
            continue;
        qputenv(name.constData(), value);
        applied_.push_back(name);
    }
}

void DisplayEnvironment::Withdraw()
{
    for (const QByteArray& name : applied_)
        qunsetenv(name.constData());
    applied_.clear();
}

} // namespace quorvane
