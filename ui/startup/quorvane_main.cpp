#include <QApplication>
#include <QLabel>

#include "core/power_actions.h"
#include "platform/contract/platform.h"

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    auto platform = quorvane::CreatePlatform();
    quorvane::EnableShutdownPrivilege(*platform->power);
    QLabel window("Quorvane 1.5");
    window.setWindowTitle("Quorvane 1.5");
    window.resize(509, 179);
    window.show();
    return app.exec();
}
