#include <gtest/gtest.h>
#include <vector>

#include "core/power_actions.h"
#include "platform/linux/dbus_link.h"
#include "platform/linux/linux_backends.h"
#include "platform/linux/power_status_linux.h"
#include "private_bus.h"
#include "support/fake_power.h"

namespace quorvane {
namespace {

// A machine without any message bus (a bare container, a broken login):
// every back end answers at once, quietly, and nothing is carried out.
TEST(NoBusTest, EverythingAnswersQuietlyWithoutAnyBus)
{
    std::string why;
    ASSERT_TRUE(testing::BusAddressesArePrivate(why)) << why;
    ASSERT_EQ(std::string(std::getenv("DBUS_SYSTEM_BUS_ADDRESS")), testing::PrivateBuses::DeadAddress());
    unsetenv("DISPLAY");

    ::testing::internal::CaptureStderr();
    auto power = linux_backend::CreatePowerControl();
    EnableShutdownPrivilege(*power);
    // Each operation is refused at once, saying why.
    struct Case {
        const char* operation;
        const char* reason;
    };
    // No logind to ask is the reason for all four of its operations.
    for (const Case c : {Case{"Shutdown", "the system's power service (logind) is not available"},
                         Case{"Restart", "the system's power service (logind) is not available"},
                         Case{"Log off", "the system's power service (logind) is not available"},
                         Case{"Lock", "no screen locker answered"},
                         Case{"Hibernate", "the system's power service (logind) is not available"}}) {
        std::vector<PowerOutcome> outcomes;
        ExecuteOperation(c.operation, *power, [&](const PowerOutcome& o) { outcomes.push_back(o); });
        ASSERT_EQ(outcomes.size(), 1u) << c.operation;
        EXPECT_FALSE(outcomes[0].done);
        EXPECT_EQ(outcomes[0].reason, c.reason);
    }
    EXPECT_FALSE(power->ShutdownAllowed());
    testing::FakeMessageBoxes boxes;
    EXPECT_FALSE(CheckHibernateAvailable("Hibernate", *power, boxes));

    auto idle = linux_backend::CreateIdleTimeSource();
    for (int tick = 0; tick < 3; ++tick)
        EXPECT_EQ(idle->IdleMilliseconds(), std::nullopt);

    linux_backend::LinuxPowerStatus noFolder(std::make_shared<linux_backend::BusLink>(linux_backend::Bus::System),
                                             testing::MissingFolder());
    EXPECT_FALSE(noFolder.Read().has_value());
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

} // namespace
} // namespace quorvane
