#include "platform/simulated/simulated_machine.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/contract/app_error.h"

namespace quorvane {
namespace {

// A machine's folder that is missing is made; one that cannot be made is
// refused, by name, when the program checks its schedule folder.
std::filesystem::path MadeFolder(std::filesystem::path folder)
{
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    return folder;
}

std::string Trim(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

std::string EscapeLineFeeds(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    return out;
}

// Reads the next whitespace-separated integer as `>>` does, moving `at` past it.
bool ReadInteger(const char*& at, const char* end, int& value)
{
    while (at != end && (*at == ' ' || (*at >= '\t' && *at <= '\r')))
        ++at;
    if (at != end && *at == '+' && end - at > 1 && at[1] != '-')
        ++at;
    const auto [next, error] = std::from_chars(at, end, value);
    if (error != std::errc())
        return false;
    at = next;
    return true;
}

class SimulatedPower : public PowerControl {
public:
    explicit SimulatedPower(std::shared_ptr<SimulatedMachine> m) : m_(std::move(m)) {}
    bool HibernateAllowed() override { return m_->Flag("hibernate_allowed", true); }
    bool ShutdownAllowed() override { return m_->Flag("shutdown_allowed", true); }
    void Shutdown(PowerOutcomeHandler outcome) override { Call("shutdown", outcome); }
    void Restart(PowerOutcomeHandler outcome) override { Call("restart", outcome); }
    void LogOff(PowerOutcomeHandler outcome) override { Call("logoff", outcome); }
    void Lock(PowerOutcomeHandler outcome) override { Call("lock", outcome); }
    void Hibernate(PowerOutcomeHandler outcome) override { Call("hibernate", outcome); }
    void EnableShutdownPrivilege() override { m_->Log("enable-shutdown-privilege"); }

private:
    // A refused operation is logged as "refused <name>", never as the
    // operation itself, since it did not take place.
    void Call(const std::string& name, const PowerOutcomeHandler& outcome)
    {
        if (const auto reason = m_->Refusal(name)) {
            m_->Log("refused " + name);
            return Report(outcome, PowerOutcome::Refused(*reason));
        }
        m_->Log(name);
        Report(outcome, PowerOutcome::Done());
    }

    std::shared_ptr<SimulatedMachine> m_;
};

class SimulatedIdleTime : public IdleTimeSource {
public:
    explicit SimulatedIdleTime(std::shared_ptr<SimulatedMachine> m) : m_(std::move(m)) {}
    std::optional<std::int32_t> IdleMilliseconds() override
    {
        const auto text = m_->ReadInput("idle_ms");
        if (!text)
            return 0;
        try {
            return static_cast<std::int32_t>(std::stoll(*text));
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }

private:
    std::shared_ptr<SimulatedMachine> m_;
};

class SimulatedPowerStatus : public PowerStatusSource {
public:
    explicit SimulatedPowerStatus(std::shared_ptr<SimulatedMachine> m) : m_(std::move(m)) {}
    std::optional<PowerStatus> Read() override
    {
        const auto text = m_->ReadInput("power");
        if (!text)
            return std::nullopt;
        const char* at = text->data();
        const char* const end = at + text->size();
        int ac = 0, percent = 0;
        if (!ReadInteger(at, end, ac) || !ReadInteger(at, end, percent))
            return std::nullopt;
        // What the system could report: mains or not, a percentage, or 255
        // for not known. Anything else is no reading, not a wrapped figure.
        const auto known = [](int v, int most) { return (v >= 0 && v <= most) || v == PowerStatus::kUnknown; };
        if (!known(ac, 1) || !known(percent, 100))
            return std::nullopt;
        return PowerStatus{static_cast<std::uint8_t>(ac), static_cast<std::uint8_t>(percent)};
    }

private:
    std::shared_ptr<SimulatedMachine> m_;
};

class SimulatedMessageBoxes : public MessageBoxes {
public:
    explicit SimulatedMessageBoxes(std::shared_ptr<SimulatedMachine> m) : m_(std::move(m)) {}
    MessageResult Show(const std::string& text, const std::string& title, MessageIcon, MessageButtons buttons) override
    {
        m_->Log("message " + EscapeLineFeeds(title) + "|" + EscapeLineFeeds(text));
        if (buttons == MessageButtons::Ok)
            return MessageResult::Ok;
        return m_->ReadInput("answer").value_or("no") == "yes" ? MessageResult::Yes : MessageResult::No;
    }

private:
    std::shared_ptr<SimulatedMachine> m_;
};

class SimulatedAddressOpener : public AddressOpener {
public:
    explicit SimulatedAddressOpener(std::shared_ptr<SimulatedMachine> m) : m_(std::move(m)) {}
    void Open(const std::string& address) override { m_->Log("open " + address); }

private:
    std::shared_ptr<SimulatedMachine> m_;
};

// A trial writes no entry that would start the program for real at the
// next logon: the machine keeps the entry in its own folder and logs it.
class SimulatedStartAtLogon : public StartAtLogon {
public:
    explicit SimulatedStartAtLogon(std::shared_ptr<SimulatedMachine> m) : m_(std::move(m)) {}
    bool IsRegistered() override
    {
        std::error_code ec;
        return std::filesystem::exists(Entry(), ec);
    }
    void Register(const std::string& executablePath) override
    {
        std::ofstream entry(Entry(), std::ios::binary | std::ios::trunc);
        entry << '"' << executablePath << "\" /auto\n";
        entry.close();
        if (!entry)
            throw AppError("Failed to set data for 'Quorvane'");
        m_->Log("start-at-logon " + executablePath);
    }
    void Unregister() override
    {
        std::error_code ec;
        if (std::filesystem::remove(Entry(), ec))
            m_->Log("no-start-at-logon");
    }

private:
    std::filesystem::path Entry() const { return m_->Folder() / "start_at_logon"; }
    std::shared_ptr<SimulatedMachine> m_;
};

// The instance guard of a simulated machine is its own: each machine (each
// folder) admits one instance of its own, beside any real one of the user.
class ScopedSingleInstance : public SingleInstance {
public:
    ScopedSingleInstance(std::unique_ptr<SingleInstance> native, const std::filesystem::path& folder)
        : native_(std::move(native))
    {
        // FNV-1a of the folder's name: short, and the same in every process.
        std::uint64_t hash = 14695981039346656037ull;
        std::error_code ec;
        std::filesystem::path canonical = std::filesystem::weakly_canonical(folder, ec);
        if (ec)
            canonical = folder.lexically_normal();
        for (const char c : canonical.generic_u8string())
            hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
        static const char* digits = "0123456789abcdef";
        for (int shift = 60; shift >= 0; shift -= 4)
            scope_ += digits[(hash >> shift) & 0xF];
    }
    InstanceClaim Claim(const std::string& name) override { return native_->Claim(name + "-simulated-" + scope_); }
    bool Held(const std::string& name) override { return native_->Held(name + "-simulated-" + scope_); }
    std::optional<std::string> Serve(RequestHandler handler) override { return native_->Serve(std::move(handler)); }
    std::optional<std::string> Send(const std::string& request, std::string& error) override
    {
        return native_->Send(request, error);
    }
    std::optional<std::string> LockDataFolder(const std::string& folder) override
    {
        return native_->LockDataFolder(folder);
    }

private:
    std::unique_ptr<SingleInstance> native_;
    std::string scope_;
};

// The simulated machine never sleeps, so it never resumes.
class SimulatedSystemEvents : public SystemEvents {
public:
    void OnResume(std::function<void()>) override {}
};

} // namespace

SimulatedMachine::SimulatedMachine(std::filesystem::path folder)
    : folder_(MadeFolder(std::move(folder))), watch_(std::make_unique<InputWatch>(folder_))
{
    input_.rdbuf()->pubsetbuf(nullptr, 0);
}

SimulatedMachine::Input& SimulatedMachine::InputOf(const std::string& name) const
{
    for (Input& input : inputs_)
        if (input.name == name)
            return input;
    return inputs_.emplace_back(Input{name, folder_ / name, std::nullopt});
}

void SimulatedMachine::Log(const std::string& line) const
{
    std::ofstream out(folder_ / "calls.log", std::ios::app | std::ios::binary);
    out << line << '\n';
    out.flush();
    // A folder that cannot be written (the very refusal being told, say)
    // loses nothing: the line goes to standard error instead.
    if (!out) {
        std::fputs(("calls.log: " + line + "\n").c_str(), stderr);
        std::fflush(stderr);
    }
}

std::optional<std::string> SimulatedMachine::ReadInput(const std::string& name) const
{
    Input& input = InputOf(name);
    if (watch_->TakeChange(name))
        input.content = ReadFile(input.path);
    return input.content;
}

std::optional<std::string> SimulatedMachine::ReadFile(const std::filesystem::path& path) const
{
    input_.open(path, std::ios::binary);
    if (!input_.is_open()) {
        input_.clear();
        return std::nullopt;
    }
    std::string content;
    char buffer[256];
    while (input_.read(buffer, sizeof buffer) || input_.gcount() > 0)
        content.append(buffer, static_cast<std::size_t>(input_.gcount()));
    input_.close();
    input_.clear();
    return Trim(content);
}

// `fail` holds one operation per line, its name and optionally the reason
// given for refusing it: "restart the system asks for an administrator's
// permission".
std::optional<std::string> SimulatedMachine::Refusal(const std::string& operation) const
{
    const auto text = ReadInput("fail");
    if (!text)
        return std::nullopt;
    std::istringstream lines(*text);
    std::string line;
    while (std::getline(lines, line)) {
        line = Trim(line);
        const auto blank = line.find_first_of(" \t");
        if (line.substr(0, blank) != operation)
            continue;
        const std::string reason = blank == std::string::npos ? std::string() : Trim(line.substr(blank));
        return reason.empty() ? std::string("the simulated machine refuses it") : reason;
    }
    return std::nullopt;
}

bool SimulatedMachine::Flag(const std::string& name, bool fallback) const
{
    const auto text = ReadInput(name);
    if (!text)
        return fallback;
    return *text != "0";
}

namespace {

// A trial's clocks live in the simulated machine's folder, wherever the
// program is: beside the executable or in the user's data folder they would
// be the real program's, which a later real start would carry out.
class SimulatedDataFolder : public DataFolder {
public:
    SimulatedDataFolder(std::unique_ptr<DataFolder> native, const std::filesystem::path& machineFolder)
        : native_(std::move(native)), scheduleFolder_(FolderName(machineFolder))
    {
    }
    std::string ExecutablePath() override { return native_->ExecutablePath(); }
    std::string FolderOf(const std::string& path) override { return native_->FolderOf(path); }
    std::string ScheduleFolder(const std::string&) override { return scheduleFolder_; }

private:
    // Whole, in UTF-8 as the platform's paths are, without a trailing separator.
    static std::string FolderName(const std::filesystem::path& folder)
    {
        std::error_code error;
        const std::filesystem::path absolute = std::filesystem::absolute(folder, error);
        const std::u8string text = (error ? folder : absolute).lexically_normal().u8string();
        std::string name(text.begin(), text.end());
        while (name.size() > 1 && (name.back() == '/' || name.back() == '\\'))
            name.pop_back();
        return name;
    }

    std::unique_ptr<DataFolder> native_;
    const std::string scheduleFolder_;
};

} // namespace

void InstallSimulatedMachine(Platform& platform, std::shared_ptr<SimulatedMachine> machine)
{
    if (platform.dataFolder)
        platform.dataFolder = std::make_unique<SimulatedDataFolder>(std::move(platform.dataFolder), machine->Folder());
    platform.power = std::make_unique<SimulatedPower>(machine);
    platform.idleTime = std::make_unique<SimulatedIdleTime>(machine);
    platform.powerStatus = std::make_unique<SimulatedPowerStatus>(machine);
    platform.messageBoxes = std::make_unique<SimulatedMessageBoxes>(machine);
    platform.addressOpener = std::make_unique<SimulatedAddressOpener>(machine);
    platform.startAtLogon = std::make_unique<SimulatedStartAtLogon>(machine);
    platform.singleInstance =
        std::make_unique<ScopedSingleInstance>(std::move(platform.singleInstance), machine->Folder());
    platform.systemEvents = std::make_unique<SimulatedSystemEvents>();
    platform.simulated = true;
}

} // namespace quorvane
