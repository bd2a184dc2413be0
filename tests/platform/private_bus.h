#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QString>
#include <QVariant>
#include <filesystem>
#include <memory>
#include <string>
#include <sys/types.h>
#include <unistd.h>
#include <vector>

// Message buses of the test's own, with python3-dbusmock services on them.
// Nothing here may reach the machine's real system or session bus.
namespace quorvane::testing {

// A child process, ended with SIGTERM when the object goes.
class ChildProcess {
public:
    ChildProcess() = default;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess() { Stop(); }
    // With outputFd, the child's standard output is the write end of a pipe
    // whose read end is returned there.
    bool Start(const std::vector<std::string>& argv, int* outputFd = nullptr);
    void Stop();
    // Waits for the child to end by itself.
    void Wait();

private:
    pid_t pid_ = -1;
};

// True when both bus addresses of the environment are set and neither can
// be the machine's own bus. Every test that touches D-Bus checks this.
bool BusAddressesArePrivate(std::string& why);

enum class BusKind { System, Session };

// A folder that surely does not exist (the root may hold anything).
inline std::filesystem::path MissingFolder()
{
    return std::filesystem::temp_directory_path() / ("quorvane-missing-" + std::to_string(::getpid())) / "none";
}

// A system and a session dbus-daemon in a temporary folder, with both bus
// addresses of this process pointed at them for as long as it lives.
class PrivateBuses {
public:
    PrivateBuses();
    ~PrivateBuses();
    // Empty when everything started; otherwise what failed.
    const std::string& Error() const { return error_; }

    // Starts /usr/bin/python3 -m dbusmock with the arguments given and waits
    // until it owns busName.
    bool StartMock(BusKind bus, const std::vector<std::string>& arguments, const QString& busName);

    // Makes busName a service that the session bus starts on demand by
    // running exec (a program of the test's choosing, such as /bin/false).
    void AddSessionService(const QString& busName, const std::string& exec);

    // The test's own connection, for driving the mocks.
    QDBusConnection Control(BusKind bus);
    // A call that must succeed; a failure is recorded as a test failure.
    QDBusMessage Call(BusKind bus, const QString& service, const QString& path, const QString& interface,
                      const QString& method, const QVariantList& args = {});

    // The mock object's call log since its last ClearCalls, one line per
    // call: the method name and its arguments, separated by blanks.
    std::vector<std::string> Calls(BusKind bus, const QString& service, const QString& path);
    void ClearCalls(BusKind bus, const QString& service, const QString& path);
    void AddMethod(BusKind bus, const QString& service, const QString& path, const QString& interface,
                   const QString& name, const QString& inSignature, const QString& outSignature, const QString& code);
    void SetProperty(BusKind bus, const QString& service, const QString& path, const QString& interface,
                     const QString& name, const QVariant& value);

    const std::string& Address(BusKind bus) const { return bus == BusKind::System ? systemAddress_ : sessionAddress_; }

    static std::string DeadAddress();

private:
    bool StartDaemon(const char* name, std::string& address);

    std::filesystem::path folder_;
    ChildProcess systemDaemon_, sessionDaemon_;
    std::vector<std::unique_ptr<ChildProcess>> mocks_;
    std::string systemAddress_, sessionAddress_, error_;
    QString controlName_[2];
};

} // namespace quorvane::testing
