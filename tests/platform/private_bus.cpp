/*
 * Runs a test's own system and session dbus-daemon, each from a generated config in a temporary
 * folder, and starts python3-dbusmock services on them. ChildProcess spawns and reaps each daemon
 * and mock, and a pipe carries each daemon's printed address back. The PrivateBuses constructor
 * points this process's bus addresses at the new daemons, and its destructor points them at a dead
 * address. Control opens one named Qt connection per bus, which Call, Calls, ClearCalls, AddMethod
 * and SetProperty use to drive the mocks. A global gtest environment sets dead addresses before
 * any test runs.
 */
#include "private_bus.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QThread>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// posix_spawn below passes this to each child, so a mock started after the constructor's setenv
// inherits the private bus addresses.
extern char** environ;

namespace quorvane::testing {
namespace {

// dbusmock serves its control methods (GetCalls, ClearCalls, AddMethod) on this interface.
const QString kMockInterface = QStringLiteral("org.freedesktop.DBus.Mock");

// Renders one logged call argument as text. A variant is unwrapped recursively, an object path
// becomes its path, and a bool becomes "true" or "false". For example, a QDBusVariant holding a
// bool true gives "true".
std::string ArgumentText(const QVariant& value)
{
    if (value.canConvert<QDBusVariant>())
        return ArgumentText(qvariant_cast<QDBusVariant>(value).variant());
    if (value.userType() == qMetaTypeId<QDBusObjectPath>())
        return qvariant_cast<QDBusObjectPath>(value).path().toStdString();
    if (value.userType() == QMetaType::Bool)
        return value.toBool() ? "true" : "false";
    return value.toString().toStdString();
}

// Every daemon and mock started here; a test process that is killed by a
// signal it cannot catch leaves them to exit with their bus.
std::string MakeFolder()
{
    // mkdtemp rewrites the trailing XXXXXX in place, which needs the writable buffer of
    // pattern.data(). On failure it returns an empty path, and the constructor treats that as an
    // error.
    std::string pattern = (std::filesystem::temp_directory_path() / "quorvane-bus-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        return {};
    return pattern;
}

} // namespace

bool ChildProcess::Start(const std::vector<std::string>& argv, int* outputFd)
{
    // The char pointers point into the caller's strings, which outlive the spawn. The trailing
    // nullptr is the terminator that the exec argument array requires.
    std::vector<char*> args;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    int pipeFds[2] = {-1, -1};
    if (outputFd) {
        if (pipe(pipeFds) != 0)
            return false;
        // The child sees the pipe's write end as its stdout. Both original descriptors are then
        // closed in the child, so the only copy it holds is fd 1.
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
        posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
    } else {
        // dbusmock logs every call there; the tests read the logs over the bus.
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    }
    // This is posix_spawn, not posix_spawnp, so args[0] must be a full path; no PATH search is
    // done.
    const int result = posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (outputFd) {
        // The parent drops its write end, so a reader of the read end sees end-of-file once the
        // child closes its stdout.
        close(pipeFds[1]);
        *outputFd = pipeFds[0];
    }
    // On a failed spawn pid_ goes back to -1, so Stop and Wait do nothing, and the pipe's read end
    // is closed.
    if (result != 0) {
        pid_ = -1;
        if (outputFd)
            close(pipeFds[0]);
        return false;
    }
    return true;
}

void ChildProcess::Stop()
{
    // pid_ <= 0 means there is no running child. This makes Stop safe to call repeatedly, for
    // example from the destructor after an explicit Stop.
    if (pid_ <= 0)
        return;
    kill(pid_, SIGTERM);
    int status = 0;
    // waitpid reaps the child so it does not linger as a zombie. The loop retries only when a
    // signal interrupts the wait; any other error ends it.
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
}

void ChildProcess::Wait()
{
    if (pid_ <= 0)
        return;
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
}

bool BusAddressesArePrivate(std::string& why)
{
    // Both variables are checked in turn, and the first one that fails fills why and stops the
    // loop.
    for (const char* variable : {"DBUS_SYSTEM_BUS_ADDRESS", "DBUS_SESSION_BUS_ADDRESS"}) {
        const char* value = std::getenv(variable);
        if (!value || !*value) {
            why = std::string(variable) + " is not set; the library would find the real bus";
            return false;
        }
        const std::string address = value;
        // These substrings match the usual socket paths of the machine's buses. For example,
        // "unix:path=/run/user/1000/bus" contains "/run/user/" and is refused.
        if (address.find("/run/dbus/system_bus_socket") != std::string::npos ||
            address.find("/var/run/dbus") != std::string::npos || address.find("/run/user/") != std::string::npos) {
            why = std::string(variable) + " names a real bus: " + address;
            return false;
        }
    }
    return true;
}

std::string PrivateBuses::DeadAddress()
{
    // This is a socket path in the temp folder that nothing in this code listens on, so a client
    // using it fails to connect.
    return "unix:path=" + (std::filesystem::temp_directory_path() / "quorvane-no-bus-here").string();
}

PrivateBuses::PrivateBuses()
{
    folder_ = MakeFolder();
    if (folder_.empty()) {
        error_ = "cannot make a temporary folder";
        return;
    }
    // StartDaemon has already set error_ on failure. Because of the short-circuit, the session
    // daemon is not started when the system one fails.
    if (!StartDaemon("system", systemAddress_) || !StartDaemon("session", sessionAddress_))
        return;
    // Overwrite is 1, so any client created from now on uses the private buses instead of whatever
    // the environment held.
    setenv("DBUS_SYSTEM_BUS_ADDRESS", systemAddress_.c_str(), 1);
    setenv("DBUS_SESSION_BUS_ADDRESS", sessionAddress_.c_str(), 1);
    std::string why;
    // The addresses are checked again after setenv. A failure here leaves the buses running but
    // sets error_, which tests read through Error().
    if (!BusAddressesArePrivate(why))
        error_ = "refusing to run: " + why;
}

PrivateBuses::~PrivateBuses()
{
    // The named control connections are dropped while their daemons still run.
    for (auto& name : controlName_)
        if (!name.isEmpty())
            QDBusConnection::disconnectFromBus(name);
    // Each ChildProcess destructor sends SIGTERM to its mock and reaps it, so the mocks end before
    // the daemons they are connected to.
    mocks_.clear();
    sessionDaemon_.Stop();
    systemDaemon_.Stop();
    // After teardown the addresses lead nowhere, so later code in this process can reach neither
    // the stopped daemons nor the real buses.
    setenv("DBUS_SYSTEM_BUS_ADDRESS", DeadAddress().c_str(), 1);
    setenv("DBUS_SESSION_BUS_ADDRESS", DeadAddress().c_str(), 1);
    if (!folder_.empty())
        std::filesystem::remove_all(folder_);
}

bool PrivateBuses::StartDaemon(const char* name, std::string& address)
{
    const auto config = folder_ / (std::string(name) + ".conf");
    // No service folders but the test's own, empty until a test writes a
    // service there: nothing real can be started on these buses.
    const auto services = folder_ / (std::string(name) + "-services");
    std::filesystem::create_directories(services);
    // Both daemons run the session bus type, listening on a socket named after the bus inside
    // folder_ with EXTERNAL authentication. The policy lets any client send, eavesdrop and own any
    // name.
    std::ofstream(config) << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                             " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                             "<busconfig><type>session</type>\n"
                             "<listen>unix:path="
                          << (folder_ / name).string() << "</listen>\n<auth>EXTERNAL</auth>\n<servicedir>"
                          << services.string()
                          << "</servicedir>\n"
                             "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                             "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy>\n</busconfig>\n";
    auto& daemon = std::string(name) == "system" ? systemDaemon_ : sessionDaemon_;
    int fd = -1;
    // --print-address=1 makes the daemon write its address to fd 1, which is the pipe set up in
    // Start.
    if (!daemon.Start({"/usr/bin/dbus-daemon", "--nofork", "--nopidfile", "--config-file=" + config.string(),
                       "--print-address=1"},
                      &fd)) {
        error_ = "cannot start /usr/bin/dbus-daemon (package dbus)";
        return false;
    }
    std::string line;
    char c = 0;
    // Reads one byte at a time up to the first newline, blocking until the daemon prints.
    // End-of-file also stops the loop, with whatever has been read so far.
    while (read(fd, &c, 1) == 1 && c != '\n')
        line += c;
    close(fd);
    // An empty line means the daemon closed its output without printing an address, for example
    // because it exited.
    if (line.empty()) {
        error_ = std::string("the ") + name + " dbus-daemon printed no address";
        return false;
    }
    address = line;
    return true;
}

bool PrivateBuses::StartMock(BusKind bus, const std::vector<std::string>& arguments, const QString& busName)
{
    std::vector<std::string> argv{"/usr/bin/python3", "-m", "dbusmock"};
    // --system or --session selects the bus, and the spawned mock reaches it through the inherited
    // address variable.
    argv.push_back(bus == BusKind::System ? "--system" : "--session");
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    auto child = std::make_unique<ChildProcess>();
    if (!child->Start(argv)) {
        error_ = "cannot start /usr/bin/python3 -m dbusmock";
        return false;
    }
    // The child is kept before the wait below, so the destructor stops it even when it never takes
    // the name.
    mocks_.push_back(std::move(child));
    auto control = Control(bus);
    // Polls up to 200 times 50 ms, which is about 10 seconds, for the name to appear on the bus.
    for (int i = 0; i < 200; ++i) {
        if (control.interface()->isServiceRegistered(busName)) {
            // dbusmock takes its name before it loads its template; it
            // answers only once its loop runs, with the template loaded.
            QDBusMessage ping = QDBusMessage::createMethodCall(
                busName, QStringLiteral("/"), QStringLiteral("org.freedesktop.DBus.Peer"), QStringLiteral("Ping"));
            // The Ping reply is not inspected; the blocking call only waits, for up to 10 seconds,
            // until the mock's loop answers.
            control.call(ping, QDBus::Block, 10000);
            return true;
        }
        QThread::msleep(50);
    }
    error_ = "dbusmock did not take " + busName.toStdString() + " (is python3-dbusmock installed?)";
    return false;
}

QDBusConnection PrivateBuses::Control(BusKind bus)
{
    // Slot 0 holds the system bus connection and slot 1 the session bus connection.
    const int index = bus == BusKind::System ? 0 : 1;
    if (controlName_[index].isEmpty()) {
        // The counter is shared by every PrivateBuses instance in the process, so a new instance
        // never reuses a connection name from an earlier one.
        static std::atomic<int> counter{0};
        controlName_[index] = QStringLiteral("test-control-%1").arg(++counter);
        QDBusConnection::connectToBus(QString::fromStdString(bus == BusKind::System ? systemAddress_ : sessionAddress_),
                                      controlName_[index]);
    }
    // Looks up the connection registered under that name by connectToBus above.
    return QDBusConnection(controlName_[index]);
}

void PrivateBuses::AddSessionService(const QString& busName, const std::string& exec)
{
    // Writes NAME.service into the session service folder named in the daemon's config, with Exec
    // giving the program to run.
    std::ofstream(folder_ / "session-services" / (busName.toStdString() + ".service"))
        << "[D-BUS Service]\nName=" << busName.toStdString() << "\nExec=" << exec << "\n";
    // ReloadConfig makes the daemon read its service folders again, so the new service can be
    // activated.
    Call(BusKind::Session, QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
         QStringLiteral("org.freedesktop.DBus"), QStringLiteral("ReloadConfig"));
}

QDBusMessage PrivateBuses::Call(BusKind bus, const QString& service, const QString& path, const QString& interface,
                                const QString& method, const QVariantList& args)
{
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
    message.setArguments(args);
    // A blocking call with a 10 second timeout. An error reply or a timeout becomes a non-fatal
    // test failure, and the reply is still returned.
    QDBusMessage reply = Control(bus).call(message, QDBus::Block, 10000);
    EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage)
        << method.toStdString() << " on " << path.toStdString() << ": " << reply.errorMessage().toStdString();
    return reply;
}

std::vector<std::string> PrivateBuses::Calls(BusKind bus, const QString& service, const QString& path)
{
    QDBusMessage reply = Call(bus, service, path, kMockInterface, QStringLiteral("GetCalls"));
    std::vector<std::string> lines;
    // A failed GetCalls leaves no arguments, which yields an empty log.
    if (reply.arguments().isEmpty())
        return lines;
    const QDBusArgument calls = qvariant_cast<QDBusArgument>(reply.arguments().constFirst());
    calls.beginArray();
    while (!calls.atEnd()) {
        qulonglong timestamp = 0;
        QString method;
        QVariantList args;
        // Each log entry is a (timestamp, method, args) structure. The timestamp is read only to
        // reach the fields after it; for example, a call Suspend(true) becomes the line "Suspend
        // true".
        calls.beginStructure();
        calls >> timestamp >> method >> args;
        calls.endStructure();
        std::string line = method.toStdString();
        for (const auto& arg : args)
            line += " " + ArgumentText(arg);
        lines.push_back(line);
    }
    calls.endArray();
    return lines;
}

void PrivateBuses::ClearCalls(BusKind bus, const QString& service, const QString& path)
{
    Call(bus, service, path, kMockInterface, QStringLiteral("ClearCalls"));
}

void PrivateBuses::AddMethod(BusKind bus, const QString& service, const QString& path, const QString& interface,
                             const QString& name, const QString& inSignature, const QString& outSignature,
                             const QString& code)
{
    // The arguments, in dbusmock's order, are the interface, method name, input and output
    // signatures, and the Python body of the method.
    Call(bus, service, path, kMockInterface, QStringLiteral("AddMethod"),
         {interface, name, inSignature, outSignature, code});
}

void PrivateBuses::SetProperty(BusKind bus, const QString& service, const QString& path, const QString& interface,
                               const QString& name, const QVariant& value)
{
    // Properties.Set takes its value as a variant, so the value is wrapped in QDBusVariant.
    Call(bus, service, path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"),
         {interface, name, QVariant::fromValue(QDBusVariant(value))});
}

// Whatever a test in this executable does, the addresses never name the
// machine's buses: until a test starts buses of its own, they lead nowhere.
class NoRealBusEnvironment : public ::testing::Environment {
public:
    // Runs once before the first test, so even tests that never build PrivateBuses cannot reach a
    // real bus.
    void SetUp() override
    {
        setenv("DBUS_SYSTEM_BUS_ADDRESS", PrivateBuses::DeadAddress().c_str(), 1);
        setenv("DBUS_SESSION_BUS_ADDRESS", PrivateBuses::DeadAddress().c_str(), 1);
    }
};

// Registration happens during static initialisation, and gtest takes ownership of the environment
// object.
[[maybe_unused]] ::testing::Environment* const kNoRealBus =
    ::testing::AddGlobalTestEnvironment(new NoRealBusEnvironment);

} // namespace quorvane::testing
