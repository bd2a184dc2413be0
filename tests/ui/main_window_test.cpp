/*
 * Widget tests for the main window: its grid of clocks, its Edit and Delete buttons, the tray icon
 * with its menu and balloons, and the editor and About dialogs. Each test builds the forms through
 * UiFixture's Create, which sets the globals FMain and the dialog pointers. It fills the table
 * with Clock rows and drives the window by clicks, keys or triggered actions. It then reads back
 * the table, the saved list file, a QSignalSpy on balloons, or Events, the log where the fake
 * boxes and the simulated platform note what they showed or did. Answer picks the reply of the
 * boxes that follow, and files written into SimFolder make simulated operations fail. Tests that
 * must end the program run the application's own loop with a timer that ends it with 99 if nothing
 * else does.
 */
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <functional>
#include <optional>

#include "storage/schedule_file.h"
#include "storage/settings.h"
#include "ui/About.h"
#include "ui/Addbattery.h"
#include "ui/Addclock.h"
#include "ui/Addcounter.h"
#include "ui/Addidle.h"
#include "ui/tray_icon.h"
#include "ui_fixture.h"

namespace quorvane::testing {
namespace {

class MainWindowTest : public UiFixture {
protected:
    // Takes a table row, which is one above the view's row: table row 2 is clicked as model row 1,
    // in column 2.
    void ClickRow(int tableRow)
    {
        const QRect cell = FMain->SG1->visualRect(FMain->SG1->model()->index(tableRow - 1, 2));
        // An ASSERT in a void helper returns only from the helper; the calling test goes on.
        ASSERT_TRUE(cell.isValid());
        QTest::mouseClick(FMain->SG1->viewport(), Qt::LeftButton, {}, cell.center());
    }

    // Edit and Delete must agree; a mismatch is recorded as a failure, and Edit's state is
    // returned either way.
    bool CommandsEnabled() const
    {
        EXPECT_EQ(FMain->GEdit->isEnabled(), FMain->GDelete->isEnabled());
        return FMain->GEdit->isEnabled();
    }

    // The wait lets queued work run after show, such as the loop's first turn that /auto and the
    // tray rely on.
    void ShowAndSettle()
    {
        FMain->show();
        QTest::qWait(50);
    }
};

TEST_F(MainWindowTest, GridShowsTheVisibleColumnsWithPlainHeaders)
{
    Create({"x"});
    QTableView& grid = *FMain->SG1;
    const char* headers[] = {"Operation", "Occurrence", "Time", "Comment", "Active"};
    // Only these: a screen reader walks every column of the grid's model.
    ASSERT_EQ(grid.model()->columnCount(), 5);
    // Compared in model order, which is the order the headers array lists.
    for (int column = 0; column < 5; ++column)
        EXPECT_EQ(grid.model()->headerData(column, Qt::Horizontal).toString(), headers[column]);
    EXPECT_EQ(grid.horizontalHeader()->sectionResizeMode(Comment), QHeaderView::Stretch);
    // The Occurrence column must fit its widest text, measured with the grid's own font.
    EXPECT_GT(grid.columnWidth(Occurrence), grid.fontMetrics().horizontalAdvance("Battery percentage"))
        << "the longest occurrence is not cut";
    FMain->Table().ReplaceDataRows({Clock("first")});
    // Puts a picture into the operation cell of table row 1, so the decoration role can be checked
    // next to an empty display role.
    FMain->Table().SetImageCell(OperationImage, 1, 3);
    const QModelIndex occurrence = grid.model()->index(0, Occurrence);
    const QModelIndex image = grid.model()->index(0, OperationImage);
    EXPECT_EQ(occurrence.data().toString(), "Once");
    EXPECT_FALSE(image.data().isValid()) << "an image cell shows no text";
    EXPECT_FALSE(image.data(Qt::DecorationRole).value<QIcon>().isNull());
    EXPECT_FALSE(grid.model()->flags(occurrence) & Qt::ItemIsEditable);
    EXPECT_EQ(FMain->windowTitle(), "Quorvane 1.5");
    // Pins the window's title and its starting size in pixels.
    EXPECT_EQ(FMain->size(), QSize(509, 179));
}

TEST_F(MainWindowTest, StartRemovesWhatSavesCutShortLeftBehind)
{
    // A temporary file next to the list, named as an interrupted save leaves it; starting the
    // window must delete it.
    const std::string stale = AppFolder() + "/operations.list.0badc0de.tmp";
    std::ofstream(stale) << "cut short";
    Create({"x"});
    EXPECT_FALSE(std::filesystem::exists(stale));
}

// A huge comment costs the grid no more than a short prefix of it.
TEST_F(MainWindowTest, GridShowsABoundedPrefixOfALongCell)
{
    Create({"x"});
    // 16 << 20 is 16,777,216 characters; the model gives only the first 1000 and one ellipsis
    // character.
    FMain->Table().ReplaceDataRows({Clock(std::string(16 << 20, 'c'))});
    const QString shown = FMain->SG1->model()->index(0, Comment).data().toString();
    EXPECT_EQ(shown, QString(1000, 'c') + QChar(0x2026));
}

// A text cut short to fit its column shows whole, as plain text, when the
// pointer rests on it; a text that fits shows no tooltip.
TEST_F(MainWindowTest, CutShortCellsShowTheirWholeTextOnHover)
{
    Create({"x"});
    // The '&' shows the tooltip escapes its text: it comes back as "&amp;" inside a paragraph, not
    // read as markup.
    FMain->Table().ReplaceDataRows({Clock("R&D backup of the photos, then the music and the mail"), Clock("tea")});
    ShowAndSettle();
    // Set after the window is shown, so the first comment no longer fits while "tea" still does.
    FMain->SG1->setColumnWidth(Comment, 60);
    auto hover = [&](int row) {
        // A tooltip fades out for a moment after it was hidden.
        QToolTip::hideText();
        // The wait outlasts the fade, so a hidden tooltip is not counted as the next one.
        QTest::qWait(400);
        const QRect cell = FMain->SG1->visualRect(FMain->SG1->model()->index(row, Comment));
        QHelpEvent event(QEvent::ToolTip, cell.center(), FMain->SG1->viewport()->mapToGlobal(cell.center()));
        QApplication::sendEvent(FMain->SG1->viewport(), &event);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    EXPECT_EQ(hover(0), "<p>R&amp;D backup of the photos, then the music and the mail</p>");
    EXPECT_EQ(hover(1), "");
    QToolTip::hideText();
}

TEST_F(MainWindowTest, AClockAddedBelowTheGridsEdgeIsBroughtIntoSight)
{
    Create({"x"});
    std::vector<RowCells> rows(30, Clock("earlier"));
    FMain->Table().ReplaceDataRows(rows);
    ShowAndSettle();
    // The check needs rows below the viewport's last visible row, so that bringing into sight
    // means scrolling.
    ASSERT_EQ(FMain->SG1->rowAt(FMain->SG1->viewport()->height() - 1) < 29, true) << "the last rows are out of sight";
    // RowToWrite gives the row a new clock goes into; writing its Comment cell alone must scroll
    // the grid to it.
    const int row = FMain->Table().RowToWrite(true);
    FMain->Table().SetCell(Comment, row, "new");
    QTest::qWait(20);
    // The table row is one above the view's row, hence row - 1.
    const int y = FMain->SG1->rowViewportPosition(row - 1);
    EXPECT_GE(y, 0);
    EXPECT_LE(y + FMain->SG1->rowHeight(row - 1), FMain->SG1->viewport()->height())
        << "scrolled to " << FMain->SG1->verticalScrollBar()->value() << " of "
        << FMain->SG1->verticalScrollBar()->maximum();
}

TEST_F(MainWindowTest, EditAndDeleteFollowTheSelectedRow)
{
    Create({"x"});
    ShowAndSettle();
    ScheduleTable& table = FMain->Table();
    EXPECT_FALSE(CommandsEnabled()) << "a new table holds only the blank row";

    table.ReplaceDataRows({Clock("first"), Clock("second")});
    EXPECT_TRUE(CommandsEnabled());
    // A blank row after the two clocks: selecting it must disable Edit and Delete.
    table.AppendBlankRow();
    ClickRow(3);
    EXPECT_EQ(table.SelectedRow(), 3);
    EXPECT_FALSE(CommandsEnabled());
    ClickRow(2);
    EXPECT_EQ(table.SelectedRow(), 2);
    EXPECT_TRUE(CommandsEnabled());

    // A row that becomes a clock while selected, and one that stops being one.
    table.SelectRow(3);
    // The table's row 3 is the view's row 2.
    EXPECT_EQ(FMain->SG1->currentIndex().row(), 2) << "the view follows the table's selection";
    EXPECT_FALSE(CommandsEnabled());
    // Setting only Occurrence turns the blank row into a clock, and clearing it turns it back.
    table.SetCell(Occurrence, 3, "Daily");
    EXPECT_TRUE(CommandsEnabled());
    table.SetCell(Occurrence, 3, "");
    EXPECT_FALSE(CommandsEnabled());

    // Deleting the last clocks leaves the blank row selected and both disabled.
    Answer("yes");
    // Removes the appended row, leaving the two clocks and the table's own blank row.
    table.RemoveClockRow(3);
    ClickRow(1);
    FMain->GDelete->click();
    EXPECT_TRUE(CommandsEnabled());
    FMain->GDelete->click();
    // RowCount counts a row 0 that the loops here skip, so 2 means only the blank row is left.
    EXPECT_EQ(table.RowCount(), 2);
    EXPECT_EQ(table.SelectedRow(), 1);
    EXPECT_FALSE(CommandsEnabled());
}

// Keyboard alone: the Add button's menu opens as a drop-down's does, and
// Tab leaves the grid without moving its selection.
TEST_F(MainWindowTest, KeyboardOpensTheAddMenuAndTabLeavesTheGrid)
{
    Create({"x"});
    FMain->Table().ReplaceDataRows({Clock("first"), Clock("second")});
    ShowAndSettle();
    FMain->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(FMain));
    // Alt+Down and F4 are each expected to open the Add button's menu.
    for (const auto& [key, modifiers] :
         {std::pair{Qt::Key_Down, Qt::AltModifier}, std::pair{Qt::Key_F4, Qt::NoModifier}}) {
        bool opened = false;
        // The menu's own loop blocks keyClick while it is open; this timer, run inside that loop,
        // notes that the menu is shown and closes it so keyClick returns. It is parented to the
        // menu, so the timer is dropped if the menu goes.
        QTimer::singleShot(50, FMain->AddMenu, [&] {
            opened = FMain->AddMenu->isVisible();
            FMain->AddMenu->close();
        });
        QTest::keyClick(FMain->AdvToolBarButton1, key, modifiers);
        EXPECT_TRUE(opened) << key;
    }

    FMain->Table().SelectRow(2);
    FMain->SG1->setFocus();
    QTest::qWait(20);
    ASSERT_TRUE(FMain->SG1->hasFocus());
    // Tab must move focus out of the grid instead of moving to the next cell or row.
    QTest::keyClick(FMain->SG1, Qt::Key_Tab);
    EXPECT_EQ(FMain->Table().SelectedRow(), 2);
    EXPECT_FALSE(FMain->SG1->hasFocus());
}

TEST_F(MainWindowTest, DeleteAsksAndRemovesOnlyOnYes)
{
    Create({"x"});
    ScheduleTable& table = FMain->Table();
    table.ReplaceDataRows({Clock("first"), Clock("second"), Clock("third")});
    table.SelectRow(2);
    // The form of every Events entry for a box: "message", the title, '|' and the text.
    const std::string question = "message Delete|Are you sure you want to delete this task?";

    Answer("no");
    FMain->GDelete->click();
    EXPECT_EQ(Events(), std::vector<std::string>{question});
    // Row 0, three clocks and the blank row make 4.
    EXPECT_EQ(table.RowCount(), 4);
    // An empty list file shows that a No answer saved nothing.
    EXPECT_EQ(ListFile(), "") << "No saves nothing";

    Answer("yes");
    FMain->GDelete->click();
    EXPECT_EQ(table.RowCount(), 3);
    EXPECT_EQ(table.Cell(Comment, 1), "first");
    EXPECT_EQ(table.Cell(Comment, 2), "third");
    // After "second" is deleted, "third" moves up to row 2 and keeps the selection.
    EXPECT_EQ(table.SelectedRow(), 2) << "the selection rests on the row that followed";
    const std::string saved = ListFile();
    // The saved file must start with a fixed byte prefix, ahead of the records checked below.
    EXPECT_EQ(saved.rfind("\xEF\xBB\xBF", 0), 0u);
    // Each comment is a field of its own, so it sits between commas in the record.
    EXPECT_NE(saved.find(",first,"), std::string::npos);
    EXPECT_EQ(saved.find(",second,"), std::string::npos);
    EXPECT_NE(saved.find(",third,"), std::string::npos);
}

// A question during which the clocks change, as ticks and clock commands
// change them while a real one waits; closed, it answers No as a real one
// does.
class QuestionDuring : public MessageBoxes {
public:
    // Marks one box open, runs `meanwhile` as the work a real box's loop would run, then marks it
    // closed. It answers Yes unless the window called Close meanwhile, and then No, as a closed
    // real box does.
    MessageResult Show(const std::string&, const std::string&, MessageIcon, MessageButtons) override
    {
        open_ = 1;
        meanwhile();
        open_ = 0;
        return closed.empty() ? MessageResult::Yes : MessageResult::No;
    }
    // Lets the window find a box open before it decides to close it.
    int OpenCount() const override { return open_; }
    // Records the depth the window asks to close; the cases expect 1.
    void Close(int depth) override { closed.push_back(depth); }
    std::function<void()> meanwhile;
    std::vector<int> closed;

private:
    int open_ = 0;
};

// Each case asks about row `asked`, and while the question is open removes row `removedMeanwhile`.
// When the asked clock itself goes, the box is closed and nothing more is deleted: removing row 2
// of three leaves "first" and "third". When another goes, Yes deletes the asked clock at its new
// place: removing row 1 moves "second" to row 1, and deleting it leaves only "third".
TEST_F(MainWindowTest, TheDeleteQuestionGoesWithItsClock)
{
    struct Case {
        const char* name;
        std::vector<const char*> clocks;
        int asked;
        int removedMeanwhile;
        bool closed;
        std::vector<std::string> left;
    };
    const Case cases[] = {
        {"the clock fired", {"first", "second", "third"}, 2, 2, true, {"first", "third"}},
        {"the only clock fired", {"only"}, 1, 1, true, {""}},
        {"another clock fired", {"first", "second", "third"}, 2, 1, false, {"third"}},
    };
    QuestionDuring question;
    // Set before Create, so the window built by Create reports through `question`.
    context_.boxes = &question;
    Create({"x"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One QuestionDuring serves all cases, so the Close calls of the previous case are
        // dropped.
        question.closed.clear();
        ScheduleTable& table = FMain->Table();
        std::vector<RowCells> rows;
        for (const char* comment : c.clocks)
            rows.push_back(Clock(comment));
        table.ReplaceDataRows(rows);
        table.SelectRow(c.asked);
        // Captures `c` by reference; it stays valid for the case's loop pass, in which the click
        // runs the lambda.
        question.meanwhile = [&] { table.RemoveClockRow(c.removedMeanwhile); };
        FMain->GDelete->click();
        EXPECT_EQ(question.closed, c.closed ? std::vector<int>{1} : std::vector<int>{});
        std::vector<std::string> left;
        for (int row = 1; row < table.RowCount(); ++row)
            left.push_back(table.Cell(Comment, row));
        EXPECT_EQ(left, c.left);
    }
}

TEST_F(MainWindowTest, DeletingTheOnlyClockSavesTheBlankRow)
{
    Create({"x"});
    FMain->Table().ReplaceDataRows({Clock("only")});
    Answer("yes");
    FMain->GDelete->click();
    EXPECT_EQ(FMain->Table().RowCount(), 2);
    // After the fixed prefix, one record of eleven empty quoted fields ending in CR LF: the blank
    // row is saved, not an empty file.
    EXPECT_EQ(ListFile(), "\xEF\xBB\xBF\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"\r\n");
}

// A pointer to the TrayIcon member holding the menu action, the box's title and question, and the
// Events entry the simulated platform writes when the operation runs.
struct TrayOperation {
    QAction* TrayIcon::*item;
    const char* title;
    const char* question;
    const char* call;
};

TEST_F(MainWindowTest, TrayOperationsAskAndRunOnlyOnYes)
{
    const TrayOperation operations[] = {
        {&TrayIcon::Shutdown1, "Shutdown", "Proceed with computer shutdown?", "shutdown"},
        {&TrayIcon::Restart1, "Restart", "Proceed with computer restart?", "restart"},
        {&TrayIcon::Logoff1, "Log off", "Proceed with log off?", "logoff"},
        {&TrayIcon::Lock1, "Lock", "Proceed with lock?", "lock"},
        {&TrayIcon::Hibernate1, "Hibernate", "Proceed with hibernate?", "hibernate"},
    };
    Create({"x"});
    FMain->Table().ReplaceDataRows({Clock("kept")});
    for (const TrayOperation& op : operations) {
        SCOPED_TRACE(op.title);
        const std::string asked = std::string("message ") + op.title + "|" + op.question;
        ClearLog();
        // With No, only the question is logged; with Yes, the operation's entry follows it.
        Answer("no");
        (FMain->TrayIcon1->*op.item)->trigger();
        EXPECT_EQ(Events(), std::vector<std::string>{asked});
        ClearLog();
        Answer("yes");
        (FMain->TrayIcon1->*op.item)->trigger();
        EXPECT_EQ(Events(), (std::vector<std::string>{asked, op.call}));
    }
    // Tray operations act on the computer, never on the clock list, and they save nothing.
    EXPECT_EQ(FMain->Table().RowCount(), 2) << "the table is not touched";
    EXPECT_EQ(ListFile(), "");
}

// Some trays hand the icon's messages to a notification service of the
// desktop; without one a notice is a box, never a balloon nobody sees.
TEST_F(MainWindowTest, NoticesAreBalloonsOnlyWhereTheTraysMessagesAreSeen)
{
    // A fake notification area: `messages` chooses whether the tray's messages are seen, and
    // `iconsMade` counts how often the tray makes its icon.
    struct Area : NotificationArea {
        bool messages = false;
        int iconsMade = 0;
        bool Available() override { return true; }
        bool ShowsMessages() override { return messages; }
        void IconMade() override { ++iconsMade; }
        void OnChange(std::function<void()>) override {}
    } area;
    Create({"x"});
    FMain->TrayIcon1->FollowNotificationArea(area);
    EXPECT_EQ(area.iconsMade, 1) << "the area settles the icon's kind as it is followed";
    QSignalSpy balloons(FMain->TrayIcon1, &TrayIcon::Balloon);
    // One line of the fail file makes the simulated restart refuse, with the rest of the line as
    // its reason.
    std::ofstream(SimFolder() + "/fail") << "restart the system asks for an administrator's permission\n";
    Answer("yes");
    const std::string notice = "Restart was not carried out: the system asks for an administrator's permission.";
    ClearLog();
    FMain->TrayIcon1->Restart1->trigger();
    QTest::qWait(20);
    // With no messages seen, the notice goes to a box titled Quorvane and no balloon is emitted.
    EXPECT_EQ(Events().back(), "message Quorvane|" + notice);
    EXPECT_EQ(balloons.count(), 0);

    area.messages = true;
    ClearLog();
    FMain->TrayIcon1->Restart1->trigger();
    QTest::qWait(20);
    EXPECT_EQ(Events().back(), "refused restart");
    ASSERT_EQ(balloons.count(), 1);
    // Argument 1 of the Balloon signal is its text; argument 0 is its title.
    EXPECT_EQ(balloons.at(0).at(1).toString().toStdString(), notice);
    // Replaces the stack-local area the tray follows before that area is destroyed at the test's
    // end.
    FMain->TrayIcon1->SetAvailability([] { return true; }); // the area goes before the window
}

TEST_F(MainWindowTest, TrayOperationThatDidNotHappenIsTold)
{
    // Without a tray every refusal is told in a box. The notices come after both questions and the
    // restart's refusal, once the loop has run.
    Create({"x"}, /*tray=*/false);
    std::ofstream(SimFolder() + "/fail") << "restart the system asks for an administrator's permission\n";
    // Hibernation reported as not allowed: no operation entry is logged, and the notice gives that
    // reason.
    std::ofstream(SimFolder() + "/hibernate_allowed") << "0";
    Answer("yes");
    ClearLog();
    FMain->TrayIcon1->Restart1->trigger();
    FMain->TrayIcon1->Hibernate1->trigger();
    QTest::qWait(20);
    EXPECT_EQ(Events(), (std::vector<std::string>{
                            "message Restart|Proceed with computer restart?",
                            "refused restart",
                            "message Hibernate|Proceed with hibernate?",
                            "message Quorvane|Restart was not carried out: the system asks for an administrator's "
                            "permission.",
                            "message Quorvane|Hibernate was not carried out: hibernation is not allowed on this "
                            "computer.",
                        }));
}

// A tray shows one balloon at a time; the second of two refusals told
// together must not take the first one's place.
TEST_F(MainWindowTest, NoticesWithinABalloonsTimeShareIt)
{
    Create({"x"});
    // The hibernate line has no reason, so the simulated default text is told.
    std::ofstream(SimFolder() + "/fail") << "restart the system asks for an administrator's permission\nhibernate\n";
    Answer("yes");
    FMain->TrayIcon1->Restart1->trigger();
    FMain->TrayIcon1->Hibernate1->trigger();
    QTest::qWait(20);
    const QStringList texts = FMain->TrayIcon1->BalloonTexts();
    ASSERT_EQ(texts.size(), 2) << texts.join('|').toStdString();
    EXPECT_EQ(texts[0].toStdString(),
              "Restart was not carried out: the system asks for an administrator's permission.");
    EXPECT_EQ(texts[1].toStdString(), "Hibernate was not carried out: the simulated machine refuses it.");
    // A stream of notices keeps the latest, not every one it ever joined.
    for (int i = 1; i <= 7; ++i)
        FMain->TrayIcon1->ShowBalloon(QStringLiteral("Quorvane"), QString::number(i));
    // Seven notices in a row keep only the last five.
    EXPECT_EQ(FMain->TrayIcon1->BalloonTexts(), (QStringList{"3", "4", "5", "6", "7"}));

    // A notification service keeps each message by itself.
    struct Area : NotificationArea {
        bool Available() override { return true; }
        // A service that stacks messages keeps each one apart, so the new refusal shows alone.
        bool MessagesStack() override { return true; }
        void OnChange(std::function<void()>) override {}
    } area;
    FMain->TrayIcon1->FollowNotificationArea(area);
    FMain->TrayIcon1->Restart1->trigger();
    QTest::qWait(20);
    EXPECT_EQ(FMain->TrayIcon1->BalloonTexts().size(), 1);
    FMain->TrayIcon1->SetAvailability([] { return true; }); // the area goes before the window
}

// Many notices at once (clocks missed while the computer was off), or one
// with a very long comment, still make a balloon that fits on the screen;
// the latest are shown.
TEST(TrayBalloon, LongAndManyNoticesAreCutShortAndCounted)
{
    // Worked cases: seven notices drop the first two and say so in one line ahead of the last
    // five. 1000 characters are cut to 299 and an ellipsis, 300 in all, while exactly 300 is kept.
    // 298 characters, a two-unit pair and 'd' are cut before the pair, not inside it. With
    // readAsMarkup, '<', '>' and '&' are escaped.
    const QString longText(1000, 'c');
    const QString pair = QString::fromUtf8("\xF0\x9F\x98\x80"); // one character, two UTF-16 units
    const struct {
        const char* what;
        QStringList texts;
        QString shown;
        bool readAsMarkup = false;
    } cases[] = {
        {"one", {"a"}, "a"},
        {"five", {"1", "2", "3", "4", "5"}, "1\n2\n3\n4\n5"},
        {"seven", {"1", "2", "3", "4", "5", "6", "7"}, "2 earlier notices are not shown.\n3\n4\n5\n6\n7"},
        {"six", {"1", "2", "3", "4", "5", "6"}, "1 earlier notice is not shown.\n2\n3\n4\n5\n6"},
        {"a long one", {longText, "b"}, QString(299, 'c') + QChar(0x2026) + "\nb"},
        {"as long as allowed", {QString(300, 'c')}, QString(300, 'c')},
        {"not inside a pair", {QString(298, 'c') + pair + "d"}, QString(298, 'c') + QChar(0x2026)},
        {"markup shown as is", {"a <b>&amp;</b>", "x > y"}, "a &lt;b&gt;&amp;amp;&lt;/b&gt;\nx &gt; y", true},
        {"plain balloon", {"a <b>"}, "a <b>", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TrayIcon::BalloonText(c.texts, c.readAsMarkup), c.shown) << c.what;
    // The third argument counts notices dropped earlier; with nothing dropped from these two, the
    // count is 3.
    EXPECT_EQ(TrayIcon::BalloonText({"4", "5"}, false, 3), "3 earlier notices are not shown.\n4\n5")
        << "dropped from a stream of notices";
}

TEST_F(MainWindowTest, ClosingHidesAndShowsTheBalloonOnce)
{
    Create({"x"});
    QSignalSpy balloons(FMain->TrayIcon1, &TrayIcon::Balloon);
    ShowAndSettle();
    // The first close hides the window with a balloon, not exiting the program.
    FMain->close();
    EXPECT_FALSE(FMain->isVisible());
    ASSERT_EQ(balloons.count(), 1);
    EXPECT_EQ(balloons.at(0).at(0).toString(), "Quorvane");
    EXPECT_EQ(balloons.at(0).at(1).toString(), "Quorvane is working in the background!");

    // The double-click on the tray shows the window again.
    FMain->TrayIcon1DblClick();
    EXPECT_TRUE(FMain->isVisible());
    FMain->close();
    EXPECT_FALSE(FMain->isVisible());
    EXPECT_EQ(balloons.count(), 1) << "a second close is silent";
}

// Without a notification area the tray menu's Exit is out of reach:
// closing asks whether to exit or to go on minimized.
TEST_F(MainWindowTest, WithoutNotificationAreaClosingAsksToExitOrMinimize)
{
    Create({"x"}, /*tray=*/false);
    QSignalSpy balloons(FMain->TrayIcon1, &TrayIcon::Balloon);
    ShowAndSettle();
    Answer("no");
    // Answer no means going on minimized: the window stays shown but minimized, and no balloon is
    // emitted.
    FMain->close();
    QTest::qWait(20);
    ASSERT_EQ(Events().size(), 1u);
    EXPECT_EQ(Events()[0].rfind("message Quorvane|This desktop has no notification area", 0), 0u) << Events()[0];
    EXPECT_TRUE(FMain->isVisible());
    EXPECT_TRUE(FMain->isMinimized());
    EXPECT_EQ(balloons.count(), 0);

    // Exit ends the message loop as the tray menu's Exit does. The
    // application's own loop, unlike a nested one, lets later tests' loops
    // run after it ended.
    QTimer::singleShot(0, qApp, [&] {
        Answer("yes");
        FMain->close();
    });
    QTimer timeout;
    timeout.setSingleShot(true);
    // A way out if Yes does not end the loop: exec then returns 99 and the check fails instead of
    // hanging.
    QObject::connect(&timeout, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    timeout.start(2000);
    EXPECT_EQ(QCoreApplication::exec(), 0) << "Yes ends the program";
}

// Without a mouse: Return on the grid opens the selected clock's editor and
// Delete removes it; the Menu key and Shift+F10 open the tray's menu, which
// a tray opens only for the mouse, and Ctrl+Q is its Exit.
TEST_F(MainWindowTest, TheKeyboardReachesWhatTheMouseDoes)
{
    Create({"x"});
    FMain->Table().ReplaceDataRows({Clock("first"), Clock("second")});
    ShowAndSettle();
    QApplication::setActiveWindow(FMain);
    // Focus is checked before any click, as the window opens.
    EXPECT_EQ(FMain->focusWidget(), FMain->SG1) << "the list has the focus when the window opens";
    ClickRow(2);

    bool editorShown = false;
    // A timer of 0 fires inside the editor's modal loop, so it sees the editor shown and rejects
    // it, letting keyClick return.
    QTimer::singleShot(0, FClock, [&] {
        editorShown = FClock->isVisible();
        FClock->reject();
    });
    QTest::keyClick(FMain->SG1, Qt::Key_Return);
    EXPECT_TRUE(editorShown);
    Answer("yes");
    // Delete removes the selected row 2 after Yes, leaving "first" and the blank row.
    QTest::keyClick(FMain->SG1, Qt::Key_Delete);
    EXPECT_EQ(FMain->Table().RowCount(), 2);
    EXPECT_EQ(FMain->Table().Cell(Comment, 1), "first");

    QMenu* menu = FMain->TrayIcon1->PopupMenu1;
    bool menuShown = false;
    QTimer::singleShot(50, menu, [&] {
        menuShown = menu->isVisible();
        menu->close();
    });
    // A keyboard-reason context menu event on the grid, as the Menu key sends, must open the
    // tray's menu.
    QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(5, 5), FMain->SG1->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(FMain->SG1, &menuKey);
    EXPECT_TRUE(menuShown);
    menuShown = false;
    QTimer::singleShot(50, menu, [&] {
        menuShown = menu->isVisible();
        menu->close();
    });
    QApplication::setActiveWindow(FMain);
    QTest::keyClick(FMain->SG1, Qt::Key_F10, Qt::ShiftModifier);
    EXPECT_TRUE(menuShown) << "Shift+F10";

    // Ctrl+Q sent inside the application's own loop must end it with 0, as the tray menu's Exit
    // does.
    QTimer::singleShot(0, qApp, [] {
        QApplication::setActiveWindow(FMain);
        QTest::keyClick(FMain->SG1, Qt::Key_Q, Qt::ControlModifier);
    });
    QTimer timeout;
    timeout.setSingleShot(true);
    QObject::connect(&timeout, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    timeout.start(2000);
    EXPECT_EQ(QCoreApplication::exec(), 0) << "Ctrl+Q ends the program";
}

TEST_F(MainWindowTest, WhenTheTrayGoesAHiddenWindowComesBackMinimized)
{
    Create({"x"});
    bool tray = true;
    // The tray's presence comes from `tray`, and AvailabilityChanged tells the window to look
    // again.
    FMain->TrayIcon1->SetAvailability([&tray] { return tray; });
    ShowAndSettle();
    FMain->close();
    ASSERT_FALSE(FMain->isVisible());
    FMain->TrayIcon1->AvailabilityChanged();
    EXPECT_FALSE(FMain->isVisible()) << "the tray is still there";
    tray = false;
    // With the tray gone, a hidden window would be out of reach, so it comes back minimized.
    FMain->TrayIcon1->AvailabilityChanged();
    QTest::qWait(20);
    EXPECT_TRUE(FMain->isVisible());
    EXPECT_TRUE(FMain->isMinimized());
}

// Counts the showings of a dialog and closes it at once.
class DialogCloser : public QObject {
public:
    // The timer checks every 10 ms and rejects the dialog while it is visible, so a modal exec
    // returns on its own.
    explicit DialogCloser(QDialog* dialog) : dialog_(dialog)
    {
        dialog_->installEventFilter(this);
        connect(&timer_, &QTimer::timeout, this, [this] {
            if (dialog_->isVisible())
                dialog_->reject();
        });
        timer_.start(10);
    }
    int shown = 0;
    bool mainVisibleAtShow = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == dialog_ && event->type() == QEvent::Show) {
            ++shown;
            // Notes whether the main window was already shown when the dialog appeared.
            mainVisibleAtShow = FMain && FMain->isVisible();
        }
        return false;
    }

private:
    QDialog* dialog_;
    QTimer timer_;
};

class StartArguments : public MainWindowTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(StartArguments, SoleAutoHidesOnceInAnyCase)
{
    Create({GetParam()});
    DialogCloser about(FAbout);
    ShowAndSettle();
    // A lone /auto, in any letter case, starts hidden in the tray without opening About.
    EXPECT_FALSE(FMain->isVisible());
    EXPECT_EQ(about.shown, 0);
    FMain->TrayIcon1DblClick();
    QTest::qWait(50);
    // Showing the window from the tray after that must keep it shown.
    EXPECT_TRUE(FMain->isVisible()) << "hidden once per run only";
}

INSTANTIATE_TEST_SUITE_P(Cases, StartArguments, ::testing::Values("/auto", "/AUTO", "/Auto"));

// Notes, when its window is hidden, what `seen` says then.
class HideWatch : public QObject {
public:
    explicit HideWatch(std::function<bool()> seen) : seen_(std::move(seen)) {}
    std::optional<bool> seenWhenHidden;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Only the first hide is noted; later hides keep the first answer.
        if (event->type() == QEvent::Hide && !seenWhenHidden)
            seenWhenHidden = seen_();
        return false;
    }

private:
    std::function<bool()> seen_;
};

// The tray icon and its tooltip come at the loop's first turn, after the
// window is mapped: still before "/auto" hides the window into the tray,
// and before the first tick.
TEST_F(MainWindowTest, TrayIsUpWithTheNextClockBeforeAutoHides)
{
    ScheduleTable saved;
    RowCells counter = Clock("counter");
    counter[Occurrence] = "Count timer";
    counter[KindCode] = "14";
    counter[ActiveFlag] = "1";
    counter[TriggerValue] = "00:10:00";
    saved.ReplaceDataRows({counter});
    // Saved before Create, so the window starts with this counter and names it in the tooltip.
    SaveOperationsList(saved, ListFileNameFor(AppFolder()));
    Create({"/auto"});
    HideWatch watch([] { return FMain->TrayIcon1->isVisible(); });
    FMain->installEventFilter(&watch);
    ShowAndSettle();
    EXPECT_FALSE(FMain->isVisible());
    EXPECT_EQ(watch.seenWhenHidden, std::optional<bool>(true)) << "the tray was up when the window hid into it";
    EXPECT_EQ(FMain->TrayIcon1->toolTip(), "Quorvane\nShutdown in 10 min");
}

// Started hidden (at logon, or by a clock command), the window opened from
// the tray also gives the clock list the focus.
TEST_F(MainWindowTest, TheListHasTheFocusAlsoWhenTheWindowFirstOpensFromTheTray)
{
    Create({"/auto"});
    ShowAndSettle();
    ASSERT_FALSE(FMain->isVisible());
    FMain->TrayIcon1DblClick();
    QApplication::setActiveWindow(FMain);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), FMain->SG1);
}

QStringList MenuTexts(const QMenu& menu)
{
    QStringList texts;
    for (const QAction* action : menu.actions())
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

TEST_F(MainWindowTest, TrayMenuHoldsItsItemsInOrderAndAddsEachKind)
{
    Create({"x"});
    TrayIcon& tray = *FMain->TrayIcon1;
    ASSERT_EQ(tray.contextMenu(), tray.PopupMenu1);
    EXPECT_EQ(MenuTexts(*tray.PopupMenu1),
              (QStringList{"Add clock", "-", "Shutdown", "Restart", "Log off", "Lock", "Hibernate", "-", "Exit"}));
    // The first item, "Add clock", holds the submenu of the four kinds.
    const QMenu* add = tray.PopupMenu1->actions().front()->menu();
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(MenuTexts(*add),
              (QStringList{"Specific time...", "Counter...", "Idle time...", "Battery percentage..."}));
    const std::pair<QAction*, QDialog*> adds[] = {
        {tray.Specifictime2, FClock},
        {tray.Counter2, FCounter},
        {tray.Idletime2, FIdleTime},
        {tray.Batterypercentage1, FBattery},
    };
    for (const auto& [item, editor] : adds) {
        SCOPED_TRACE(item->text().toStdString());
        ASSERT_TRUE(add->actions().contains(item));
        // Each editor gets its own closer, so `shown` counts only the showing caused by this item.
        DialogCloser closer(editor);
        item->trigger();
        EXPECT_EQ(closer.shown, 1);
    }
}

// At login the program may start before the panel that holds the tray.
TEST_F(MainWindowTest, AWindowMinimizedForWantOfATrayGoesIntoTheTrayThatComes)
{
    Create({"/auto"});
    bool tray = false;
    FMain->TrayIcon1->SetAvailability([&tray] { return tray; });
    auto trayThere = [&](bool there) {
        tray = there;
        FMain->TrayIcon1->AvailabilityChanged();
    };
    ShowAndSettle();
    // No tray at start: the window stays shown, minimized.
    EXPECT_TRUE(FMain->isVisible());
    EXPECT_TRUE(FMain->isMinimized());
    trayThere(true);
    EXPECT_FALSE(FMain->isVisible());

    // The tray goes and comes back: the window goes back into it.
    trayThere(false);
    EXPECT_TRUE(FMain->isMinimized());
    trayThere(true);
    EXPECT_FALSE(FMain->isVisible());

    // A window the user restored stays where the user put it, minimized too.
    trayThere(false);
    // Restored by the user, the window is then minimized by hand. A tray that comes afterwards
    // leaves it minimized instead of hiding it.
    FMain->TrayIcon1DblClick();
    QTest::qWait(20);
    FMain->showMinimized();
    trayThere(true);
    EXPECT_TRUE(FMain->isVisible());
    EXPECT_TRUE(FMain->isMinimized());
}

TEST_F(MainWindowTest, OtherArgumentsNeitherHideNorOpenAbout)
{
    // "/auto" with another argument, a longer word, or another word alone must neither hide the
    // window nor open About.
    for (const QStringList& arguments : {QStringList{"/auto", "x"}, QStringList{"/autox"}, QStringList{"x"}}) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        Create(arguments);
        DialogCloser about(FAbout);
        ShowAndSettle();
        EXPECT_TRUE(FMain->isVisible());
        EXPECT_EQ(about.shown, 0);
        // Destroys the forms, so the next Create starts a fresh window.
        DestroyForms();
    }
}

TEST_F(MainWindowTest, NoArgumentOpensAboutOnceOverTheShownWindow)
{
    Create({});
    DialogCloser about(FAbout);
    ShowAndSettle();
    QTest::qWait(50);
    EXPECT_EQ(about.shown, 1);
    // About opened while the main window was already shown, not before it.
    EXPECT_TRUE(about.mainVisibleAtShow);
    EXPECT_TRUE(FMain->isVisible()) << "closing About leaves the main window shown";
    FMain->close();
    FMain->TrayIcon1DblClick();
    QTest::qWait(50);
    // Showing the window again from the tray does not open About a second time.
    EXPECT_EQ(about.shown, 1);
}

TEST_F(MainWindowTest, DoubleClickOnTheBlankRowOpensNothing)
{
    Create({"x"});
    ShowAndSettle();
    // Double-clicks view row 0, the blank row, which has no clock to edit.
    QTest::mouseDClick(FMain->SG1->viewport(), Qt::LeftButton, {},
                       FMain->SG1->visualRect(FMain->SG1->model()->index(0, 1)).center());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(MainWindowTest, TicksCountDownShowTheNextClockAndTellOnceOfMissingIdleTime)
{
    // An unreadable idle time makes the idle clock's warning come as a balloon.
    std::ofstream(SimFolder() + "/idle_ms") << "unreadable";
    Create({"x"});
    QSignalSpy balloons(FMain->TrayIcon1, &TrayIcon::Balloon);
    RowCells counter = Clock("counter");
    counter[Occurrence] = "Count timer";
    counter[KindCode] = "14";
    counter[ActiveFlag] = "1";
    counter[TriggerValue] = "00:10:00";
    RowCells idle = Clock("idle");
    idle[Occurrence] = "Idle time";
    idle[KindCode] = "12";
    idle[ActiveFlag] = "1";
    idle[TriggerValue] = "00:10:00";
    FMain->Table().ReplaceDataRows({counter, idle});
    // Waits up to 400 × 10 ms for two ticks, 00:10:00 to 00:09:58.
    for (int i = 0; i < 400 && FMain->Table().Cell(TriggerValue, 1) != "00:09:58"; ++i)
        QTest::qWait(10);
    ASSERT_EQ(FMain->Table().Cell(TriggerValue, 1), "00:09:58") << "one second per tick";
    // 9 min 58 s left still reads as 10 min in the tooltip.
    EXPECT_EQ(FMain->TrayIcon1->toolTip(), "Quorvane\nShutdown in 10 min");
    ASSERT_EQ(balloons.count(), 1) << "told once, not every tick";
    EXPECT_EQ(balloons.at(0).at(1).toString().toStdString(),
              "Idle time cannot be read on this desktop, so idle-time clocks will not fire.");
}

// A box that waits as a real one does: in an event loop of its own, here
// until a time has passed. It notes what a watched cell held as it opened
// and as it closed.
class WaitingBoxes : public MessageBoxes {
public:
    // `table` is a reference to a pointer, because the table exists only after Create; the test
    // sets it once the window is built.
    WaitingBoxes(const ScheduleTable*& table, int waitMs) : table_(table), waitMs_(waitMs) {}
    MessageResult Show(const std::string& text, const std::string&, MessageIcon, MessageButtons) override
    {
        texts.push_back(text);
        // Table row 2 is the "other" counter, whose cell must change while the box waits.
        const std::string opened = table_->Cell(TriggerValue, 2);
        QEventLoop loop;
        // A loop of its own for waitMs, so the timers of the window's ticks keep running
        // meanwhile, as under a real box.
        QTimer::singleShot(waitMs_, &loop, &QEventLoop::quit);
        loop.exec();
        waits.emplace_back(opened, table_->Cell(TriggerValue, 2));
        return MessageResult::Ok;
    }
    std::vector<std::string> texts;
    std::vector<std::pair<std::string, std::string>> waits;

private:
    const ScheduleTable*& table_;
    int waitMs_;
};

// Clocks run on while a warning waits for its OK, or an unattended
// computer would never carry out the operation it warns of.
TEST_F(MainWindowTest, TicksRunWhileAWarningBoxWaits)
{
    const ScheduleTable* table = nullptr;
    // 2600 ms is long enough for more than two ticks of one second each.
    WaitingBoxes boxes(table, 2600);
    context_.boxes = &boxes;
    // Turns the warning on before Create, so the window starts with it.
    platform_->settings->WriteInteger(kSettingsKey, kWarningValue, 1);
    Create({"x"});
    table = &FMain->Table();
    RowCells warned = Clock("warned");
    warned[Occurrence] = "Count timer";
    warned[KindCode] = "14";
    warned[ActiveFlag] = "1";
    // Warned at its fourth tick: by then the timer runs steadily, as it
    // does for all but the first ticks.
    warned[TriggerValue] = "00:05:03";
    RowCells other = warned;
    other[Comment] = "other";
    other[TriggerValue] = "00:30:00";
    FMain->Table().ReplaceDataRows({warned, other});
    // Waits up to 9 s: four ticks to the warning, then the box's 2.6 s wait.
    for (int i = 0; i < 900 && boxes.waits.empty(); ++i)
        QTest::qWait(10);
    ASSERT_EQ(boxes.waits.size(), 1u) << "the warning came and went";
    EXPECT_EQ(boxes.texts[0], "You are scheduled to Shutdown in less then 5 minutes!");
    const auto& [opened, closed] = boxes.waits[0];
    // Both texts have the same form, such as 00:29:56, so comparing them as strings compares the
    // times.
    EXPECT_LT(closed, opened) << "the other counter counted on while the box waited (" << opened << " when it opened)";
}

TEST_F(MainWindowTest, TheTimerSleepsWhileNoClockIsActiveAndTicksAtOnceOnResume)
{
    Create({"x"});
    EXPECT_FALSE(FMain->TimerAlarm.isActive()) << "the blank row";
    FMain->Table().ReplaceDataRows({Clock("inactive")});
    EXPECT_FALSE(FMain->TimerAlarm.isActive());
    // Time, kind and active flag are set in that order; the last of them makes the clock active
    // and must arm the timer at once.
    FMain->Table().SetCell(TriggerValue, 1, "00:10:00");
    FMain->Table().SetCell(KindCode, 1, "14");
    FMain->Table().SetCell(ActiveFlag, 1, "1");
    EXPECT_TRUE(FMain->TimerAlarm.isActive()) << "a clock made active arms it at once";
    FMain->SystemResumed();
    // Resuming ticks at once, without waiting for the timer: 00:10:00 becomes 00:09:59.
    EXPECT_EQ(FMain->Table().Cell(TriggerValue, 1), "00:09:59") << "woken: the tick runs at once";
    EXPECT_TRUE(FMain->TimerAlarm.isActive());
    // The next tick is due within about a second, following the seconds of the clock.
    EXPECT_LE(FMain->TimerAlarm.remainingTime(), 1010) << "and follows the seconds";
    FMain->Table().SetCell(ActiveFlag, 1, "0");
    // Waits up to 300 × 10 ms for the timer to find no active clock and stop.
    for (int i = 0; i < 300 && FMain->TimerAlarm.isActive(); ++i)
        QTest::qWait(10);
    EXPECT_FALSE(FMain->TimerAlarm.isActive()) << "the next tick finds nothing armed";
    // The inactive clock did not count down while the timer ran out.
    EXPECT_EQ(FMain->Table().Cell(TriggerValue, 1), "00:09:59");
}

} // namespace
} // namespace quorvane::testing
