/*
 * Tests FirstWorkingIdleTime, which holds idle readings in order of preference, answers from the
 * one it chose and searches again when that one fails, pausing between searches. Scripted readings
 * pin down the choice, the pause and the clamping of large values. DbusIdleTest then runs the real
 * Mutter, ScreenSaver and logind readings against mock services on private buses set up once for
 * the suite. Each test steers which reading answers by replacing method bodies or session
 * properties.
 */
#include <ctime>
#include <gtest/gtest.h>

#include "platform/linux/dbus_link.h"
#include "platform/linux/idle_time_linux.h"
#include "private_bus.h"

namespace quorvane {
namespace {

using linux_backend::FirstWorkingIdleTime;
using linux_backend::IdleReading;
using testing::BusKind;
using testing::PrivateBuses;
using Readings = std::vector<std::unique_ptr<IdleReading>>;

// An IdleReading that answers whatever the test last stored in *value and counts each Read in
// *reads; both pointers lead to the test's locals, which outlive it.
class ScriptedReading : public IdleReading {
public:
    ScriptedReading(std::string name, std::optional<std::int64_t>* value, int* reads)
        : name_(std::move(name)), value_(value), reads_(reads)
    {
    }
    std::string Name() const override { return name_; }
    std::optional<std::int64_t> Read() override
    {
        ++*reads_;
        return *value_;
    }

private:
    std::string name_;
    std::optional<std::int64_t>* value_;
    int* reads_;
};

TEST(FirstWorkingIdleTimeTest, KeepsItsChoiceWhileItWorksAndWaitsBeforeSearchingAgain)
{
    std::optional<std::int64_t> first, second = 5000;
    int firstReads = 0, secondReads = 0;
    Readings readings;
    readings.push_back(std::make_unique<ScriptedReading>("first", &first, &firstReads));
    readings.push_back(std::make_unique<ScriptedReading>("second", &second, &secondReads));
    // A pause of an hour, so once a search has found nothing, no further search comes within this
    // test.
    FirstWorkingIdleTime idle(std::move(readings), std::chrono::hours(1));

    EXPECT_EQ(idle.IdleMilliseconds(), 5000);
    EXPECT_EQ(idle.CurrentName(), "second");
    first = 10; // a better source appearing later does not displace it
    EXPECT_EQ(idle.IdleMilliseconds(), 5000);
    // Only the first search read "first"; once "second" had answered, later calls read the chosen
    // reading alone.
    EXPECT_EQ(firstReads, 1);

    // Spans beyond the contract's range are held at its ends.
    second = std::int64_t{1} << 40;
    // 2^40 ms is clamped to 2,147,483,647, the largest 32-bit signed value.
    EXPECT_EQ(idle.IdleMilliseconds(), 2147483647);

    first.reset();
    second.reset();
    EXPECT_EQ(idle.IdleMilliseconds(), std::nullopt);
    // With no reading working, no name is current.
    EXPECT_EQ(idle.CurrentName(), "");
    const int readsAfterSearch = firstReads + secondReads;
    second = 1;
    EXPECT_EQ(idle.IdleMilliseconds(), std::nullopt);
    // Within the pause no reading is asked, so "second" answering again goes unseen.
    EXPECT_EQ(firstReads + secondReads, readsAfterSearch);
}

// GNOME's monitor answering late once must not leave the coarse logind
// hint in its place for the rest of the run.
TEST(FirstWorkingIdleTimeTest, ASourceThatFailedOnceIsTakenBackWhenItAnswersAgain)
{
    std::optional<std::int64_t> first = 100, second = 5000;
    int firstReads = 0, secondReads = 0;
    Readings readings;
    readings.push_back(std::make_unique<ScriptedReading>("first", &first, &firstReads));
    readings.push_back(std::make_unique<ScriptedReading>("second", &second, &secondReads));
    // A pause of zero lets a search run again on the very next call.
    FirstWorkingIdleTime idle(std::move(readings), std::chrono::milliseconds(0));

    EXPECT_EQ(idle.IdleMilliseconds(), 100);
    first.reset(); // a reply that came too late
    EXPECT_EQ(idle.IdleMilliseconds(), 5000);
    EXPECT_EQ(idle.CurrentName(), "second");
    first = 300000;
    // "first", which had answered before, displaces "second" as soon as it answers again.
    EXPECT_EQ(idle.IdleMilliseconds(), 300000);
    EXPECT_EQ(idle.CurrentName(), "first");
}

// CLOCK_MONOTONIC in microseconds, the scale of logind's IdleSinceHintMonotonic, so a hint can be
// placed a set time in the past.
std::uint64_t MonotonicMicroseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

const QString kMutter = QStringLiteral("org.gnome.Mutter.IdleMonitor");
const QString kMutterPath = QStringLiteral("/org/gnome/Mutter/IdleMonitor/Core");
const QString kScreenSaver = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kScreenSaverPath = QStringLiteral("/org/freedesktop/ScreenSaver");
const QString kLogind = QStringLiteral("org.freedesktop.login1");
const QString kManagerPath = QStringLiteral("/org/freedesktop/login1");
const QString kSessionPath = QStringLiteral("/org/freedesktop/login1/session/c1");
const QString kSession = QStringLiteral("org.freedesktop.login1.Session");
// Python code given as a mock method's body, so that calls to the method fail with a D-Bus error.
const QString kFail =
    QStringLiteral("raise dbus.exceptions.DBusException('gone', name='org.freedesktop.DBus.Error.Failed')");

// GNOME's and KDE's idle services on a session bus of the test's own, and
// logind with one session on its own system bus. The services are mocks
// that answer as the desktops are documented to; no desktop runs here.
class DbusIdleTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Buses and mocks are started once for the whole suite; a failure to start any of them
        // stops setup before the logind session is added.
        buses_ = new PrivateBuses;
        if (!buses_->Error().empty() ||
            !buses_->StartMock(BusKind::Session,
                               {kMutter.toStdString(), kMutterPath.toStdString(), kMutter.toStdString()}, kMutter) ||
            !buses_->StartMock(BusKind::Session,
                               {kScreenSaver.toStdString(), kScreenSaverPath.toStdString(), kScreenSaver.toStdString()},
                               kScreenSaver) ||
            !buses_->StartMock(BusKind::System, {"--template", "logind"}, kLogind))
            return;
        buses_->Call(BusKind::System, kLogind, kManagerPath, QStringLiteral("org.freedesktop.DBus.Mock"),
                     QStringLiteral("AddSession"),
                     {QStringLiteral("c1"), QStringLiteral("seat0"), 1000u, QStringLiteral("user"), true});
        // GetSessionByPID answers c1's path for any pid, so the logind reading finds a session
        // without a real login.
        buses_->AddMethod(BusKind::System, kLogind, kManagerPath, "org.freedesktop.login1.Manager", "GetSessionByPID",
                          "u", "o", "ret = dbus.ObjectPath('/org/freedesktop/login1/session/c1')");
    }
    static void TearDownTestSuite()
    {
        delete buses_;
        buses_ = nullptr;
    }
    void SetUp() override
    {
        // Each test stops here if the buses failed or their addresses are not the suite's private
        // ones, so no desktop service outside the test is asked.
        ASSERT_TRUE(buses_->Error().empty()) << buses_->Error();
        std::string why;
        ASSERT_TRUE(testing::BusAddressesArePrivate(why)) << why;
        // Both session replies are put back to known values, since tests replace them.
        Mutter("ret = dbus.UInt64(4321)");
        ScreenSaver("ret = dbus.UInt32(7000)");
    }

    void Mutter(const QString& code)
    {
        // Replaces GetIdletime with the given body; "t" declares an unsigned 64-bit reply.
        buses_->AddMethod(BusKind::Session, kMutter, kMutterPath, "", "GetIdletime", "", "t", code);
    }
    void ScreenSaver(const QString& code)
    {
        // Replaces GetSessionIdleTime with the given body; "u" declares an unsigned 32-bit reply.
        buses_->AddMethod(BusKind::Session, kScreenSaver, kScreenSaverPath, "", "GetSessionIdleTime", "", "u", code);
    }
    // Sets the idle hint and the monotonic time it was set at; IdleSinceHint is 1 or 0 to match,
    // so a time of 0 reads as a hint that was never set.
    void SessionHint(bool idle, std::uint64_t sinceMonotonic)
    {
        buses_->SetProperty(BusKind::System, kLogind, kSessionPath, kSession, "IdleHint", idle);
        buses_->SetProperty(BusKind::System, kLogind, kSessionPath, kSession, "IdleSinceHintMonotonic",
                            QVariant::fromValue<qulonglong>(sinceMonotonic));
        buses_->SetProperty(BusKind::System, kLogind, kSessionPath, kSession, "IdleSinceHint",
                            QVariant::fromValue<qulonglong>(sinceMonotonic ? 1 : 0));
    }

    FirstWorkingIdleTime MakeSource()
    {
        using namespace linux_backend;
        // Mutter and ScreenSaver share one session bus link and logind gets a system bus link; the
        // order of the pushes is the order of preference.
        auto session = std::make_shared<BusLink>(Bus::Session);
        Readings readings;
        readings.push_back(CreateMutterIdleReading(session));
        readings.push_back(CreateScreenSaverIdleReading(session));
        readings.push_back(CreateLogindIdleReading(std::make_shared<BusLink>(Bus::System)));
        // A zero pause, so a failed reading or one answering again is reconsidered at once.
        return FirstWorkingIdleTime(std::move(readings), std::chrono::milliseconds(0));
    }

    static inline PrivateBuses* buses_ = nullptr;
};

TEST_F(DbusIdleTest, SourcesAreTriedInOrderAndChosenAgainWhenOneFails)
{
    auto idle = MakeSource();
    EXPECT_EQ(idle.IdleMilliseconds(), 4321);
    EXPECT_EQ(idle.CurrentName(), "GNOME Mutter idle monitor");

    Mutter(kFail);
    EXPECT_EQ(idle.IdleMilliseconds(), 7000);
    EXPECT_EQ(idle.CurrentName(), "org.freedesktop.ScreenSaver");

    // Mutter, which worked before, is taken back once it answers again
    // (after the retry pause, none here).
    Mutter("ret = dbus.UInt64(1)");
    EXPECT_EQ(idle.IdleMilliseconds(), 1);
    EXPECT_EQ(idle.CurrentName(), "GNOME Mutter idle monitor");

    Mutter(kFail);
    ScreenSaver(kFail);
    // Both session readings fail and the hint says idle since 90 s ago, so logind answers with at
    // least 90,000 ms; the upper bound leaves ten seconds for the calls.
    SessionHint(true, MonotonicMicroseconds() - 90'000'000);
    const auto fromHint = idle.IdleMilliseconds();
    EXPECT_EQ(idle.CurrentName(), "logind idle hint");
    ASSERT_TRUE(fromHint.has_value());
    EXPECT_GE(*fromHint, 90'000);
    EXPECT_LT(*fromHint, 100'000);
}

// Only a whole number is an idle time: Qt would read a structure or a text
// as 0, input just now, and an idle clock would run twice in one stretch.
TEST_F(DbusIdleTest, AReplyOfAnotherTypeIsNoIdleTime)
{
    // Mutter fails and the hint is unset, so only ScreenSaver's reply can give a value.
    Mutter(kFail);
    SessionHint(false, 0);
    const struct {
        const char* signature;
        const char* code;
    } replies[] = {{"(uu)", "ret = (1, 2)"}, {"s", "ret = '5'"}, {"i", "ret = -5"}};
    for (const auto& reply : replies) {
        buses_->AddMethod(BusKind::Session, kScreenSaver, kScreenSaverPath, "", "GetSessionIdleTime", "",
                          reply.signature, reply.code);
        // A fresh source for each reply, so no earlier choice carries over.
        EXPECT_FALSE(MakeSource().IdleMilliseconds().has_value()) << reply.signature;
    }
    // A signed whole number is taken when it is not negative, unlike the -5 above.
    buses_->AddMethod(BusKind::Session, kScreenSaver, kScreenSaverPath, "", "GetSessionIdleTime", "", "i",
                      "ret = 5000");
    EXPECT_EQ(MakeSource().IdleMilliseconds(), 5000);
}

TEST_F(DbusIdleTest, LogindHintCountsOnlyOnceADesktopHasSetIt)
{
    Mutter(kFail);
    ScreenSaver(kFail);
    auto idle = MakeSource();
    SessionHint(false, 0);
    // A hint never set gives no idle time.
    EXPECT_EQ(idle.IdleMilliseconds(), std::nullopt);
    SessionHint(false, MonotonicMicroseconds() - 5'000'000);
    EXPECT_EQ(idle.IdleMilliseconds(), 0); // the user is active
    SessionHint(true, MonotonicMicroseconds() - 600'000'000);
    // A hint of idle since 600 s ago gives at least 600,000 ms.
    EXPECT_GE(idle.IdleMilliseconds().value_or(0), 600'000);
}

} // namespace
} // namespace quorvane
