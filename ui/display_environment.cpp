#include "ui/display_environment.h"

#include <QByteArray>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>

namespace quorvane {
namespace {

QtMessageHandler previousHandler = nullptr;

// Qt ends the program when it finds no display; what it says of a broken
// installation would mislead a user started outside a desktop.
void WhileConnecting(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type != QtFatalMsg) {
        previousHandler(type, context, message);
        return;
    }
    std::fputs(DisplayEnvironment::kNoDesktopText, stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
    std::_Exit(1);
}

} // namespace

void DisplayEnvironment::Apply()
{
    if (!watching_) {
        previousHandler = qInstallMessageHandler(WhileConnecting);
        watching_ = true;
    }
    if (applied_ || qEnvironmentVariableIsSet(kNoSharedMemory))
        return;
    qputenv(kNoSharedMemory, QByteArrayLiteral("1"));
    applied_ = true;
}

void DisplayEnvironment::Withdraw()
{
    if (watching_)
        qInstallMessageHandler(previousHandler);
    watching_ = false;
    if (applied_)
        qunsetenv(kNoSharedMemory);
    applied_ = false;
}

} // namespace quorvane
