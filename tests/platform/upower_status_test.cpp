#include <gtest/gtest.h>

#include "platform/linux/dbus_link.h"
#include "platform/linux/power_status_linux.h"
#include "private_bus.h"

namespace quorvane {
namespace {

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
        buses_ = new PrivateBuses;
        if (buses_->Error().empty())
            buses_->StartMock(BusKind::System, {"--template", "upower"}, kUPower);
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
    }

    void Set(const QString& path, const QString& interface, const char* name, const QVariant& value)
    {
        buses_->SetProperty(BusKind::System, kUPower, path, interface, name, value);
    }

    static inline PrivateBuses* buses_ = nullptr;
};

TEST_F(UPowerStatusTest, FiguresFollowTheDisplayDeviceAndOnBattery)
{
    // The sysfs folder must not be consulted while UPower answers.
    linux_backend::LinuxPowerStatus source(std::make_shared<linux_backend::BusLink>(linux_backend::Bus::System),
                                           testing::MissingFolder());
    auto expect = [&](const char* state, int line, int percent) {
        SCOPED_TRACE(state);
        auto status = source.Read();
        ASSERT_TRUE(status.has_value());
        EXPECT_EQ(status->acLineStatus, line);
        EXPECT_EQ(status->batteryLifePercent, percent);
    };
    // The template's display device has no battery: a desktop on mains.
    expect("no battery", 1, 255);

    Set(kDisplayDevice, kDevice, "IsPresent", true);
    Set(kDisplayDevice, kDevice, "Percentage", 80.4);
    Set(kDisplayDevice, kDevice, "State", 1u);
    expect("charging", 1, 80);

    Set(kUPowerPath, kUPower, "OnBattery", true);
    Set(kDisplayDevice, kDevice, "Percentage", 15.6);
    Set(kDisplayDevice, kDevice, "State", 2u);
    expect("on battery", 0, 16);

    Set(kUPowerPath, kUPower, "OnBattery", false);
    expect("plugged in again", 1, 16);

    Set(kUPowerPath, kUPower, "OnBattery", true);
    Set(kDisplayDevice, kDevice, "Percentage", 0.0);
    expect("empty", 0, 0);
}

} // namespace
} // namespace quorvane
