/*
 * Checks how battery readings are formed on Linux, first through the pure rules and then through
 * LinuxPowerStatus against a UPower mock on a private system bus. The pure rules are
 * UPowerReading, fed a display-device property map and the manager's OnBattery value, and
 * TrustedBatteryReading, fed kernel figures. The fixture starts the bus and mock once per suite
 * and keeps them in a static pointer that its tests share. Each test changes mock properties with
 * Set and runs the Qt event loop until Read reflects them. Readings are compared as text through
 * Text, so a failure shows both figures at once.
 */
#include <gtest/gtest.h>

#include <QLoggingCategory>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <unistd.h>

#include "bus_monitor.h"
#include "event_wait.h"
#include "platform/linux/dbus_link.h"
#include "platform/linux/power_status_linux.h"
#include "private_bus.h"

namespace quorvane {
namespace {

// A reading as text: "line/percent", or "unavailable".
std::string Text(const std::optional<PowerStatus>& status)
{
    // A missing reading prints as one word, so it cannot be mistaken for any pair of numbers.
    if (!status)
        return "unavailable";
    return std::to_string(status->acLineStatus) + "/" + std::to_string(status->batteryLifePercent);
}

TEST(UPowerReadingTest, OnlyARealBatteryLevelCounts)
{
    // One display device, given as the three properties the cases vary, plus the manager's
    // OnBattery, which may be unreadable (nullopt), and the text the reading must give.
    struct Case {
        const char* what;
        bool present;
        uint state;
        double percent;
        std::optional<bool> onBattery;
        const char* reading;
    };
    // The level counts only when the state is known (1 charging, 2 discharging, 3 empty) or the
    // device is on mains. With OnBattery unreadable, the line follows the state: discharging gives
    // 0 and charging gives 1. The percentage is rounded (15.6 to 16, 80.4 to 80) and clamped (140
    // to 100). With the state unknown on mains, only the line is given and the level stays 255, as
    // in the reading before UPower answers.
    const Case cases[] = {
        {"no battery", false, 0, 0.0, false, "unavailable"},
        {"state unknown, OnBattery unreadable", true, 0, 0.0, std::nullopt, "unavailable"},
        {"state unknown on battery", true, 0, 0.0, true, "unavailable"},
        {"state unknown on mains", true, 0, 0.0, false, "1/255"},
        {"discharging, OnBattery unreadable", true, 2, 15.6, std::nullopt, "0/16"},
        {"charging, OnBattery unreadable", true, 1, 80.4, std::nullopt, "1/80"},
        {"empty on battery", true, 3, 0.0, true, "0/0"},
        {"on battery beyond the scale", true, 2, 140.0, true, "0/100"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QVariantMap device{{"IsPresent", c.present}, {"State", c.state}, {"Percentage", c.percent}};
        EXPECT_EQ(Text(linux_backend::UPowerReading(device, c.onBattery)), c.reading);
    }
    // The kernel's figures follow the same rule.
    EXPECT_EQ(Text(linux_backend::TrustedBatteryReading({255, 40})), "unavailable");
    // A level of 255 passes only while on mains (1/255), and a line of 255 is refused whatever the
    // level. A level of 150 or a line of 7 is refused outright rather than clamped, unlike the
    // UPower percentage above.
    EXPECT_EQ(Text(linux_backend::TrustedBatteryReading({0, 255})), "unavailable");
    EXPECT_EQ(Text(linux_backend::TrustedBatteryReading({1, 255})), "1/255");
    EXPECT_EQ(Text(linux_backend::TrustedBatteryReading({0, 7})), "0/7");
    EXPECT_EQ(Text(linux_backend::TrustedBatteryReading({0, 150})), "unavailable");
    EXPECT_EQ(Text(linux_backend::TrustedBatteryReading({7, 40})), "unavailable");
}

using testing::BusKind;
using testing::PrivateBuses;

const QString kUPower = QStringLiteral("org.freedesktop.UPower");
const QString kUPowerPath = QStringLiteral("/org/freedesktop/UPower");
const QString kDisplayDevice = QStringLiteral("/org/freedesktop/UPower/devices/DisplayDevice");
const QString kDevice = QStringLiteral("org.freedesktop.UPower.Device");

class UPowerStatusTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // If the private buses cannot be made, the mock is not started; the error stays in buses_,
        // and SetUp fails each test with it.
        buses_ = new PrivateBuses;
        if (buses_->Error().empty())
            buses_->StartMock(BusKind::System, {"--template", "upower", "--logfile", MockLog()}, kUPower);
    }
    static void TearDownTestSuite()
    {
        // The log file is removed by name after the buses are gone.
        delete buses_;
        buses_ = nullptr;
        std::remove(MockLog().c_str());
    }
    void SetUp() override
    {
        // Each test first checks that the buses came up and that the bus addresses in use are
        // private ones, so no property is set on the machine's own UPower.
        ASSERT_TRUE(buses_->Error().empty()) << buses_->Error();
        std::string why;
        ASSERT_TRUE(testing::BusAddressesArePrivate(why)) << why;
    }

    // Changes one property of the mock's UPower object on the system bus. The reader learns of it
    // only through what UPower announces, since the test below shows that reading makes no calls.
    void Set(const QString& path, const QString& interface, const char* name, const QVariant& value)
    {
        buses_->SetProperty(BusKind::System, kUPower, path, interface, name, value);
    }

    // What the mock was asked and sent, with times, for a failure's sake.
    static std::string MockLog()
    {
        // The process id keeps test runs that happen at the same time from sharing one log.
        return ::testing::TempDir() + "quorvane-upower-mock." + std::to_string(getpid()) + ".log";
    }
    static std::string MockLogText()
    {
        // Reads the whole log in one go; a missing log gives an empty text.
        std::ifstream in(MockLog());
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    static inline PrivateBuses* buses_ = nullptr;
};

TEST_F(UPowerStatusTest, FiguresFollowUPowersSignalsWithoutACallPerReading)
{
    // What the watch heard and fetched is printed, for a failure's sake.
    QLoggingCategory::setFilterRules(QStringLiteral("quorvane.platform.debug=true"));
    // The destructor clears the filter rules however the test ends, including a failed ASSERT that
    // returns early.
    struct QuietAgain {
        ~QuietAgain() { QLoggingCategory::setFilterRules({}); }
    } quietAgain;
    // The kernel's folder must not be consulted while UPower answers.
    linux_backend::LinuxPowerStatus source(std::make_shared<linux_backend::BusLink>(linux_backend::Bus::System),
                                           testing::MissingFolder());
    // Runs Qt's events for up to 10000 ms until the reading matches, then checks once more, so a
    // timeout is reported with the actual reading and the mock's log.
    auto expect = [&](const char* what, const char* reading) {
        SCOPED_TRACE(what);
        testing::RunEventsUntil([&] { return Text(source.Read()) == reading; }, 10000);
        EXPECT_EQ(Text(source.Read()), reading) << "the mock's log:\n" << MockLogText();
    };
    // Not known while UPower's first answer is on its way; then the
    // template's display device has no battery: no level to act on.
    EXPECT_EQ(Text(source.Read()), "255/255");
    expect("no battery", "unavailable");

    // Presence, level and state change one by one, so the reading may pass through intermediate
    // values; expect waits for the final one.
    Set(kDisplayDevice, kDevice, "IsPresent", true);
    Set(kDisplayDevice, kDevice, "Percentage", 80.4);
    Set(kDisplayDevice, kDevice, "State", 1u);
    expect("charging", "1/80");

    // Readings are answered from what UPower announced: no call at all.
    {
        // Only Get and GetAll calls are watched: 20 readings in a row must not produce a single
        // one.
        testing::BusMonitor monitor(*buses_, BusKind::System, {"Get", "GetAll"});
        ASSERT_TRUE(monitor.Error().empty()) << monitor.Error();
        for (int tick = 0; tick < 20; ++tick)
            EXPECT_EQ(Text(source.Read()), "1/80");
        EXPECT_TRUE(monitor.Seen(1, 500).empty());
    }

    // OnBattery lives on the manager object, not on the display device.
    Set(kUPowerPath, kUPower, "OnBattery", true);
    Set(kDisplayDevice, kDevice, "Percentage", 15.6);
    Set(kDisplayDevice, kDevice, "State", 2u);
    expect("on battery", "0/16");

    // State is still 2 (discharging), yet OnBattery false alone turns the line to 1: a readable
    // OnBattery decides the line.
    Set(kUPowerPath, kUPower, "OnBattery", false);
    expect("plugged in again", "1/16");

    Set(kUPowerPath, kUPower, "OnBattery", true);
    Set(kDisplayDevice, kDevice, "Percentage", 0.0);
    expect("empty", "0/0");

    // An unknown state while OnBattery is true gives no reading, as in the table case "state
    // unknown on battery".
    Set(kDisplayDevice, kDevice, "State", 0u);
    expect("unknown state", "unavailable");
}

} // namespace
} // namespace quorvane
