#include <gtest/gtest.h>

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

} // namespace
} // namespace quorvane::testing
