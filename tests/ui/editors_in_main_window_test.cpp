/*
 * Tests the four clock editors as the running program uses them, through the main window after
 * Create. Editors are modal, so each test puts its typing and its OK or Cancel in a zero-delay
 * timer bound to the editor, which fires once the editor's loop runs. Each test then checks the
 * table or the saved list file after the opening call returns. The Editor list gives each editor
 * with its comment field, Active box, OK button and the menu handler that opens it, for the tests
 * that repeat one check over all four.
 */
#include <QAbstractItemModel>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimeEdit>
#include <QTimer>

#include "storage/schedule_file.h"
#include "ui/Addbattery.h"
#include "ui/Addclock.h"
#include "ui/Addcounter.h"
#include "ui/Addidle.h"
#include "ui_fixture.h"

namespace quorvane::testing {
namespace {

class EditorsInMainWindowTest : public UiFixture {};

TEST_F(EditorsInMainWindowTest, EditorsAreCreatedInTheirOrderAfterTheMainWindow)
{
    Create({"x"});
    std::vector<std::string> names;
    // ExistingForms lists the forms in creation order, main window first, then the editors,
    // Options and About.
    for (const auto& [name, window] : ExistingForms())
        names.push_back(name);
    EXPECT_EQ(names,
              (std::vector<std::string>{"FMain", "FClock", "FCounter", "FIdleTime", "FBattery", "FOptions", "FAbout"}));
}

// Start-up leaves the editors' controls to be built when first needed:
// when an editor is prepared or shown.
TEST_F(EditorsInMainWindowTest, EditorsBuildTheirControlsWhenFirstNeeded)
{
    Create({"x"});
    EXPECT_EQ(FClock->EComment, nullptr);
    EXPECT_EQ(FCounter->DTClock, nullptr);
    EXPECT_EQ(FIdleTime->DTClock, nullptr);
    EXPECT_EQ(FBattery->EPercentage, nullptr);

    // PrepareAdd builds the controls and sets a new clock's defaults: a once clock, so the day
    // list is disabled, and for the counter one hour.
    FClock->PrepareAdd();
    ASSERT_NE(FClock->CheckDays, nullptr);
    EXPECT_FALSE(FClock->CheckDays->isEnabled()) << "Once, as a new clock starts";
    FCounter->PrepareAdd();
    ASSERT_NE(FCounter->DTClock, nullptr);
    EXPECT_EQ(FCounter->DTClock->time(), QTime(1, 0));
    EXPECT_EQ(FCounter->Label2, FCounter->CommentLabel);
    FBattery->show();
    ASSERT_NE(FBattery->EPercentage, nullptr);
    EXPECT_TRUE(FBattery->EPercentage->isVisible());
    EXPECT_EQ(FBattery->Label1->text(), "Comment:");
    FBattery->hide();
    FIdleTime->EnsureBuilt();
    QWidget* const picker = FIdleTime->DTClock;
    FIdleTime->EnsureBuilt();
    EXPECT_EQ(FIdleTime->DTClock, picker) << "built once";
}

// The pictures of OK and Cancel come when an editor is first shown.
TEST_F(EditorsInMainWindowTest, EveryEditorShowsThePicturesOfOkAndCancel)
{
    Create({"x"});
    // Showing every editor once builds them all before their buttons are read.
    for (QDialog* editor : std::initializer_list<QDialog*>{FClock, FCounter, FIdleTime, FBattery})
        editor->show();
    const std::vector<std::pair<QDialog*, std::pair<QPushButton*, QPushButton*>>> editors = {
        {FClock, {FClock->BitBtn1, FClock->BitBtn2}},
        {FCounter, {FCounter->BitBtn1, FCounter->BitBtn2}},
        {FIdleTime, {FIdleTime->BitBtn1, FIdleTime->BitBtn2}},
        {FBattery, {FBattery->BitBtn1, FBattery->BitBtn2}},
    };
    for (const auto& [editor, buttons] : editors) {
        editor->show();
        EXPECT_FALSE(buttons.first->icon().isNull()) << editor->objectName().toStdString();
        EXPECT_FALSE(buttons.second->icon().isNull()) << editor->objectName().toStdString();
        // Different cache keys mean OK and Cancel carry different pictures.
        EXPECT_NE(buttons.first->icon().cacheKey(), buttons.second->icon().cacheKey());
        editor->hide();
    }
}

// A person adds a five-second counter from the Add menu; the scheduler then
// counts it down and it fires through the simulated machine.
TEST_F(EditorsInMainWindowTest, CounterAddedFromTheMenuFires)
{
    Create({"x"});
    FMain->show();
    QTimer::singleShot(0, FCounter, [] {
        FCounter->DTClock->setTime(QTime(0, 0, 5));
        FCounter->EComment->setText("tea");
        FCounter->BitBtn1->click();
    });
    FMain->Counter1Click();
    ASSERT_EQ(FMain->Table().Cell(Comment, 1), "tea");
    // The saved row holds the comment, code 14 and the five-second trigger.
    EXPECT_NE(ListFile().find(",tea,5,14,1,Shutdown,00:00:05,"), std::string::npos);

    // Waits up to 12 seconds in 100 ms steps while the row still has code 14; once it fires, the
    // code cell is empty and the simulated machine has logged one shutdown.
    for (int waited = 0; waited < 12000 && FMain->Table().Cell(KindCode, 1) == "14"; waited += 100)
        QTest::qWait(100);
    EXPECT_EQ(FMain->Table().Cell(KindCode, 1), "");
    EXPECT_EQ(Events(), std::vector<std::string>{"shutdown"});
}

// A clock added below the grid's edge is the one selected, so that Delete
// removes what the user sees; after Delete the selected row stays in sight.
TEST_F(EditorsInMainWindowTest, AnAddedClockIsSelectedAndTheSelectionStaysInSight)
{
    Create({"x"});
    // Thirty rows push the last one below the grid's visible edge, as the assertion below checks.
    FMain->Table().ReplaceDataRows(std::vector<RowCells>(30, Clock("earlier")));
    FMain->show();
    QTest::qWait(50);
    QTableView& grid = *FMain->SG1;
    auto inSight = [&](int tableRow) {
        // Table row n is grid row n - 1; a row is in sight when both its top and its bottom lie
        // inside the viewport.
        const int y = grid.rowViewportPosition(tableRow - 1);
        return y >= 0 && y + grid.rowHeight(tableRow - 1) <= grid.viewport()->height();
    };
    ASSERT_EQ(FMain->Table().SelectedRow(), 1);
    ASSERT_FALSE(inSight(30));

    QTimer::singleShot(0, FCounter, [] {
        FCounter->EComment->setText("new");
        FCounter->BitBtn1->click();
    });
    FMain->Counter1Click();
    QTest::qWait(20);
    EXPECT_EQ(FMain->Table().SelectedRow(), 31);
    EXPECT_TRUE(inSight(31));
    // Table row 31 is grid row 30, and the grid's current index follows the selection.
    EXPECT_EQ(grid.currentIndex().row(), 30);

    FMain->Table().SelectRow(1);
    QTest::qWait(20);
    EXPECT_TRUE(inSight(1)) << "a selection made by the program is scrolled to";
    grid.scrollToBottom();
    QTest::qWait(20);
    // With the grid scrolled to the bottom, removing row 1 must bring the remaining selection back
    // into sight.
    FMain->Table().RemoveClockRow(1);
    QTest::qWait(20);
    EXPECT_TRUE(inSight(FMain->Table().SelectedRow()));
}

TEST_F(EditorsInMainWindowTest, DoubleClickOpensTheRowsEditorAndOkRewritesIt)
{
    Create({"x"});
    RowCells idle = Clock("idle");
    idle[Occurrence] = "Idle time<P align=\"center\"></P>";
    idle[KindCode] = "12";
    idle[TriggerValue] = "00:20:00";
    FMain->Table().ReplaceDataRows({Clock("first"), idle});
    FMain->show();
    QTest::qWait(50);
    // Grid row 1, column 2 lies in table row 2, the idle-time row.
    const QRect cell = FMain->SG1->visualRect(FMain->SG1->model()->index(1, 2));
    QTest::mouseClick(FMain->SG1->viewport(), Qt::LeftButton, {}, cell.center());
    ASSERT_EQ(FMain->Table().SelectedRow(), 2);

    QString title;
    QTimer::singleShot(0, FIdleTime, [&] {
        title = FIdleTime->windowTitle();
        FIdleTime->EComment->setText("rewritten");
        FIdleTime->BitBtn1->click();
    });
    QTest::mouseDClick(FMain->SG1->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(title, "Edit clock - idle time");
    // The editor rewrote row 2 in place: still one header and two rows, and row 1 is unchanged.
    EXPECT_EQ(FMain->Table().RowCount(), 3);
    EXPECT_EQ(FMain->Table().Cell(Comment, 2), "rewritten");
    EXPECT_EQ(FMain->Table().Cell(Comment, 1), "first");
    EXPECT_FALSE(FIdleTime->CEnabled->isChecked());
}

// The four editors as the Add menu opens them.
struct Editor {
    QDialog* window;
    QLineEdit* comment;
    QCheckBox* active;
    QPushButton* ok;
    // A TFMain menu handler, called as (FMain->*open)().
    void (TFMain::*open)();
};

std::vector<Editor> AddMenuEditors()
{
    // Building first makes the control pointers read below non-null.
    FClock->EnsureBuilt();
    FCounter->EnsureBuilt();
    FIdleTime->EnsureBuilt();
    FBattery->EnsureBuilt();
    return {
        {FClock, FClock->EComment, FClock->CEnabled, FClock->BitBtn1, &TFMain::Specifictime1Click},
        {FCounter, FCounter->EComment, FCounter->CEnabled, FCounter->BitBtn1, &TFMain::Counter1Click},
        {FIdleTime, FIdleTime->EComment, FIdleTime->CEnabled, FIdleTime->BitBtn1, &TFMain::Idletime1Click},
        {FBattery, FBattery->EComment, FBattery->CEnabled, FBattery->BitBtn1, &TFMain::Baterypercentage1Click},
    };
}

// A StatusNotifier panel's menu is not blocked by an open editor: asked
// for the same editor again, the one open keeps what the user typed.
TEST_F(EditorsInMainWindowTest, AddingAgainWhileTheEditorIsOpenKeepsItAsItIs)
{
    Create({"/auto"});
    const auto typedClocks = [] {
        int count = 0;
        for (int row = 1; row < FMain->Table().RowCount(); ++row)
            count += FMain->Table().Cell(Comment, row) == "typed";
        return count;
    };
    int added = 0;
    for (const Editor& e : AddMenuEditors()) {
        SCOPED_TRACE(e.window->objectName().toStdString());
        QString titleBefore, titleAfter, commentAfter;
        QTimer::singleShot(0, e.window, [&] {
            titleBefore = e.window->windowTitle();
            e.comment->setText("typed");
            (FMain->*e.open)();
            titleAfter = e.window->windowTitle();
            commentAfter = e.comment->text();
            e.ok->click();
        });
        (FMain->*e.open)();
        EXPECT_EQ(titleAfter, titleBefore);
        EXPECT_EQ(commentAfter, "typed");
        // Each editor's OK adds exactly one typed clock, so the count rises by one per round.
        EXPECT_EQ(typedClocks(), ++added) << "one clock for one OK";
    }
}

// Each opening starts at Active, the first control of the focus order, also
// after the focus was left in Comment.
TEST_F(EditorsInMainWindowTest, EditorsOpenWithTheFocusOnActive)
{
    Create({"x"});
    FMain->show();
    for (const Editor& e : AddMenuEditors()) {
        SCOPED_TRACE(e.window->objectName().toStdString());
        for (int opening = 0; opening < 2; ++opening) {
            QString focus;
            QTimer::singleShot(0, e.window, [&] {
                QApplication::setActiveWindow(e.window);
                focus = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
                // Focus is moved to Comment before closing, so the second opening shows that focus
                // is reset to Active rather than kept.
                e.comment->setFocus();
                e.window->close();
            });
            (FMain->*e.open)();
            EXPECT_EQ(focus.toStdString(), "CEnabled");
        }
    }
}

// A comment pasted with line breaks is written as one line, so the file
// still loads at the next start.
TEST_F(EditorsInMainWindowTest, PastedLineBreaksInACommentBecomeBlanks)
{
    Create({"x"});
    const std::vector<Editor> editors = AddMenuEditors();
    for (const Editor& e : editors) {
        SCOPED_TRACE(e.window->objectName().toStdString());
        QTimer::singleShot(0, e.window, [&e] {
            // CR LF, the Unicode line separator and the vertical tab each end up as one blank.
            QGuiApplication::clipboard()->setText(QStringLiteral("first\r\nsecond\u2028third\vfourth"));
            e.comment->paste();
            e.active->click();
            e.ok->click();
        });
        (FMain->*e.open)();
        EXPECT_EQ(FMain->Table().Cell(Comment, FMain->Table().RowCount() - 1), "first second third fourth");
    }
    ScheduleTable loaded;
    LoadScheduleFile(loaded, context_.listFileName);
    // One header row and the four added clocks; each loads with its comment on one line.
    ASSERT_EQ(loaded.RowCount(), 5);
    for (int row = 1; row < loaded.RowCount(); ++row)
        EXPECT_EQ(loaded.Cell(Comment, row), "first second third fourth");
}

} // namespace
} // namespace quorvane::testing
