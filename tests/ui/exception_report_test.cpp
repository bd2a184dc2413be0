/*
 * Checks how an exception's message becomes the text and title of an error box, and that an
 * exception thrown inside an event handler is reported rather than ending the event loop. The
 * first two tests are tables of inputs and expected outputs. The third sends two events to a
 * QObject whose handler throws, then reads back what fake message boxes recorded.
 */
#include <QCoreApplication>
#include <gtest/gtest.h>

#include "../support/fake_power.h"
#include "platform/contract/app_error.h"
#include "ui/application.h"
#include "ui/exception_report.h"

namespace quorvane::testing {
namespace {

// A full stop is added only when the last character's code is above '.'. '?' gets one; '!', ')'
// and '-' sit below it and get none. An empty message stays empty, and a letter beyond ASCII
// counts as above.
TEST(ExceptionReport, FullStopOnlyAfterCharactersAboveIt)
{
    const std::pair<std::string, std::string> cases[] = {
        {"File is empty", "File is empty."},
        {"Stream write error.", "Stream write error."},
        {"Really?", "Really?."},                      // '?' is above '.'
        {"Application ended!", "Application ended!"}, // '!' is below it
        {"(code 5)", "(code 5)"},
        {"-", "-"},
        {"", ""},
        {"Gr\xC3\xBC\xC3\x9F", "Gr\xC3\xBC\xC3\x9F."}, // a letter beyond ASCII
    };
    for (const auto& [message, text] : cases)
        EXPECT_EQ(ExceptionReportText(message), text) << message;
}

// The title is the last path component up to its first '.'. A dot in a folder such as "v1.5" does
// not cut it, and an all-capitals name comes back with only its first letter capitalized.
TEST(ExceptionReport, TitleIsTheFileNameUpToItsFirstFullStop)
{
    EXPECT_EQ(ApplicationTitle("/opt/tools/quorvane"), "quorvane");
    EXPECT_EQ(ApplicationTitle("/opt/tools/QUORVANE.Tool.exe"), "Quorvane");
    EXPECT_EQ(ApplicationTitle("/opt/v1.5/Quorvane"), "Quorvane");
}

// Runs `action` for each QEvent::User it receives, so a test chooses what is thrown from inside
// event dispatch.
class Thrower : public QObject {
public:
    std::function<void()> action;
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::User)
            action();
        return QObject::event(e);
    }
};

TEST(ExceptionReport, HandlerExceptionsAreReportedAndTheLoopGoesOn)
{
    // Relies on the test binary's main having built the application as a QuorvaneApplication.
    auto& app = static_cast<QuorvaneApplication&>(*QCoreApplication::instance());
    FakeMessageBoxes boxes;
    app.SetExceptionReport(&boxes, "quorvane");
    Thrower thrower;
    thrower.action = [] { throw AppError("Cannot create file \"/x/operations.list\". Permission denied"); };
    QEvent first(QEvent::User);
    // sendEvent dispatches at once, so the throw happens within this call; reaching the next line
    // shows it was caught and the loop goes on.
    QCoreApplication::sendEvent(&thrower, &first);
    // An exception that is not an AppError is still reported, with an empty text (see the last
    // check).
    thrower.action = [] { throw 42; };
    QEvent second(QEvent::User);
    QCoreApplication::sendEvent(&thrower, &second);
    // Reset before the asserts, so no later test reports into `boxes` once it is gone.
    app.SetExceptionReport(nullptr, {});
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[0].text, "Cannot create file \"/x/operations.list\". Permission denied.");
    EXPECT_EQ(boxes.shown[0].title, "quorvane");
    EXPECT_EQ(boxes.shown[0].icon, MessageIcon::Error);
    EXPECT_EQ(boxes.shown[0].buttons, MessageButtons::Ok);
    EXPECT_EQ(boxes.shown[1].text, "");
}

} // namespace
} // namespace quorvane::testing
