#include <chrono>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "bus_monitor.h"
#include "core/power_actions.h"
#include "event_wait.h"
#include "platform/linux/dbus_link.h"
#include "platform/linux/linux_backends.h"
#include "platform/linux/logind_power_control.h"
#include "platform/linux/logind_sleep_watch.h"
#include "private_bus.h"
#include "support/fake_power.h"

namespace quorvane {
namespace {

using testing::BusKind;
using testing::PrivateBuses;
using Lines = std::vector<std::string>;

const QString kLogind = QStringLiteral("org.freedesktop.login1");
const QString kManagerPath = QStringLiteral("/org/freedesktop/login1");
const QString kManager = QStringLiteral("org.freedesktop.login1.Manager");
const QString kSessionPath = QStringLiteral("/org/freedesktop/login1/session/c1");
const QString kSession = QStringLiteral("org.freedesktop.login1.Session");
const QString kScreenSaver = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kScreenSaverPath = QStringLiteral("/org/freedesktop/ScreenSaver");
const QString kLockerLocks = QStringLiteral("self.UpdateProperties('', {'LockedHint': dbus.Boolean(True)})");

// logind (the dbusmock template, plus a session of ours) on a system bus of
// the test's own, and a screen saver service on its own session bus.
class LogindPowerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        buses_ = new PrivateBuses;
        if (!buses_->Error().empty())
            return;
        if (!buses_->StartMock(BusKind::System, {"--template", "logind"}, kLogind) ||
            !buses_->StartMock(BusKind::Session,
                               {kScreenSaver.toStdString(), kScreenSaverPath.toStdString(), kScreenSaver.toStdString()},
                               kScreenSaver))
            return;
        buses_->Call(BusKind::System, kLogind, kManagerPath, QStringLiteral("org.freedesktop.DBus.Mock"),
                     QStringLiteral("AddSession"),
                     {QStringLiteral("c1"), QStringLiteral("seat0"), 1000u, QStringLiteral("user"), true});
        buses_->AddMethod(BusKind::Session, kScreenSaver, kScreenSaverPath, "", "Lock", "", "", "");
    }
    static void TearDownTestSuite()
    {
        delete buses_;
        buses_ = nullptr;
    }

    void SetUp() override
    {
        ASSERT_TRUE(buses_->Error().empty()) << buses_->Error();
        std::string why;
        ASSERT_TRUE(testing::BusAddressesArePrivate(why)) << why;
        SetAnswer("CanPowerOff", "yes");
        SetAnswer("CanHibernate", "yes");
        SetSessionLookup("ret = dbus.ObjectPath('/org/freedesktop/login1/session/c1')");
        // A desktop whose locker listens to logind and says it locked.
        buses_->SetProperty(BusKind::System, kLogind, kSessionPath, kSession, "LockedHint", false);
        buses_->AddMethod(BusKind::System, kLogind, kSessionPath, kSession, "Lock", "", "", kLockerLocks);
        buses_->AddMethod(BusKind::System, kLogind, kSessionPath, kSession, "Terminate", "", "", "");
        for (const char* method : {"PowerOff", "Reboot", "Hibernate"})
            buses_->AddMethod(BusKind::System, kLogind, kManagerPath, kManager, method, "b", "", "");
        buses_->ClearCalls(BusKind::System, kLogind, kManagerPath);
        buses_->ClearCalls(BusKind::System, kLogind, kSessionPath);
        buses_->ClearCalls(BusKind::Session, kScreenSaver, kScreenSaverPath);
        power_ = linux_backend::CreateLogindPowerControl({.lockCheckMs = 50});
    }

    static void SetAnswer(const char* method, const std::string& answer)
    {
        buses_->AddMethod(BusKind::System, kLogind, kManagerPath, kManager, method, "", "s",
                          QString::fromStdString("ret = '" + answer + "'"));
    }
    static void SetSessionLookup(const QString& code)
    {
        buses_->AddMethod(BusKind::System, kLogind, kManagerPath, kManager, "GetSessionByPID", "u", "o", code);
    }

    // Starts an operation and runs the event loop until its outcome came,
    // checking that it comes exactly once.
    PowerOutcome Outcome(const std::function<void(PowerOutcomeHandler)>& start)
    {
        auto outcomes = std::make_shared<std::vector<PowerOutcome>>();
        start([outcomes](const PowerOutcome& outcome) { outcomes->push_back(outcome); });
        EXPECT_TRUE(testing::RunEventsUntil([&] { return !outcomes->empty(); })) << "no outcome";
        testing::RunEventsFor(100);
        EXPECT_EQ(outcomes->size(), 1u);
        return outcomes->empty() ? PowerOutcome::Refused("no outcome") : outcomes->front();
    }
    PowerOutcome Outcome(const char* operation)
    {
        return Outcome([&](PowerOutcomeHandler handler) { ExecuteOperation(operation, *power_, std::move(handler)); });
    }
    // A lock while the screen saver fails with `error`, which it then stops doing.
    PowerOutcome LockWithoutScreenSaver(const char* error)
    {
        buses_->AddMethod(BusKind::Session, kScreenSaver, kScreenSaverPath, "", "Lock", "", "",
                          QString("raise dbus.exceptions.DBusException('no', name='%1')").arg(error));
        const PowerOutcome lock = Outcome("Lock");
        buses_->AddMethod(BusKind::Session, kScreenSaver, kScreenSaverPath, "", "Lock", "", "", "");
        return lock;
    }
    void FailWith(const char* method, const QString& object, const QString& interface, const char* error,
                  const char* message = "no")
    {
        buses_->AddMethod(BusKind::System, kLogind, object, interface, method, object == kManagerPath ? "b" : "", "",
                          QString("raise dbus.exceptions.DBusException('%1', name='%2')").arg(message, error));
    }

    Lines ManagerCalls() { return buses_->Calls(BusKind::System, kLogind, kManagerPath); }
    Lines SessionCalls() { return buses_->Calls(BusKind::System, kLogind, kSessionPath); }
    Lines ScreenSaverCalls() { return buses_->Calls(BusKind::Session, kScreenSaver, kScreenSaverPath); }

    static inline PrivateBuses* buses_ = nullptr;
    std::unique_ptr<PowerControl> power_;
};

// The PID 0: the caller, as logind sees it.
const std::string kLookup = "GetSessionByPID 0";

TEST_F(LogindPowerTest, EachOperationMakesExactlyItsCallAndReportsItDone)
{
    struct Case {
        const char* operation;
        Lines manager, session;
    };
    // logind's own argument "interactive" is true: it may ask the user.
    const Case cases[] = {
        {"Shutdown", {"CanPowerOff", "PowerOff true"}, {}},
        {"Restart", {"Reboot true"}, {}},
        {"Log off", {kLookup}, {"Terminate"}},
        {"Lock", {kLookup}, {"Lock"}},
        {"Hibernate", {"CanHibernate", "Hibernate true"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.operation);
        const PowerOutcome outcome = Outcome(c.operation);
        EXPECT_TRUE(outcome.done) << outcome.reason;
        EXPECT_EQ(ManagerCalls(), c.manager);
        EXPECT_EQ(SessionCalls(), c.session);
        EXPECT_EQ(ScreenSaverCalls(), Lines{});
        buses_->ClearCalls(BusKind::System, kLogind, kManagerPath);
        buses_->ClearCalls(BusKind::System, kLogind, kSessionPath);
    }
    // The privilege is logind's to grant; enabling it calls nothing.
    EnableShutdownPrivilege(*power_);
    EXPECT_EQ(ManagerCalls(), Lines{});
}

TEST_F(LogindPowerTest, OperationsAllowThePasswordDialogOfTheSystem)
{
    testing::BusMonitor monitor(*buses_, BusKind::System,
                                {"PowerOff", "Reboot", "Hibernate", "Terminate", "Lock", "CanPowerOff"});
    ASSERT_TRUE(monitor.Error().empty()) << monitor.Error();
    for (const char* operation : {"Shutdown", "Restart", "Hibernate", "Log off", "Lock"})
        EXPECT_TRUE(Outcome(operation).done) << operation;

    const auto seen = monitor.Seen(6);
    Lines members;
    for (const auto& message : seen) {
        members.push_back(message.member);
        // The question before an operation never waits for the user.
        const bool interactive = message.member != "CanPowerOff";
        EXPECT_EQ((message.flags & testing::SeenMessage::kAllowInteractiveAuthorization) != 0, interactive)
            << message.member;
    }
    EXPECT_EQ(members, (Lines{"CanPowerOff", "PowerOff", "Reboot", "Hibernate", "Terminate", "Lock"}));
}

TEST_F(LogindPowerTest, OnlyYesAndChallengeAllowHibernateAndShutdown)
{
    struct Case {
        const char* answer;
        bool allowed;
    };
    for (const Case c : {Case{"yes", true}, Case{"challenge", true}, Case{"no", false}, Case{"na", false}}) {
        SCOPED_TRACE(c.answer);
        SetAnswer("CanHibernate", c.answer);
        SetAnswer("CanPowerOff", c.answer);
        buses_->ClearCalls(BusKind::System, kLogind, kManagerPath);

        EXPECT_EQ(Outcome("Hibernate").done, c.allowed);
        EXPECT_EQ(Outcome("shutdown").done, c.allowed);
        const Lines expected = c.allowed ? Lines{"CanHibernate", "Hibernate true", "CanPowerOff", "PowerOff true"}
                                         : Lines{"CanHibernate", "CanPowerOff"};
        EXPECT_EQ(ManagerCalls(), expected);

        testing::FakeMessageBoxes boxes;
        EXPECT_EQ(CheckHibernateAvailable("Hibernate", *power_, boxes), c.allowed);
        ASSERT_EQ(boxes.shown.size(), c.allowed ? 0u : 1u);
        if (!c.allowed) {
            EXPECT_EQ(boxes.shown[0].title, "Sorry");
            EXPECT_EQ(boxes.shown[0].icon, MessageIcon::Error);
        }
    }
}

TEST_F(LogindPowerTest, RefusalsComeBackWithTheirReasonInPlainWords)
{
    struct Case {
        const char* error;
        const char* message;
        const char* reason;
    };
    const Case cases[] = {
        {"org.freedesktop.DBus.Error.InteractiveAuthorizationRequired", "Interactive authentication required.",
         "the system asks for an administrator's permission"},
        {"org.freedesktop.DBus.Error.AccessDenied", "Access denied", "the system refused it (access denied)"},
        {"org.freedesktop.login1.BlockedByInhibitorLock", "Operation inhibited by \"backup\"",
         "another program is blocking it (Operation inhibited by \"backup\")"},
        {"org.freedesktop.DBus.Error.AccessDenied", "Operation inhibited by \"backup\" (PID 812), reason is \"copy\".",
         "another program is blocking it (Operation inhibited by \"backup\" (PID 812), reason is \"copy\".)"},
        {"org.freedesktop.login1.OperationInProgress", "A shutdown or sleep operation is in progress",
         "another shutdown or sleep is already under way"},
        {"org.example.Unforeseen", "The disk is on fire", "the system refused it (The disk is on fire)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        FailWith("Reboot", kManagerPath, kManager, c.error, c.message);
        const PowerOutcome outcome = Outcome("Restart");
        EXPECT_FALSE(outcome.done);
        EXPECT_EQ(outcome.reason, c.reason);
    }

    // No logind to ask whether shutting down is allowed: that is the reason.
    buses_->AddMethod(BusKind::System, kLogind, kManagerPath, kManager, "CanPowerOff", "", "s",
                      "raise dbus.exceptions.DBusException('gone', name='org.freedesktop.DBus.Error.ServiceUnknown')");
    EXPECT_EQ(Outcome("Shutdown").reason, "the system's power service (logind) is not available");
    SetAnswer("CanPowerOff", "no");
    EXPECT_EQ(Outcome("Shutdown").reason, "shutting down is not allowed on this computer");

    FailWith("Terminate", kSessionPath, kSession, "org.freedesktop.DBus.Error.AccessDenied");
    EXPECT_EQ(Outcome("Log off").reason, "the system refused it (access denied)");

    // Neither logind nor the screen saver can lock: logind's reason.
    FailWith("Lock", kSessionPath, kSession, "org.freedesktop.DBus.Error.AccessDenied");
    const PowerOutcome lock = LockWithoutScreenSaver("org.freedesktop.DBus.Error.ServiceUnknown");
    EXPECT_FALSE(lock.done);
    EXPECT_EQ(lock.reason, "the system refused it (access denied)");
}

// logind's Lock only passes the request on: where no locker took it, the
// screen saver is asked too, and without one the lock is told as failed.
TEST_F(LogindPowerTest, LockThatNoLockerTookIsToldUnlessTheScreenSaverLocks)
{
    buses_->AddMethod(BusKind::System, kLogind, kSessionPath, kSession, "Lock", "", "", "");
    EXPECT_TRUE(Outcome("Lock").done);
    EXPECT_EQ(SessionCalls(), Lines{"Lock"});
    EXPECT_EQ(ScreenSaverCalls(), Lines{"Lock"});

    const PowerOutcome lock = LockWithoutScreenSaver("org.freedesktop.DBus.Error.ServiceUnknown");
    EXPECT_FALSE(lock.done);
    EXPECT_EQ(lock.reason, "no screen locker answered");
}

TEST_F(LogindPowerTest, LockFallsBackToTheScreenSaverWhenLogindCannotLock)
{
    const QString fail = "raise dbus.exceptions.DBusException('no', name='org.freedesktop.login1.NoSuchSession')";
    // Our process in no session at all (the lookup of "auto" fails too in
    // the mock), then a session that refuses to lock.
    SetSessionLookup(fail);
    EXPECT_TRUE(Outcome("Lock").done);
    EXPECT_EQ(ManagerCalls(), Lines{kLookup});
    EXPECT_EQ(ScreenSaverCalls(), Lines{"Lock"});

    SetSessionLookup("ret = dbus.ObjectPath('/org/freedesktop/login1/session/c1')");
    buses_->AddMethod(BusKind::System, kLogind, kSessionPath, kSession, "Lock", "", "", fail);
    buses_->ClearCalls(BusKind::Session, kScreenSaver, kScreenSaverPath);
    EXPECT_TRUE(Outcome("Lock").done);
    EXPECT_EQ(SessionCalls(), Lines{"Lock"});
    EXPECT_EQ(ScreenSaverCalls(), Lines{"Lock"});
}

// A logind that hangs on finding the session leaves a lock the time to
// reach the screen saver, well before the operation's own half minute.
TEST_F(LogindPowerTest, LockReachesTheScreenSaverWhenLogindHangsOnTheSession)
{
    SetSessionLookup("time.sleep(7)\nret = dbus.ObjectPath('/org/freedesktop/login1/session/c1')");
    const PowerOutcome lock = Outcome("Lock"); // waits at most 15 seconds
    EXPECT_TRUE(lock.done) << lock.reason;
    EXPECT_EQ(ScreenSaverCalls(), Lines{"Lock"});
    testing::RunEventsFor(2500); // the mock answers the lookup late
}

// logind's Lock only passes the request on: one that hangs leaves the
// screen saver time to lock, and a log off whose session was never found
// is not told as one that may still happen.
TEST_F(LogindPowerTest, AHungSessionLockFallsBackInTimeAndAHungLookupSendsNothing)
{
    power_ = linux_backend::CreateLogindPowerControl(
        {.operationMs = 2500, .lockCheckMs = 50, .sessionMs = 300, .screenSaverMs = 3000});
    buses_->AddMethod(BusKind::System, kLogind, kSessionPath, kSession, "Lock", "", "", "time.sleep(3)");
    buses_->AddMethod(BusKind::Session, kScreenSaver, kScreenSaverPath, "", "Lock", "", "", "time.sleep(0.5)");
    const PowerOutcome lock = Outcome("Lock");
    EXPECT_TRUE(lock.done) << lock.reason;
    EXPECT_EQ(ScreenSaverCalls(), Lines{"Lock"});
    buses_->AddMethod(BusKind::Session, kScreenSaver, kScreenSaverPath, "", "Lock", "", "", "");
    testing::RunEventsFor(3000); // the mock answers the lock late

    SetSessionLookup("time.sleep(2)\nret = dbus.ObjectPath('/org/freedesktop/login1/session/c1')");
    const PowerOutcome logOff = Outcome("Log off");
    EXPECT_FALSE(logOff.done);
    EXPECT_EQ(logOff.reason, "the system's power service (logind) did not answer");
    testing::RunEventsFor(2000);
    EXPECT_EQ(SessionCalls(), Lines{"Lock"}) << "no Terminate";
}

// A logind that is slow to answer neither holds up the caller nor makes a
// later operation be skipped.
TEST_F(LogindPowerTest, ASlowLogindNeverHoldsUpNorSkipsAnOperation)
{
    power_ = linux_backend::CreateLogindPowerControl({.questionMs = 1000, .operationMs = 1500});

    // A Reboot that hangs: the call returns before any outcome, which is
    // "no answer" once the operation's time is up.
    buses_->AddMethod(BusKind::System, kLogind, kManagerPath, kManager, "Reboot", "b", "", "time.sleep(3)");
    PowerOutcome outcome = Outcome([&](PowerOutcomeHandler handler) { power_->Restart(std::move(handler)); });
    EXPECT_FALSE(outcome.done);
    EXPECT_EQ(outcome.reason, "the system did not answer in time; it may still happen");
    testing::RunEventsFor(2000); // the late reply changes nothing

    // A question that takes longer than its limit: the operation is tried,
    // and its outcome tells.
    buses_->AddMethod(BusKind::System, kLogind, kManagerPath, kManager, "CanHibernate", "", "s",
                      "time.sleep(3)\nret = 'yes'");
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(power_->HibernateAllowed());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2500));
    testing::RunEventsFor(2500);

    // Within the next 30 seconds logind is asked again as usual.
    buses_->ClearCalls(BusKind::System, kLogind, kManagerPath);
    EXPECT_TRUE(Outcome("Shutdown").done);
    EXPECT_EQ(ManagerCalls(), (Lines{"CanPowerOff", "PowerOff true"}));
}

TEST_F(LogindPowerTest, AnOperationReturnsBeforeLogindAnswers)
{
    buses_->AddMethod(BusKind::System, kLogind, kManagerPath, kManager, "PowerOff", "b", "", "time.sleep(1)");
    int outcomes = 0;
    power_->Shutdown([&](const PowerOutcome&) { ++outcomes; });
    EXPECT_EQ(outcomes, 0);
    EXPECT_TRUE(testing::RunEventsUntil([&] { return outcomes > 0; }));
    EXPECT_EQ(outcomes, 1);
}

TEST_F(LogindPowerTest, WakingFromSleepIsHeard)
{
    linux_backend::LogindSystemEvents events(std::make_shared<linux_backend::BusLink>(linux_backend::Bus::System));
    int resumed = 0;
    events.OnResume([&] { ++resumed; });
    ASSERT_TRUE(events.Listening());
    auto prepare = [&](bool sleeping) {
        buses_->Call(BusKind::System, kLogind, kManagerPath, QStringLiteral("org.freedesktop.DBus.Mock"),
                     QStringLiteral("EmitSignal"),
                     {kManager, QStringLiteral("PrepareForSleep"), QStringLiteral("b"), QVariantList{sleeping}});
    };
    prepare(true);
    testing::RunEventsFor(300);
    EXPECT_EQ(resumed, 0) << "going to sleep is not waking";
    prepare(false);
    EXPECT_TRUE(testing::RunEventsUntil([&] { return resumed > 0; }));
    testing::RunEventsFor(100);
    EXPECT_EQ(resumed, 1);
}

} // namespace
} // namespace quorvane
