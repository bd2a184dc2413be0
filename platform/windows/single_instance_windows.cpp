#include "platform/windows/wide_text.h"
#include "platform/windows/windows_backends.h"

namespace quorvane::windows_backend {
namespace {

// A named mutex in the logon's own namespace. Nobody waits on it: its
// existence is the marker, and Windows closes the handle when the process ends.
class MutexSingleInstance : public SingleInstance {
public:
    ~MutexSingleInstance() override
    {
        if (mutex_)
            CloseHandle(mutex_);
    }

    InstanceClaim Claim(const std::string& name) override
    {
        SetLastError(ERROR_SUCCESS);
        HANDLE mutex = CreateMutexW(nullptr, FALSE, Widen(name).c_str());
        const DWORD error = GetLastError();
        if (!mutex)
            return {InstanceClaim::Result::Failed, error, {}};
        if (error == ERROR_ALREADY_EXISTS) {
            CloseHandle(mutex);
            return {InstanceClaim::Result::AlreadyRunning, 0, {}};
        }
        if (mutex_)
            CloseHandle(mutex_);
        mutex_ = mutex;
        return {InstanceClaim::Result::Acquired, 0, {}};
    }

    // The mutex is only a marker here: a second start neither notifies nor
    // brings forward the running instance, and the folder beside the
    // executable holds no lock file.
    void Serve(RequestHandler) override {}

    std::optional<std::string> Send(const std::string&, std::string& error) override
    {
        error = "The running Quorvane cannot be reached on this system.";
        return std::nullopt;
    }

    std::optional<std::string> LockDataFolder(const std::string&) override { return std::nullopt; }

private:
    HANDLE mutex_ = nullptr;
};

} // namespace

std::unique_ptr<SingleInstance> CreateSingleInstance() { return std::make_unique<MutexSingleInstance>(); }

} // namespace quorvane::windows_backend
