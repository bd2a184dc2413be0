/*
 * Checks the power actions against a FakePower that records each platform call by name and a
 * FakeMessageBoxes that records each box it shows. ExecuteOperation gets an operation name and
 * hibernate and shutdown permissions. Its recorded calls, or the outcomes it hands to a callback,
 * are compared with what each case expects. EnableShutdownPrivilege and CheckHibernateAvailable
 * are checked for the call or box each one produces.
 */
#include "core/power_actions.h"

#include <gtest/gtest.h>

#include "support/fake_power.h"

namespace quorvane {
namespace {

using testing::FakeMessageBoxes;
using testing::FakePower;

// One case: the name passed as it stands, the two permissions set on the fake, and the exact calls
// expected, where an empty list means no call at all.
struct OperationCase {
    const char* name;
    bool hibernateAllowed;
    bool shutdownAllowed;
    std::vector<std::string> expected;
};

class ExecuteOperationTest : public ::testing::TestWithParam<OperationCase> {};

TEST_P(ExecuteOperationTest, MakesAtMostTheOneMatchingCall)
{
    const OperationCase& c = GetParam();
    FakePower power;
    power.hibernateAllowed = c.hibernateAllowed;
    power.shutdownAllowed = c.shutdownAllowed;
    ExecuteOperation(c.name, power);
    EXPECT_EQ(power.calls, c.expected) << "name: '" << c.name << "'";
}

// Matching ignores letter case but not spacing or wording: "log off" matches, while "Logoff", "
// Lock", "Lock " and "reboot" do not. A disallowed shutdown or hibernate makes no call, but
// restart, log off and lock ignore both flags.
INSTANTIATE_TEST_SUITE_P(
    Names, ExecuteOperationTest,
    ::testing::Values(
        OperationCase{"Shutdown", true, true, {"shutdown"}}, OperationCase{"SHUTDOWN", true, true, {"shutdown"}},
        OperationCase{"Shutdown", true, false, {}}, OperationCase{"Restart", false, false, {"restart"}},
        OperationCase{"Log off", false, false, {"logoff"}}, OperationCase{"log off", true, true, {"logoff"}},
        OperationCase{"LOG OFF", true, true, {"logoff"}}, OperationCase{"Logoff", true, true, {}},
        OperationCase{"Lock", false, false, {"lock"}}, OperationCase{"Hibernate", true, true, {"hibernate"}},
        OperationCase{"Hibernate", false, true, {}}, OperationCase{" Lock", true, true, {}},
        OperationCase{"Lock ", true, true, {}}, OperationCase{"", true, true, {}},
        OperationCase{"reboot", true, true, {}}));

// Nothing is merged: two identical requests make two platform calls.
TEST(ExecuteOperation, RepeatedCallsAreAllMade)
{
    FakePower power;
    ExecuteOperation("Lock", power);
    ExecuteOperation("Lock", power);
    EXPECT_EQ(power.calls, (std::vector<std::string>{"lock", "lock"}));
}

// Every known operation reports how it ended; a policy refusal is a refusal.
TEST(ExecuteOperation, ReportsEachOutcomeOnceAndNothingForUnknownNames)
{
    struct Case {
        const char* name;
        bool allowed;
        const char* refuse;
        bool reported;
        bool done;
    };
    // For example, a refused Restart is reported with done false, an allowed Lock with done true,
    // and "reboot" reports nothing.
    const Case cases[] = {
        {"Lock", true, "", true, true},        {"Restart", true, "restart", true, false},
        {"Hibernate", false, "", true, false}, {"Shutdown", false, "", true, false},
        {"Shutdown", true, "", true, true},    {"reboot", true, "", false, false},
    };
    for (const Case& c : cases) {
        FakePower power;
        power.hibernateAllowed = power.shutdownAllowed = c.allowed;
        // An empty refuse text leaves the fake's refusal list as it was; only the Restart case
        // fills it.
        if (*c.refuse)
            power.refuse = {c.refuse};
        std::vector<PowerOutcome> outcomes;
        ExecuteOperation(c.name, power, [&](const PowerOutcome& o) { outcomes.push_back(o); });
        ASSERT_EQ(outcomes.size(), c.reported ? 1u : 0u) << c.name;
        if (c.reported) {
            EXPECT_EQ(outcomes[0].done, c.done) << c.name;
            // A finished operation carries no reason, and one that did not finish must carry some
            // reason.
            EXPECT_EQ(outcomes[0].reason.empty(), c.done) << c.name;
        }
    }
}

TEST(EnableShutdownPrivilege, AsksThePlatform)
{
    FakePower power;
    EnableShutdownPrivilege(power);
    EXPECT_EQ(power.calls, std::vector<std::string>{"enable-shutdown-privilege"});
}

TEST(CheckHibernateAvailable, RefusesExactHibernateWhenNotAllowed)
{
    FakePower power;
    power.hibernateAllowed = false;
    FakeMessageBoxes boxes;
    EXPECT_FALSE(CheckHibernateAvailable("Hibernate", power, boxes));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text,
              "Unable to use hibernate! Please check if your OS supports this feature or is it enabled.");
    EXPECT_EQ(boxes.shown[0].title, "Sorry");
    EXPECT_EQ(boxes.shown[0].icon, MessageIcon::Error);
    EXPECT_EQ(boxes.shown[0].buttons, MessageButtons::Ok);
}

TEST(CheckHibernateAvailable, PassesOtherTextsWithoutAsking)
{
    FakePower power;
    power.hibernateAllowed = false;
    FakeMessageBoxes boxes;
    // Only the exact text "Hibernate" is checked, so "hibernate" in lower case passes even with
    // hibernation disallowed, and none of these texts shows a box or calls the platform.
    for (const char* op : {"hibernate", "Shutdown", "Lock", ""})
        EXPECT_TRUE(CheckHibernateAvailable(op, power, boxes)) << op;
    power.hibernateAllowed = true;
    EXPECT_TRUE(CheckHibernateAvailable("Hibernate", power, boxes));
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_TRUE(power.calls.empty());
}

} // namespace
} // namespace quorvane
