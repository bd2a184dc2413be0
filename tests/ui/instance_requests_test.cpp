#include <gtest/gtest.h>

#include <QDir>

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

    ASSERT_TRUE(QDir(QString::fromStdString(AppFolder())).removeRecursively());
    answer = DecodeAnswer(AnswerInstanceRequest(ClockCommandRequest(command)));
    EXPECT_EQ(answer.exitCode, 1);
    EXPECT_EQ(answer.err.rfind("Cannot create file \"" + context_.listFileName + "\". ", 0), 0u) << answer.err;
    EXPECT_TRUE(Events().empty()) << "the failure was also shown in a box";
}

} // namespace
} // namespace quorvane::testing
