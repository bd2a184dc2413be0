#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace quorvane {

struct InstanceClaim {
    enum class Result { Acquired, AlreadyRunning, Failed };
    Result result = Result::Failed;
    std::uint32_t errorCode = 0; // the system's error number when Failed
    std::string reason;          // when Failed: what failed, in words; empty where only the number is told
};

// The per-user marker of a running instance, held until the process ends,
// and the channel through which later starts of the same user speak to it.
class SingleInstance {
public:
    using RequestHandler = std::function<std::string(const std::string& request)>;

    virtual ~SingleInstance() = default;
    virtual InstanceClaim Claim(const std::string& name) = 0;

    // After Acquired: each request of a later start of the same user is
    // answered by handler, on the thread that runs the event loop. Requests
    // wait until this is called. None when requests are served; otherwise
    // why no later start can reach this one, in words with the system's
    // reason. The marker stays taken either way.
    [[nodiscard]] virtual std::optional<std::string> Serve(RequestHandler handler) = 0;

    // Whether an instance of this user holds the marker of this name now;
    // the marker is not taken, so a program starting meanwhile gets it.
    virtual bool Held(const std::string& name) = 0;

    // After AlreadyRunning: the running instance's answer to request, or
    // none with the reason in words when it cannot be reached.
    virtual std::optional<std::string> Send(const std::string& request, std::string& error) = 0;

    // Locks the schedule file's folder for this process until it ends, so
    // that no two processes ever write one schedule file. The reason in
    // words when it cannot be locked.
    virtual std::optional<std::string> LockDataFolder(const std::string& folder) = 0;
};

// The request that asks the running instance to bring its window to the front.
inline constexpr const char* kShowWindowRequest = "show";

} // namespace quorvane
