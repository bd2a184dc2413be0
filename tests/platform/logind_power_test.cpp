#include <chrono>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "core/power_actions.h"
#include "platform/linux/linux_backends.h"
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
        buses_->AddMethod(BusKind::System, kLogind, kSessionPath, kSession, "Lock", "", "", "");
        buses_->ClearCalls(BusKind::System, kLogind, kManagerPath);
        buses_->ClearCalls(BusKind::System, kLogind, kSessionPath);
        buses_->ClearCalls(BusKind::Session, kScreenSaver, kScreenSaverPath);
        power_ = linux_backend::CreatePowerControl();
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

    Lines ManagerCalls() { return buses_->Calls(BusKind::System, kLogind, kManagerPath); }
    Lines SessionCalls() { return buses_->Calls(BusKind::System, kLogind, kSessionPath); }
    Lines ScreenSaverCalls() { return buses_->Calls(BusKind::Session, kScreenSaver, kScreenSaverPath); }

    static inline PrivateBuses* buses_ = nullptr;
    std::unique_ptr<PowerControl> power_;
};

const std::string kLookup = "GetSessionByPID " + std::to_string(getpid());

TEST_F(LogindPowerTest, EachOperationMakesExactlyItsCall)
{
    struct Case {
        const char* operation;
        Lines manager, session;
    };
    const Case cases[] = {
        {"Shutdown", {"CanPowerOff", "PowerOff false"}, {}},
        {"Restart", {"Reboot false"}, {}},
        {"Log off", {kLookup}, {"Terminate"}},
        {"Lock", {kLookup}, {"Lock"}},
        {"Hibernate", {"CanHibernate", "Hibernate false"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.operation);
        ExecuteOperation(c.operation, *power_);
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

        ExecuteOperation("Hibernate", *power_);
        ExecuteOperation("shutdown", *power_);
        const Lines expected = c.allowed ? Lines{"CanHibernate", "Hibernate false", "CanPowerOff", "PowerOff false"}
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

TEST_F(LogindPowerTest, LockFallsBackToTheScreenSaverWhenLogindCannotLock)
{
    const QString fail = "raise dbus.exceptions.DBusException('no', name='org.freedesktop.login1.NoSuchSession')";
    // Our process in no session at all (the lookup of "auto" fails too in
    // the mock), then a session that refuses to lock.
    SetSessionLookup(fail);
    power_->Lock({});
    EXPECT_EQ(ManagerCalls(), Lines{kLookup});
    EXPECT_EQ(ScreenSaverCalls(), Lines{"Lock"});

    SetSessionLookup("ret = dbus.ObjectPath('/org/freedesktop/login1/session/c1')");
    buses_->AddMethod(BusKind::System, kLogind, kSessionPath, kSession, "Lock", "", "", fail);
    buses_->ClearCalls(BusKind::Session, kScreenSaver, kScreenSaverPath);
    power_->Lock({});
    EXPECT_EQ(SessionCalls(), Lines{"Lock"});
    EXPECT_EQ(ScreenSaverCalls(), Lines{"Lock"});
}

TEST_F(LogindPowerTest, AServiceThatDoesNotAnswerCostsOnlyTheShortTimeout)
{
    buses_->AddMethod(BusKind::System, kLogind, kManagerPath, kManager, "CanHibernate", "", "s",
                      "time.sleep(4)\nret = 'yes'");
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(power_->HibernateAllowed());
    // The library's own default would wait 25 seconds.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(3500));
    // Once a service has let a call time out, the next ticks do not wait
    // for it again.
    EXPECT_FALSE(power_->ShutdownAllowed());
    power_->Shutdown({});
    EXPECT_EQ(ManagerCalls(), Lines{"CanHibernate"});
}

} // namespace
} // namespace quorvane
