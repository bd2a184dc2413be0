#include "platform/contract/desktop_session.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <algorithm>
#include <fstream>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

namespace quorvane {
namespace {

bool XServerAnswers()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return false;
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const bool reached = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return reached;
}

// The compositor's socket, found as its clients find it.
bool WaylandCompositorAnswers()
{
    QByteArray name = qgetenv("WAYLAND_DISPLAY");
    if (name.isEmpty())
        name = "wayland-0";
    QByteArray path = name;
    if (!name.startsWith('/')) {
        const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
        if (runtime.isEmpty())
            return false;
        path = runtime + '/' + name;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (static_cast<std::size_t>(path.size()) >= sizeof address.sun_path)
        return false;
    std::copy(path.begin(), path.end(), address.sun_path);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const bool reached = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return reached;
}

} // namespace

bool DesktopReachable()
{
    // Qt tries the platforms named, in their order; without a name, a
    // Wayland compositor of the session, then the X server.
    const QString named = qEnvironmentVariable("QT_QPA_PLATFORM");
    if (named.isEmpty())
        return (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") && WaylandCompositorAnswers()) || XServerAnswers();
    for (const QString& platform : named.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString plugin = platform.section(QLatin1Char(':'), 0, 0).trimmed();
        if (plugin == QLatin1String("xcb")                ? XServerAnswers()
            : plugin.startsWith(QLatin1String("wayland")) ? WaylandCompositorAnswers()
                                                          : true) // offscreen and the like need no desktop
            return true;
    }
    return false;
}

bool StartedProgramEnded(std::int64_t processId)
{
    // A started program that ended stays a zombie until its new parent
    // takes its exit.
    std::ifstream stat("/proc/" + std::to_string(processId) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return true;
    const std::size_t close = line.rfind(')');
    const char state = close != std::string::npos && close + 2 < line.size() ? line[close + 2] : 'X';
    return state == 'Z' || state == 'X';
}

} // namespace quorvane
