#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include <QDir>

#include "core/clock_command.h"
#include "ui/clock_commands.h"
#include "ui/instance_requests.h"
#include "ui_fixture.h"

namespace quorvane::testing {
namespace {

using InstanceRequestTest = UiFixture;

// A clock command that reaches the running program is answered also when
// the save fails: the command says why, instead of waiting in vain.
TEST_F(InstanceRequestTest, ClockCommandWhoseSaveFailsIsAnsweredWithTheReason)
{
    Create({"/auto"});
    const QStringList command = {"quorvane", "--lock", "--in", "20m"};
    CommandAnswer answer = DecodeAnswer(AnswerInstanceRequest(ClockCommandRequest(command)));
    EXPECT_EQ(answer.exitCode, 0) << answer.err;

    const std::string listed = ListClocks(FMain->Table(), {});

    ASSERT_TRUE(QDir(QString::fromStdString(AppFolder())).removeRecursively());
    answer = DecodeAnswer(AnswerInstanceRequest(ClockCommandRequest(command)));
    EXPECT_EQ(answer.exitCode, 1);
    EXPECT_EQ(answer.err.rfind("Cannot create file \"" + context_.listFileName + "\". ", 0), 0u) << answer.err;
    EXPECT_TRUE(Events().empty()) << "the failure was also shown in a box";
    // A command that failed changed nothing: no clock that runs unsaved, or
    // a script that tries again would add it twice.
    EXPECT_EQ(ListClocks(FMain->Table(), {}), listed);
    answer = DecodeAnswer(AnswerInstanceRequest(ClockCommandRequest({"quorvane", "--remove", "1"})));
    EXPECT_EQ(answer.exitCode, 1);
    EXPECT_EQ(ListClocks(FMain->Table(), {}), listed);
}

// A guard held by another start: claims answer from a script, requests
// fail at once or after a wait, or are answered.
class ScriptedGuard : public SingleInstance {
public:
    InstanceClaim Claim(const std::string&) override
    {
        const auto result = claims.at(claimed++);
        return {result, 0, {}};
    }
    std::optional<std::string> Serve(RequestHandler) override { return std::nullopt; }
    bool Held(const std::string&) override { return false; }
    std::optional<std::string> Send(const std::string& request, std::string& error) override
    {
        sent.push_back(request);
        std::this_thread::sleep_for(std::chrono::milliseconds(sendMs));
        if (reply)
            return reply;
        error = "Connection reset by peer";
        return std::nullopt;
    }
    std::optional<std::string> LockDataFolder(const std::string&) override { return std::nullopt; }

    std::vector<InstanceClaim::Result> claims;
    std::size_t claimed = 0;
    std::optional<std::string> reply;
    int sendMs = 0;
    std::vector<std::string> sent;
};

// A clock command holds the guard for a moment and answers nothing: a
// start at that moment takes the guard once it is let go, instead of
// ending with "already running" and a lost answer.
TEST(ClaimOrPut, ARequestRefusedAtOnceIsPutAgainOrTheGuardTaken)
{
    using enum InstanceClaim::Result;
    struct Case {
        const char* name;
        std::vector<InstanceClaim::Result> claims;
        std::optional<std::string> reply;
        int sendMs;
        InstanceClaim::Result result;
        std::size_t requests;
    };
    const Case cases[] = {
        {"held by a command that lets go", {AlreadyRunning, AlreadyRunning, Acquired}, std::nullopt, 0, Acquired, 2},
        {"held by a running instance", {AlreadyRunning}, "shown", 0, AlreadyRunning, 1},
        {"a running instance that answered too late", {AlreadyRunning, Acquired}, std::nullopt, 600, AlreadyRunning, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedGuard guard;
        guard.claims = c.claims;
        guard.reply = c.reply;
        guard.sendMs = c.sendMs;
        const InstanceContact contact = ClaimOrPut(
            guard, [&]() -> SingleInstance& { return guard; }, "Quorvane", kShowWindowRequest);
        EXPECT_EQ(contact.claim.result, c.result);
        EXPECT_EQ(guard.sent.size(), c.requests);
        EXPECT_EQ(contact.reply, c.reply);
        if (c.result == AlreadyRunning && !c.reply) {
            EXPECT_EQ(UndeliveredShowRequest(contact), "Connection reset by peer");
        }
    }
}

} // namespace
} // namespace quorvane::testing
