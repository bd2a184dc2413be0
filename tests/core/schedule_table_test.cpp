/*
 * Checks ScheduleTable, a grid whose row 0 holds column headers and whose later rows hold clocks,
 * each cell holding text and optionally an image index. AddClock fills a row the way an editor
 * does, and RecordingObserver logs each notification as a string so that order can be compared.
 * The tests cover reuse of the blank row, text and image cells, stripping markup for display, and
 * row removal with its effect on selection and row ids. They also cover clearing, out-of-range
 * access, and a failed refill that must leave a new table and still end its reset.
 */
#include "core/schedule_table.h"

#include <gtest/gtest.h>

#include "platform/contract/app_error.h"

namespace quorvane {
namespace {

// Fills a row as an editor would, with a recognisable comment.
int AddClock(ScheduleTable& table, const std::string& comment)
{
    // On a new table this returns the blank row 1; once that row holds a clock, the next call
    // appends a row.
    const int row = table.RowToWrite(true);
    table.SetImageCell(OperationImage, row, 3);
    table.SetCell(Occurrence, row, "Once<P align=\"center\"></P>");
    table.SetCell(Comment, row, comment);
    table.SetImageCell(ActiveImage, row, 5);
    table.SetCell(KindCode, row, "11");
    return row;
}

class RecordingObserver : public TableObserver {
public:
    std::vector<std::string> events;
    void BeginInsertRows(int first, int last) override { events.push_back("insert " + Span(first, last)); }
    void BeginRemoveRows(int first, int last) override { events.push_back("remove " + Span(first, last)); }
    void BeginReset() override { events.push_back("reset"); }
    void CellChanged(int column, int row) override
    {
        events.push_back("cell " + std::to_string(column) + "," + std::to_string(row));
    }

private:
    // A one-row insert at row 2 is logged as "insert 2-2".
    static std::string Span(int a, int b) { return std::to_string(a) + "-" + std::to_string(b); }
};

TEST(ScheduleTable, NewTableIsHeaderAndBlankRow)
{
    ScheduleTable table;
    // Even with no clock, the table has two rows: the header row plus one blank row.
    EXPECT_EQ(table.RowCount(), 2);
    EXPECT_EQ(table.Cell(0, 0), "Operation<P align=\"center\"></P>");
    EXPECT_EQ(table.Cell(4, 0), "Active<P align=\"center\"></P>");
    // Column 5 has no header text, unlike the shown columns before it.
    EXPECT_EQ(table.Cell(5, 0), "");
    for (int c = 0; c < kColumnCount; ++c)
        EXPECT_EQ(table.Cell(c, 1), "");
    EXPECT_FALSE(table.IsClock(1));
    EXPECT_EQ(table.SelectedRow(), 1);
}

TEST(ScheduleTable, RowToWriteReusesBlankRowThenAppends)
{
    ScheduleTable table;
    EXPECT_EQ(AddClock(table, "a"), 1);
    EXPECT_EQ(table.RowCount(), 2);
    EXPECT_EQ(AddClock(table, "b"), 2);
    EXPECT_EQ(table.RowCount(), 3);
    table.SelectRow(1);
    // With false, RowToWrite returns the selected row instead of appending, so the count stays at
    // 3.
    EXPECT_EQ(table.RowToWrite(false), 1);
    EXPECT_EQ(table.RowCount(), 3);
}

TEST(ScheduleTable, SetImageCellReplacesTextAndImage)
{
    ScheduleTable table;
    table.SetCell(OperationImage, 1, "junk");
    // SetImageCell also writes the index as the cell's text, so "junk" becomes "4".
    table.SetImageCell(OperationImage, 1, 4);
    EXPECT_EQ(table.Cell(OperationImage, 1), "4");
    EXPECT_EQ(table.Image(OperationImage, 1), 4);
    EXPECT_FALSE(table.Image(Occurrence, 1).has_value());
}

TEST(ScheduleTable, AttachImageFromTextKeepsTextAndRejectsNonIntegers)
{
    ScheduleTable table;
    table.SetCell(ActiveImage, 1, "6");
    table.AttachImageFromText(ActiveImage, 1);
    EXPECT_EQ(table.Image(ActiveImage, 1), 6);
    EXPECT_EQ(table.Cell(ActiveImage, 1), "6");
    table.SetCell(OperationImage, 1, "x");
    try {
        // The cell text is parsed as an integer; text that is not one throws ConversionError,
        // which quotes the text.
        table.AttachImageFromText(OperationImage, 1);
        FAIL();
    } catch (const ConversionError& e) {
        EXPECT_STREQ(e.what(), "'x' is not a valid integer value");
    }
}

TEST(ScheduleTable, PlainText)
{
    // Tags in angle brackets are dropped and a br tag in any case becomes CRLF. A "<" with no
    // closing ">" stays as text, so "Once <3" and "a<BR" are unchanged, and "x<b>y <z" loses only
    // its first tag.
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"Once<P align=\"center\"></P>", "Once"},
        {"Count timer<P align=\"center\"></P>", "Count timer"},
        {"a<br>b<HR>c<Br>", "a\r\nb\r\nc\r\n"},
        {"<b>bold</b> text", "bold text"},
        {"no tags", "no tags"},
        {"Once <3", "Once <3"},
        {"a<BR", "a<BR"},
        {"x<b>y <z", "xy <z"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScheduleTable::PlainText(c.in), c.out) << c.in;
}

// What the grid shows of a cell is bounded, however long the cell.
TEST(ScheduleTable, PlainTextPrefix)
{
    // The limit counts characters, not bytes: 999 a's plus "äö" keeps the two-byte "ä" whole
    // before the ellipsis. Tags do not count, so bold markup around 1000 a's still shows exactly
    // 1000 with no ellipsis.
    const std::string ellipsis = "\u2026";
    const std::string a1000(1000, 'a');
    struct Case {
        std::string in;
        std::string out;
    } cases[] = {
        {"Once<P align=\"center\"></P>", "Once"},
        {"Once <3", "Once <3"},
        {a1000, a1000},
        {a1000 + "b", a1000 + ellipsis},
        {"<b>" + a1000 + "</b>", a1000},
        {std::string(999, 'a') + "äö", std::string(999, 'a') + "ä" + ellipsis},
        {"<i>" + std::string(16 << 20, 'x'), std::string(1000, 'x') + ellipsis},
        {std::string(16 << 20, '<'), std::string(1000, '<') + ellipsis},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScheduleTable::PlainTextPrefix(c.in, 1000), c.out) << c.in.substr(0, 40);
}

// Only the kind's display text carries markup; a comment or typed days are
// the user's words, "<" and all.
TEST(ScheduleTable, OnlyTheOccurrenceIsShownWithoutItsMarkup)
{
    ScheduleTable table;
    AddClock(table, "Call Bob <bob@example.com> & <b>Ann</b>");
    table.SetCell(Occurrence, 1, "Once<P align=\"center\"></P>");
    table.SetCell(Schedule, 1, "Each Monday, <b>x</b> at 10:00:00");
    // Only Occurrence loses its markup. Comment and Schedule are shown verbatim, and a limit of 8
    // cuts the comment to "Call Bob" plus an ellipsis.
    EXPECT_EQ(table.ShownCellText(Occurrence, 1, 1000), "Once");
    EXPECT_EQ(table.ShownCellText(Comment, 1, 1000), "Call Bob <bob@example.com> & <b>Ann</b>");
    EXPECT_EQ(table.ShownCellText(Schedule, 1, 1000), "Each Monday, <b>x</b> at 10:00:00");
    EXPECT_EQ(table.ShownCellText(Comment, 1, 8), "Call Bob\u2026");
}

TEST(ScheduleTable, RemovingOnlyClockLeavesBlankRowSelected)
{
    ScheduleTable table;
    AddClock(table, "only");
    // Removing the only clock blanks row 1 instead of dropping it, with no images left, so the
    // table keeps its header and blank row.
    table.RemoveClockRow(1);
    EXPECT_EQ(table.RowCount(), 2);
    EXPECT_EQ(table.Cell(1, 0), "Occurrence<P align=\"center\"></P>");
    for (int c = 0; c < kColumnCount; ++c) {
        EXPECT_EQ(table.Cell(c, 1), "");
        EXPECT_FALSE(table.Image(c, 1).has_value());
    }
    EXPECT_EQ(table.SelectedRow(), 1);
}

TEST(ScheduleTable, RemovingMiddleRowMovesFollowingRowsUpWithImages)
{
    ScheduleTable table;
    for (const char* c : {"a", "b", "c"})
        AddClock(table, c);
    // The image and the warned flag on row 3 show that removal moves whole rows up, images and
    // hidden columns included.
    table.SetImageCell(ActiveImage, 3, 6);
    table.SetCell(WarnedFlag, 3, "1");
    table.SelectRow(2);
    table.RemoveClockRow(2);
    EXPECT_EQ(table.RowCount(), 3);
    EXPECT_EQ(table.Cell(Comment, 2), "c");
    EXPECT_EQ(table.Image(ActiveImage, 2), 6);
    EXPECT_EQ(table.Cell(WarnedFlag, 2), "1");
    EXPECT_EQ(table.SelectedRow(), 2); // now on the row that followed
}

TEST(ScheduleTable, RemovingLastRowSelectsNewLastRow)
{
    ScheduleTable table;
    for (const char* c : {"a", "b", "c"})
        AddClock(table, c);
    table.SelectRow(3);
    table.RemoveClockRow(3);
    // Removing the selected last row selects the new last row, 3 becoming 2.
    EXPECT_EQ(table.SelectedRow(), 2);
    table.RemoveClockRow(1);
    EXPECT_EQ(table.SelectedRow(), 1);
    EXPECT_EQ(table.Cell(Comment, 1), "b");
}

// A clock that fires above the selected one must not hand the selection,
// and so the next Delete, to the clock below.
TEST(ScheduleTable, RemovingARowAboveKeepsTheSelectedClockSelected)
{
    ScheduleTable table;
    for (const char* c : {"a", "b", "c"})
        AddClock(table, c);
    table.SelectRow(2);
    // Removing a row above the selection moves the selection up with it, from 2 to 1, so it stays
    // on "b".
    table.RemoveClockRow(1);
    EXPECT_EQ(table.SelectedRow(), 1);
    EXPECT_EQ(table.Cell(Comment, table.SelectedRow()), "b");
    table.RemoveClockRow(2);
    EXPECT_EQ(table.Cell(Comment, table.SelectedRow()), "b") << "a row below leaves it alone";
}

TEST(ScheduleTable, RowIdsFollowTheirRowsAcrossRemovals)
{
    ScheduleTable table;
    for (const char* c : {"a", "b", "c"})
        AddClock(table, c);
    // A RowId stays with its row as rows move; RowOfId returns nothing once that row is gone.
    const RowId b = table.IdOfRow(2);
    const RowId c = table.IdOfRow(3);
    table.RemoveClockRow(1);
    EXPECT_EQ(table.RowOfId(b), 1);
    EXPECT_EQ(table.RowOfId(c), 2);
    table.RemoveClockRow(1);
    EXPECT_FALSE(table.RowOfId(b).has_value());
    table.RemoveClockRow(1);
    // The blank row that takes the last clock's place is a new row.
    EXPECT_FALSE(table.RowOfId(c).has_value());
    EXPECT_NE(table.IdOfRow(1), c);
}

TEST(ScheduleTable, ClearEmptiesCellsButKeepsRowCount)
{
    ScheduleTable table;
    AddClock(table, "a");
    AddClock(table, "b");
    // Clear empties every cell, headers included, but keeps all three rows; Reset brings back the
    // header and a single blank row.
    table.Clear();
    EXPECT_EQ(table.RowCount(), 3);
    EXPECT_EQ(table.Cell(0, 0), "");
    EXPECT_FALSE(table.Image(0, 1).has_value());
    table.Reset();
    EXPECT_EQ(table.RowCount(), 2);
    EXPECT_EQ(table.Cell(0, 0), "Operation<P align=\"center\"></P>");
}

TEST(ScheduleTable, ObserversHearEveryChange)
{
    ScheduleTable table;
    AddClock(table, "a");
    RecordingObserver observer;
    table.AddObserver(&observer);
    table.RowToWrite(true);
    table.SetCell(Comment, 2, "x");
    table.RemoveClockRow(1);
    // Replacing the data rows is reported as one reset, not as removals. After RemoveObserver, the
    // write of "unheard" is not logged.
    table.ReplaceDataRows({});
    table.RemoveObserver(&observer);
    table.SetCell(Comment, 1, "unheard");
    EXPECT_EQ(observer.events, (std::vector<std::string>{"insert 2-2", "cell 3,2", "remove 1-1", "reset"}));
}

TEST(ScheduleTable, OutOfRangeCellsReadEmptyAndIgnoreWrites)
{
    ScheduleTable table;
    // Column 11 and row 5 lie outside the table, so these writes are dropped and do not grow it.
    table.SetCell(11, 1, "x");
    table.SetCell(0, 5, "x");
    EXPECT_EQ(table.Cell(11, 1), "");
    EXPECT_EQ(table.Cell(-1, 0), "");
    EXPECT_EQ(table.RowCount(), 2);
}

TEST(ScheduleTable, FillThatFailsLeavesANewTableAndEndsTheReset)
{
    ScheduleTable table;
    AddClock(table, "before");
    struct : RecordingObserver {
        void EndReset() override { events.push_back("reset done"); }
    } observer;
    table.AddObserver(&observer);
    int calls = 0;
    // The filler is called once per row and throws on its third call. The table must then be a new
    // one of header plus blank row, and the observer must hear both the reset and its end.
    EXPECT_THROW(table.ReplaceDataRows(
                     [&](RowCells& cells) {
                         if (++calls == 3)
                             throw ConversionError("bad row");
                         cells[Comment] = "row";
                         return true;
                     },
                     10),
                 ConversionError);
    EXPECT_EQ(table.RowCount(), 2);
    EXPECT_EQ(table.Cell(Comment, 1), "");
    EXPECT_EQ(table.Cell(Occurrence, 0), ScheduleTable::HeaderTexts()[Occurrence]);
    EXPECT_EQ(observer.events, (std::vector<std::string>{"reset", "reset done"}));
    table.RemoveObserver(&observer);
}

} // namespace
} // namespace quorvane
