/*
 * Drives the message boxes, About and Options through Qt. The message-box tests act on an open box
 * from a zero-delay timer. That timer fires only once the modal Show loop is running, so every
 * assertion comes after Show returns. The fixture tests create the forms with Create. They read
 * what the program did from Events, the log of opened addresses and shown messages, which ClearLog
 * empties. Options is checked against the fixture's start-at-logon registration and its settings
 * store, which a test may replace before Create.
 */
#include <QCheckBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include "platform/contract/app_error.h"
#include "storage/settings.h"
#include "ui/About.h"
#include "ui/Options.h"
#include "ui/about_addresses.h"
#include "ui/application.h"
#include "ui/qt_message_boxes.h"
#include "ui_fixture.h"

namespace quorvane::testing {
namespace {

using DialogTest = UiFixture;

// A box's text carries a clock's comment or a file's line: shown as it
// stands, never read as markup (an "<img>" or a link of a file's making).
TEST(QtMessageBoxesTest, TextIsShownAsPlainText)
{
    Qt::TextFormat format = Qt::AutoText;
    QString text;
    // The zero-delay timer fires inside the box's own event loop, so the visible box found here is
    // the one Show opened; accepting it lets Show return.
    QTimer::singleShot(0, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible()) {
                format = box->textFormat();
                text = box->text();
                box->accept();
            }
        }
    });
    QtMessageBoxes boxes;
    // The text holds tags, an entity and an image tag; as plain text they are shown character for
    // character, so the read-back text equals the input.
    boxes.Show("Missed: Lock (<b>bold</b> &amp; <img src=\"x.png\">)", "Quorvane", MessageIcon::Warning,
               MessageButtons::Ok);
    EXPECT_EQ(format, Qt::PlainText);
    EXPECT_EQ(text, "Missed: Lock (<b>bold</b> &amp; <img src=\"x.png\">)");
}

// A box whose matter is gone is closed from outside, as its button would,
// the inner one by its depth.
TEST(QtMessageBoxesTest, ABoxIsClosedByItsDepth)
{
    QtMessageBoxes boxes;
    int openAfterOuterClosed = 0;
    bool innerShownAfterOuterClosed = false;
    MessageResult inner = MessageResult::Ok;
    bool innerReturned = false;
    // The timers nest: the outer one runs inside the outer box's loop and opens the inner box, and
    // the inner one runs inside the inner box's loop, while both boxes are open.
    QTimer::singleShot(0, [&] {
        QTimer::singleShot(0, [&] {
            boxes.Close(1); // the outer one's matter went first
            // The outer box is closed but its loop is still below the inner one on the stack, so
            // the count stays 2 and the inner box stays the visible modal widget.
            openAfterOuterClosed = boxes.OpenCount();
            innerShownAfterOuterClosed =
                QApplication::activeModalWidget() != nullptr && QApplication::activeModalWidget()->isVisible();
            // Depth 2 is the inner box; closed from outside, its Yes/No question answers No.
            boxes.Close(2);
        });
        inner = boxes.Show("inner", "Quorvane", MessageIcon::Question, MessageButtons::YesNo);
        innerReturned = true;
    });
    // Closed by depth 1, the outer box still returns Ok, and only after the inner Show has
    // returned; then no box is counted open.
    EXPECT_EQ(boxes.Show("outer", "Quorvane", MessageIcon::Information, MessageButtons::Ok), MessageResult::Ok);
    EXPECT_TRUE(innerReturned) << "the outer box returns after the inner one";
    EXPECT_EQ(openAfterOuterClosed, 2);
    EXPECT_TRUE(innerShownAfterOuterClosed);
    EXPECT_EQ(inner, MessageResult::No);
    EXPECT_EQ(boxes.OpenCount(), 0);
}

TEST_F(DialogTest, AboutOpensEachAddressAndStaysOpen)
{
    Create({"x"});
    FAbout->show();
    EXPECT_EQ(FAbout->windowTitle(), "About");
    EXPECT_EQ(FAbout->Label10->text(), "Quorvane 1.5");
    // The three buttons and the label are clicked in this order, so the log lists product page,
    // forum, donation page and home page in that order, and none of them closes the dialog.
    FAbout->Button3->click();
    FAbout->Button2->click();
    FAbout->Button1->click();
    QTest::mouseClick(FAbout->Label2, Qt::LeftButton);
    EXPECT_EQ(Events(), (std::vector<std::string>{
                            std::string("open ") + about::ProductPageAddress,
                            std::string("open ") + about::ForumAddress,
                            std::string("open ") + about::DonationPageAddress,
                            std::string("open ") + about::HomePageAddress,
                        }));
    EXPECT_TRUE(FAbout->isVisible());
    // The link is reached by Tab after the buttons and opened by Return.
    ClearLog();
    FAbout->Button1->setFocus();
    QTest::keyClick(FAbout->Button1, Qt::Key_Tab);
    ASSERT_EQ(FAbout->focusWidget(), FAbout->Label2);
    QTest::keyClick(FAbout->Label2, Qt::Key_Return);
    EXPECT_EQ(Events(), std::vector<std::string>{std::string("open ") + about::HomePageAddress});
    for (const char* address :
         {about::ProductPageAddress, about::ForumAddress, about::DonationPageAddress, about::HomePageAddress})
        EXPECT_EQ(std::string(address).rfind("https://", 0), 0u) << address;
}

TEST_F(DialogTest, OptionsAreReadOnceAndOnlyOkWrites)
{
    // Registered before Create, so the dialog reads a registered start at logon when it is
    // created.
    platform_->startAtLogon->Register("/old/place/quorvane");
    Create({"x"});
    TFOptions& options = *FOptions;
    // The controls are built at the first showing, with what was read at
    // creation: later changes are not shown.
    EXPECT_EQ(options.CWarn, nullptr);
    // Unregistering before EnsureBuilt shows that the controls take the value read at creation:
    // the box is still ticked below.
    platform_->startAtLogon->Unregister();
    options.EnsureBuilt();
    platform_->startAtLogon->Register("/old/place/quorvane");
    EXPECT_EQ(options.windowTitle(), "Options");
    // The Linux build names the Linux thing.
    EXPECT_EQ(options.CStartWithWin->text(), "Start at logon");
    EXPECT_EQ(options.CStartWithWin->toolTip(), "Start Quorvane at logon (minimized).");
    EXPECT_TRUE(options.CStartWithWin->isChecked());
    EXPECT_FALSE(options.CWarn->isChecked());
    EXPECT_FALSE(options.CWarn->toolTip().isEmpty());

    options.show();
    options.CWarn->setChecked(true);
    options.CStartWithWin->setChecked(false);
    // BitBtn2 is Cancel: the dialog hides, and neither the warning setting nor the registration
    // changes.
    options.BitBtn2->click();
    EXPECT_FALSE(options.isVisible());
    EXPECT_FALSE(ReadWarningSetting(*platform_->settings)) << "Cancel writes nothing";
    EXPECT_TRUE(platform_->startAtLogon->IsRegistered());
    EXPECT_TRUE(options.CWarn->isChecked()) << "the boxes keep their state between showings";

    options.show();
    // OK writes the ticks kept from the cancelled showing: the warning on and start at logon
    // removed.
    options.BitBtn1->click();
    EXPECT_FALSE(options.isVisible());
    EXPECT_TRUE(ReadWarningSetting(*platform_->settings));
    EXPECT_FALSE(platform_->startAtLogon->IsRegistered());

    options.show();
    options.CStartWithWin->setChecked(true);
    options.CWarn->setChecked(false);
    options.BitBtn1->click();
    EXPECT_FALSE(ReadWarningSetting(*platform_->settings));
    EXPECT_TRUE(platform_->startAtLogon->IsRegistered());
}

// Reads as empty and refuses every write.
class RefusingSettings : public SettingsStore {
public:
    // Opening succeeds and every read gives nothing, so the dialog starts from defaults and the
    // failure comes only when OK writes.
    bool OpenKey(const std::string&) override { return true; }
    std::optional<SettingValue> ReadValue(const std::string&, const std::string&) override { return std::nullopt; }
    void WriteInteger(const std::string&, const std::string& name, std::int32_t) override
    {
        throw AppError("Failed to set data for '" + name + "'");
    }
    void WriteText(const std::string&, const std::string& name, const std::string&) override
    {
        throw AppError("Failed to set data for '" + name + "'");
    }
    void DeleteValue(const std::string&, const std::string&) override {}
};

TEST_F(DialogTest, OptionsWriteFailureIsReportedAndTheDialogStaysOpen)
{
    platform_->settings = std::make_unique<RefusingSettings>();
    auto& app = static_cast<QuorvaneApplication&>(*QCoreApplication::instance());
    // Exceptions reaching the application are shown through the fixture's boxes with this title;
    // the report is unset after the click so later tests do not use these boxes.
    app.SetExceptionReport(context_.boxes, "quorvane");
    Create({"x"});
    FOptions->show();
    QTest::mouseClick(FOptions->BitBtn1, Qt::LeftButton);
    app.SetExceptionReport(nullptr, {});
    // The Warning write is the one that throws, and its message is logged as a single box titled
    // quorvane.
    EXPECT_EQ(Events(), std::vector<std::string>{"message quorvane|Failed to set data for 'Warning'"})
        << "a closing quote is below the full stop, so none is added";
    EXPECT_TRUE(FOptions->isVisible());
}

} // namespace
} // namespace quorvane::testing
