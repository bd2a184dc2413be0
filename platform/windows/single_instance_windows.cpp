#include <memory>
#include <optional>
#include <string>

#include "platform/windows/instance_server.h"
#include "platform/windows/pipe_io.h"
#include "platform/windows/user_identity.h"
#include "platform/windows/wide_text.h"
#include "platform/windows/windows_backends.h"

namespace quorvane::windows_backend {
namespace {

constexpr const char* kFolderLockName = "Quorvane.lock";
// How long a start waits for a guard that is being taken or let go.
constexpr int kSettleAttempts = 40;
constexpr DWORD kSettleStepMs = 50;

// The system's words, without their full stop, to go inside a sentence.
std::string Words(DWORD error)
{
    std::string words = SystemErrorText(error);
    if (!words.empty() && words.back() == '.')
        words.pop_back();
    return words;
}

std::optional<DWORD> SessionOfProcess()
{
    DWORD session = 0;
    if (!ProcessIdToSessionId(GetCurrentProcessId(), &session))
        return std::nullopt;
    return session;
}

// The marker is a named mutex and the channel a named pipe, both named for
// the user and the session and both open to that user (and the system)
// alone. Nobody waits on the mutex: its existence is the marker, and
// Windows closes both when the process ends, however it ends. The owner of
// each is checked, so that a program of another user that took a name first
// is neither believed nor spoken to.
class PipeSingleInstance : public SingleInstance {
public:
    ~PipeSingleInstance() override
    {
        // The folder first: whoever takes the guard next locks it at once.
        if (folderLock_ != INVALID_HANDLE_VALUE)
            CloseHandle(folderLock_);
        server_.reset();
        if (listening_ != INVALID_HANDLE_VALUE)
            CloseHandle(listening_);
        if (mutex_)
            CloseHandle(mutex_);
    }

    InstanceClaim Claim(const std::string& name) override
    {
        std::string error;
        if (!Identify(name, error))
            return Failure(error);
        OwnerOnlySecurity security(*user_);
        if (!security.Get())
            return Failure("Quorvane cannot make its instance guard: " + Words(security.Error()) + ".");

        const std::string shown = "\"" + Narrow(names_.mutex) + "\"";
        HANDLE mutex = CreateMutexExW(security.Get(), names_.mutex.c_str(), 0, SYNCHRONIZE | READ_CONTROL);
        const DWORD created = GetLastError();
        if (!mutex) {
            if (created == ERROR_ACCESS_DENIED)
                return Failure(HeldByAnotherUser(shown));
            return {InstanceClaim::Result::Failed, created, {}};
        }
        if (created == ERROR_ALREADY_EXISTS) {
            const bool ours = OwnedBy(mutex, *user_);
            CloseHandle(mutex);
            return ours ? InstanceClaim{InstanceClaim::Result::AlreadyRunning, 0, {}}
                        : Failure(HeldByAnotherUser(shown));
        }
        if (mutex_)
            CloseHandle(mutex_);
        mutex_ = mutex;

        // The channel's first instance; an instance that is just ending may
        // still hold the name for a moment.
        DWORD pipeError = ERROR_SUCCESS;
        for (int attempt = 0; attempt < kSettleAttempts; ++attempt) {
            listening_ = CreateChannelInstance(names_.pipe, security.Get(), true);
            if (listening_ != INVALID_HANDLE_VALUE)
                return {InstanceClaim::Result::Acquired, 0, {}};
            pipeError = GetLastError();
            if (pipeError != ERROR_ACCESS_DENIED)
                break;
            Sleep(kSettleStepMs);
        }
        // The marker is taken all the same, so a later start still finds
        // this one; Serve tells that it cannot be reached. A name held by
        // another program's pipe is refused as taken, or as busy when that
        // pipe allows no further instance.
        if (pipeError == ERROR_ACCESS_DENIED || pipeError == ERROR_PIPE_BUSY)
            channelFailure_ = "Quorvane's instance channel " + ShownPipe() + " is held by another program.";
        else
            channelFailure_ =
                "Quorvane cannot open its instance channel " + ShownPipe() + ": " + Words(pipeError) + ".";
        return {InstanceClaim::Result::Acquired, 0, {}};
    }

    bool Held(const std::string& name) override
    {
        std::string error;
        if (!Identify(name, error))
            return false;
        const HANDLE mutex = OpenMutexW(SYNCHRONIZE | READ_CONTROL, FALSE, names_.mutex.c_str());
        if (!mutex)
            return false;
        const bool ours = OwnedBy(mutex, *user_);
        CloseHandle(mutex);
        return ours;
    }

    std::optional<std::string> Serve(RequestHandler handler) override
    {
        if (server_)
            return std::nullopt;
        if (channelFailure_)
            return channelFailure_;
        if (listening_ == INVALID_HANDLE_VALUE)
            return "Quorvane holds no instance guard that a second start could reach.";
        const HANDLE listening = listening_;
        listening_ = INVALID_HANDLE_VALUE;
        server_ = std::make_unique<InstanceServer>(names_.pipe, listening, *user_, std::move(handler));
        if (server_->Running())
            return std::nullopt;
        const DWORD error = server_->StartError();
        server_.reset();
        channelFailure_ = "Quorvane cannot serve its instance channel " + ShownPipe() + ": " +
                          (error != ERROR_SUCCESS ? Words(error) : std::string("the system gave no reason")) + ".";
        return channelFailure_;
    }

    std::optional<std::string> Send(const std::string& request, std::string& error) override
    {
        if (!user_) {
            error = "Quorvane has not looked for a running instance to reach.";
            return std::nullopt;
        }
        if (request.size() > kPipeMessageLimit) {
            error = "The request for the running Quorvane is too large.";
            return std::nullopt;
        }
        const ULONGLONG deadline = DeadlineIn(kPipeAnswerTimeoutMs);
        const HANDLE pipe = Connect(deadline, error);
        if (pipe == INVALID_HANDLE_VALUE)
            return std::nullopt;
        if (!OwnedBy(pipe, *user_)) {
            CloseHandle(pipe);
            error = "The program that answers as Quorvane belongs to another user.";
            return std::nullopt;
        }
        // This start is the one the user just made, so it may hand the
        // right to come to the front on to the running instance.
        ULONG server = 0;
        if (GetNamedPipeServerProcessId(pipe, &server))
            AllowSetForegroundWindow(server);

        std::optional<std::string> answer;
        {
            PipeIo io(pipe, nullptr);
            const PipeIo::Result sent = io.WriteMessage(request, deadline);
            if (!sent) {
                error = "Quorvane is running but does not take the request: " + Words(IoError(sent)) + ".";
            } else {
                std::string received;
                const PipeIo::Result got = io.ReadMessage(received, deadline);
                if (got)
                    answer = std::move(received);
                else if (got.outcome == PipeIo::Outcome::TimedOut)
                    error = "Quorvane is running but did not answer within " +
                            std::to_string(kPipeAnswerTimeoutMs / 1000) + " seconds.";
                else if (got.outcome == PipeIo::Outcome::TooLarge)
                    error = "Quorvane is running but its answer was lost: it is larger than " +
                            std::to_string(kPipeMessageLimit) + " bytes.";
                else
                    error = "Quorvane is running but its answer was lost: " + Words(got.error) + ".";
            }
        }
        CloseHandle(pipe);
        return answer;
    }

    std::optional<std::string> LockDataFolder(const std::string& folder) override
    {
        // Opened by no one else while held: a second opener, of any user,
        // fails with a sharing violation until this process ends. Reading
        // is all that is asked, so a lock file left by another user of a
        // shared folder can be held too; a link in its place is not followed.
        const bool separated = !folder.empty() && (folder.back() == '\\' || folder.back() == '/');
        const std::wstring path = Widen(folder + (separated ? "" : "\\") + kFolderLockName);
        const HANDLE lock = CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_ALWAYS,
                                        FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        if (lock == INVALID_HANDLE_VALUE) {
            const DWORD error = GetLastError();
            if (error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION)
                return "Another Quorvane is already using the schedule file in \"" + folder + "\".";
            return "The schedule file's folder \"" + folder + "\" cannot be locked: " + Words(error) + ".";
        }
        if (folderLock_ != INVALID_HANDLE_VALUE)
            CloseHandle(folderLock_);
        folderLock_ = lock;
        return std::nullopt;
    }

private:
    std::string ShownPipe() const { return "\"" + Narrow(names_.pipe) + "\""; }

    static InstanceClaim Failure(std::string reason) { return {InstanceClaim::Result::Failed, 0, std::move(reason)}; }

    static std::string HeldByAnotherUser(const std::string& shown)
    {
        return "Quorvane's instance guard " + shown +
               " is held by a program of another user; Quorvane runs without it.";
    }

    static DWORD IoError(const PipeIo::Result& result)
    {
        return result.outcome == PipeIo::Outcome::TimedOut ? ERROR_SEM_TIMEOUT
               : result.error != ERROR_SUCCESS             ? result.error
                                                           : ERROR_BROKEN_PIPE;
    }

    bool Identify(const std::string& name, std::string& error)
    {
        DWORD failure = ERROR_SUCCESS;
        user_ = UserSid::OfProcess(failure);
        if (!user_) {
            error = "Quorvane cannot tell which user runs it: " + Words(failure) + ".";
            return false;
        }
        names_ = InstanceNamesOf(name, *user_);
        if (names_.pipe.empty()) {
            error = "Quorvane cannot tell which session it runs in: " + Words(GetLastError()) + ".";
            return false;
        }
        return true;
    }

    // A connection to the running instance: waits while every instance of
    // the pipe is busy, and for a moment while the pipe is not there yet.
    HANDLE Connect(ULONGLONG deadline, std::string& error) const
    {
        for (int attempt = 0;; ++attempt) {
            // Identification only: the running instance may learn who asks,
            // never act as this user.
            const HANDLE pipe =
                CreateFileW(names_.pipe.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                            FILE_FLAG_OVERLAPPED | SECURITY_SQOS_PRESENT | SECURITY_IDENTIFICATION, nullptr);
            if (pipe != INVALID_HANDLE_VALUE)
                return pipe;
            const DWORD failure = GetLastError();
            const ULONGLONG now = GetTickCount64();
            if (failure == ERROR_PIPE_BUSY && now < deadline) {
                WaitNamedPipeW(names_.pipe.c_str(), static_cast<DWORD>(deadline - now));
                continue;
            }
            if (failure == ERROR_FILE_NOT_FOUND && attempt < kSettleAttempts / 2 && now < deadline) {
                Sleep(kSettleStepMs);
                continue;
            }
            error = failure == ERROR_PIPE_BUSY ? "Quorvane is running but did not answer within " +
                                                     std::to_string(kPipeAnswerTimeoutMs / 1000) + " seconds."
                                               : "Quorvane is running but cannot be reached: " + Words(failure) + ".";
            return INVALID_HANDLE_VALUE;
        }
    }

    std::optional<UserSid> user_;
    InstanceObjectNames names_;
    HANDLE mutex_ = nullptr;
    HANDLE listening_ = INVALID_HANDLE_VALUE;
    std::optional<std::string> channelFailure_; // why later starts cannot reach this one
    HANDLE folderLock_ = INVALID_HANDLE_VALUE;
    std::unique_ptr<InstanceServer> server_;
};

} // namespace

InstanceObjectNames InstanceNamesOf(const std::string& name, const UserSid& user)
{
    const auto session = SessionOfProcess();
    const std::wstring sid = user.Text();
    if (!session || sid.empty())
        return {};
    const std::wstring base = Widen(name) + L"-" + sid;
    return {L"Local\\" + base, L"\\\\.\\pipe\\" + base + L"-" + std::to_wstring(*session)};
}

std::unique_ptr<SingleInstance> CreateSingleInstance() { return std::make_unique<PipeSingleInstance>(); }

} // namespace quorvane::windows_backend
