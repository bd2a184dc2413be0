/*
 * Tests SimulatedMachine once it is installed into a Platform. Its backends read input files
 * ("idle_ms", "power", "hibernate_allowed", "fail", "answer") from one folder. Power calls, logon
 * entries, message boxes and opened addresses are appended as lines to "calls.log" instead of
 * acting on the system. The fixture builds a fresh machine on a new temporary folder for each test
 * and installs it into platform_. Its helpers change an input and then process Qt events so the
 * machine sees the change, and Log reads back what was recorded.
 */
#include "platform/simulated/simulated_machine.h"

#include <QCoreApplication>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

#include "core/power_actions.h"

namespace quorvane {
namespace {

class SimulatedMachineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp fills in the trailing XXXXXX in place and creates the folder, so the pattern
        // must be a writable array and each test gets an empty folder of its own.
        char pattern[] = "/tmp/quorvane-sim-XXXXXX";
        folder_ = mkdtemp(pattern);
        machine_ = std::make_shared<SimulatedMachine>(folder_);
        InstallSimulatedMachine(platform_, machine_);
    }
    // Removes the folder together with every input and log line the test left.
    void TearDown() override { std::filesystem::remove_all(folder_); }

    // The machine learns of a changed input through the event loop, as in
    // the running program.
    void Write(const std::string& name, const std::string& content)
    {
        std::ofstream(folder_ / name) << content;
        QCoreApplication::processEvents();
    }
    void Remove(const std::string& name)
    {
        std::filesystem::remove(folder_ / name);
        QCoreApplication::processEvents();
    }
    std::string Log()
    {
        // An empty result means no call was logged, as the Hibernate test expects after a
        // disallowed hibernate.
        std::ifstream in(folder_ / "calls.log");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    std::filesystem::path folder_;
    std::shared_ptr<SimulatedMachine> machine_;
    // Filled by InstallSimulatedMachine in SetUp; the tests reach the machine only through its
    // backends.
    Platform platform_;
};

// A trial's clocks live in the machine's folder wherever the program is:
// beside it or in the user's data folder they would be the real program's.
TEST_F(SimulatedMachineTest, ClocksStayInTheMachinesFolderWhereverTheProgramIs)
{
    // A data folder that acts like an installed program: an executable in /usr/bin gets a per-user
    // folder and any other folder is kept as it is. made counts calls to ScheduleFolder.
    struct NativeFolder : DataFolder {
        std::string ExecutablePath() override { return "/usr/bin/quorvane"; }
        std::string FolderOf(const std::string&) override { return "/usr/bin"; }
        std::string ScheduleFolder(const std::string& executableFolder) override
        {
            ++made;
            return executableFolder == "/usr/bin" ? "/home/u/.local/share/Ostrevant/Quorvane" : executableFolder;
        }
        int& made;
        explicit NativeFolder(int& m) : made(m) {}
    };
    Platform platform;
    int made = 0;
    platform.dataFolder = std::make_unique<NativeFolder>(made);
    // The path ends in "/./", yet the result is compared with the plain folder_ string, so the
    // machine drops those trailing parts.
    auto machine = std::make_shared<SimulatedMachine>(folder_ / "." / "");
    InstallSimulatedMachine(platform, machine);
    for (const char* executableFolder : {"/usr/bin", "/opt/trial"})
        EXPECT_EQ(platform.dataFolder->ScheduleFolder(executableFolder), folder_.string()) << executableFolder;
    // The installed folder never calls the original ScheduleFolder, while ExecutablePath below
    // still passes through to it.
    EXPECT_EQ(made, 0) << "the user's data folder is not made";
    EXPECT_EQ(platform.dataFolder->ExecutablePath(), "/usr/bin/quorvane");

    // Nor does a trial's logon entry start the program for real.
    EXPECT_FALSE(platform.startAtLogon->IsRegistered());
    platform.startAtLogon->Register("/usr/bin/quorvane");
    EXPECT_TRUE(platform.startAtLogon->IsRegistered());
    platform.startAtLogon->Unregister();
    // The second Unregister logs nothing, as the expected log holds "no-start-at-logon" only once.
    platform.startAtLogon->Unregister();
    EXPECT_FALSE(platform.startAtLogon->IsRegistered());
    EXPECT_EQ(Log(), "start-at-logon /usr/bin/quorvane\nno-start-at-logon\n");
}

TEST_F(SimulatedMachineTest, PowerCallsOnlyAppendToTheLog)
{
    // Each operation name maps to a lower-case log line; for example, "Log off" becomes "logoff".
    EnableShutdownPrivilege(*platform_.power);
    for (const char* op : {"Shutdown", "Restart", "Log off", "Lock", "Hibernate"})
        ExecuteOperation(op, *platform_.power);
    EXPECT_EQ(Log(), "enable-shutdown-privilege\nshutdown\nrestart\nlogoff\nlock\nhibernate\n");
}

TEST_F(SimulatedMachineTest, InputFilesAreReadAfreshWithDefaults)
{
    // With no input files the defaults are 0 ms idle, no power status, and hibernate allowed.
    EXPECT_EQ(platform_.idleTime->IdleMilliseconds(), 0);
    EXPECT_FALSE(platform_.powerStatus->Read().has_value());
    EXPECT_TRUE(platform_.power->HibernateAllowed());
    Write("idle_ms", "360000\n");
    Write("power", "0 15\n");
    Write("hibernate_allowed", "0");
    EXPECT_EQ(platform_.idleTime->IdleMilliseconds(), 360000);
    const auto status = platform_.powerStatus->Read();
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(status->acLineStatus, 0);
    EXPECT_EQ(status->batteryLifePercent, 15);
    EXPECT_FALSE(platform_.power->HibernateAllowed());
    // With hibernate_allowed set to "0", Hibernate logs nothing at all, not even a "refused" line.
    ExecuteOperation("Hibernate", *platform_.power);
    EXPECT_EQ(Log(), "");
}

// Scripts rewrite an input within one second, at the same size, or remove
// it; the very next question sees it.
TEST_F(SimulatedMachineTest, EveryChangeOfAnInputIsSeenAtTheNextQuestion)
{
    struct Step {
        const char* power; // nullptr: the file is removed
        std::optional<PowerStatus> expected;
    };
    // "power" holds an AC line value and a battery percent; signs, leading zeros and surrounding
    // whitespace are accepted. A missing or non-numeric field, AC value 2, and percents 101 and
    // 266 give no status, while 255 is accepted in both fields.
    const Step steps[] = {
        {"1 100\n", PowerStatus{1, 100}},
        {"0 015", PowerStatus{0, 15}},
        {"0 016", PowerStatus{0, 16}},
        {nullptr, std::nullopt},
        {"+0 +9", PowerStatus{0, 9}},
        {"0", std::nullopt},
        {"0 x", std::nullopt},
        {"\t1\n  7 ", PowerStatus{1, 7}},
        {"0 266", std::nullopt},
        {"0 101", std::nullopt},
        {"2 50", std::nullopt},
        {"255 255", PowerStatus{255, 255}},
    };
    for (const Step& step : steps) {
        if (step.power)
            Write("power", step.power);
        else
            Remove("power");
        const auto status = platform_.powerStatus->Read();
        ASSERT_EQ(status.has_value(), step.expected.has_value()) << (step.power ? step.power : "(removed)");
        if (status) {
            EXPECT_EQ(status->acLineStatus, step.expected->acLineStatus);
            EXPECT_EQ(status->batteryLifePercent, step.expected->batteryLifePercent);
        }
    }
    for (const char* idle : {"1000", "2000", "9"}) {
        Write("idle_ms", idle);
        EXPECT_EQ(platform_.idleTime->IdleMilliseconds(), std::stoi(idle));
    }
    Remove("idle_ms");
    // Removing the file brings back the default of 0.
    EXPECT_EQ(platform_.idleTime->IdleMilliseconds(), 0);
}

TEST_F(SimulatedMachineTest, OperationsNamedInFailAreRefusedWithTheirReason)
{
    // Each line names an operation, optionally followed by a reason. Restart is refused with the
    // given words, Lock is refused with a reason that is still not empty, and Log off is not
    // named, so it runs.
    Write("fail", "restart the system asks for an administrator's permission\nlock\n");
    std::vector<PowerOutcome> outcomes;
    for (const char* op : {"Restart", "Lock", "Log off"})
        ExecuteOperation(op, *platform_.power, [&](const PowerOutcome& o) { outcomes.push_back(o); });
    EXPECT_EQ(Log(), "refused restart\nrefused lock\nlogoff\n");
    ASSERT_EQ(outcomes.size(), 3u);
    EXPECT_FALSE(outcomes[0].done);
    EXPECT_EQ(outcomes[0].reason, "the system asks for an administrator's permission");
    EXPECT_FALSE(outcomes[1].done);
    EXPECT_FALSE(outcomes[1].reason.empty());
    EXPECT_TRUE(outcomes[2].done);
}

TEST_F(SimulatedMachineTest, MessageBoxesAreLoggedAndAnswered)
{
    auto& boxes = *platform_.messageBoxes;
    // An Ok box answers Ok; a YesNo box answers No until "answer" holds "yes".
    EXPECT_EQ(boxes.Show("Line one\nline two", "Title", MessageIcon::Warning, MessageButtons::Ok), MessageResult::Ok);
    EXPECT_EQ(boxes.Show("Sure?", "Delete", MessageIcon::Warning, MessageButtons::YesNo), MessageResult::No);
    Write("answer", "yes\n");
    EXPECT_EQ(boxes.Show("Sure?", "Delete", MessageIcon::Warning, MessageButtons::YesNo), MessageResult::Yes);
    platform_.addressOpener->Open("https://example.org/");
    // A newline inside a message is logged as a backslash and "n", which keeps each box on one
    // "title|text" line.
    EXPECT_EQ(Log(), "message Title|Line one\\nline two\nmessage Delete|Sure?\nmessage Delete|Sure?\n"
                     "open https://example.org/\n");
}

} // namespace
} // namespace quorvane
