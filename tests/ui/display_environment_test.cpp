/*
 * Checks that DisplayEnvironment sets the shared-memory switch only while applied, and leaves a
 * value the user set untouched.
 */
#include <QByteArray>
#include <QtGlobal>
#include <gtest/gtest.h>

#include "ui/display_environment.h"

namespace quorvane::testing {
namespace {

// Repaints of a counter must not wait for the X server every second.
TEST(DisplayEnvironmentTest, HoldsForTheConnectionOnlyAndKeepsTheUsersOwnValue)
{
    const QByteArray name = DisplayEnvironment::kNoSharedMemory;
    ASSERT_EQ(name, "QT_XCB_NO_MITSHM");
    ASSERT_FALSE(qEnvironmentVariableIsSet(name.constData()));

    DisplayEnvironment display;
    display.Apply();
    EXPECT_EQ(qgetenv(name.constData()), "1");
    display.Withdraw();
    EXPECT_FALSE(qEnvironmentVariableIsSet(name.constData())) << "programs started later do not inherit it";

    // A value set before Apply is the user's: Apply and Withdraw both leave it at 0, and the test
    // unsets it at the end.
    qputenv(name.constData(), "0");
    DisplayEnvironment users;
    users.Apply();
    EXPECT_EQ(qgetenv(name.constData()), "0");
    users.Withdraw();
    EXPECT_EQ(qgetenv(name.constData()), "0");
    qunsetenv(name.constData());
}

} // namespace
} // namespace quorvane::testing
