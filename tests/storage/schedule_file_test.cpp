/*
 * Checks the schedule list file: its field and line encoding, its text encodings, and how it is
 * loaded and saved. Rows are built with Cells and WorkedExampleRows, turned into bytes by
 * EncodeScheduleFile and parsed back by DecodeScheduleFile. LoadScheduleFile and
 * SaveOperationsList work in a TempFolder and are compared byte for byte with fixture files. After
 * a load, row 0 of a table holds the header texts and clocks follow from row 1. Saves go through a
 * temporary file in the target's folder; FailingWriter breaks each step of StreamSaveWriter in
 * turn to show that the previous file survives.
 */
#include "storage/schedule_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <future>
#include <random>
#include <sstream>

#include "core/clock_kind.h"
#include "platform/contract/app_error.h"
#include "support/temp_folder.h"

namespace quorvane {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using testing_support::ReadBytes;
using testing_support::TempFolder;
using testing_support::WriteBytes;

// The UTF-8 byte-order mark that EncodeScheduleFile writes before the first line.
const std::string kMark = "\xEF\xBB\xBF";

// Fills cells from column 0 in order; cells not named stay empty strings, which is how short rows
// are compared.
RowCells Cells(std::initializer_list<std::string> texts)
{
    RowCells cells;
    int i = 0;
    for (const std::string& t : texts)
        cells[i++] = t;
    return cells;
}

// Reads all kColumnCount cells of one table row.
RowCells RowOf(const ScheduleTable& table, int row)
{
    RowCells cells;
    for (int c = 0; c < kColumnCount; ++c)
        cells[c] = table.Cell(c, row);
    return cells;
}

// QUORVANE_TEST_DATA is a compile definition naming the folder of fixture files.
std::string Fixture(const std::string& name) { return ReadBytes(fs::path(QUORVANE_TEST_DATA) / "storage" / name); }

// The five clocks of the worked examples, in the file's order.
std::vector<RowCells> WorkedExampleRows()
{
    // Columns as the tests use them: 0 is the operation image number, 1 the occurrence, 3 the
    // comment, 4 the active image number and 9 the days. The quotes in column 1 and in the third
    // comment, and the comma in the last comment, force those fields to be quoted.
    return {
        Cells({"0", "Once<P align=\"center\"></P>", "24.12.2025 18:00:00", "Before the holiday", "5", "11", "1",
               "Shutdown", "24.12.2025 18:00:00", "", "0"}),
        Cells({"3", "Daily<P align=\"center\"></P>", "Each Monday,Wednesday,Friday at 12:30:00", "", "5", "11", "1",
               "Lock", "12:30:00", "Monday,Wednesday,Friday", "0"}),
        Cells({"1", "Count timer<P align=\"center\"></P>", "01:00:00", "Say \"bye\"", "6", "14", "0", "Restart",
               "01:00:00", "20.12.2025 09:15:00", "0"}),
        Cells(
            {"2", "Idle time<P align=\"center\"></P>", "00:10:00", "", "5", "12", "1", "Log off", "00:10:00", "", "0"}),
        Cells({"4", "Battery percentage<P align=\"center\"></P>", "When power is at 10%", "Laptop, travel", "5", "13",
               "1", "Hibernate", "10", "", "0"}),
    };
}

// Splits fixture bytes into lines after the mark, and relies on every line, the last one too,
// ending in CRLF.
std::vector<std::string> Lines(const std::string& bytes)
{
    std::vector<std::string> lines;
    std::size_t at = kMark.size();
    while (at < bytes.size()) {
        const std::size_t end = bytes.find("\r\n", at);
        lines.push_back(bytes.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

TEST(ScheduleFile, WorkedExamplesAreWrittenByteForByteLineByLine)
{
    const auto rows = WorkedExampleRows();
    // The fixture holds the five lines in the order of WorkedExampleRows.
    const auto expected = Lines(Fixture("worked_examples.list"));
    ASSERT_EQ(expected.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(expected[i]);
        ScheduleTable table;
        table.ReplaceDataRows({rows[i]});
        const std::string bytes = EncodeScheduleFile(table);
        // One row alone encodes to the mark, that one line and a CRLF.
        EXPECT_EQ(bytes, kMark + expected[i] + "\r\n");
        // Decoding gives back the same eleven cells.
        const DecodedScheduleFile decoded = DecodeScheduleFile(bytes);
        ASSERT_EQ(decoded.rows.size(), 1u);
        EXPECT_EQ(decoded.rows[0], rows[i]);
    }
}

TEST(ScheduleFile, SavedTableMatchesFixtureAndLoadsBackIntoTheSameCellsAndImages)
{
    TempFolder folder;
    const std::string file = ListFileNameFor(folder.Utf8());
    ScheduleTable table;
    table.ReplaceDataRows(WorkedExampleRows());
    // The whole table, saved, matches the fixture byte for byte.
    SaveOperationsList(table, file);
    EXPECT_EQ(ReadBytes(PathFromUtf8(file)), Fixture("worked_examples.list"));

    ScheduleTable loaded;
    LoadScheduleFile(loaded, file);
    // Six rows: the header as row 0 and the five clocks in rows 1 to 5, so table row r holds
    // rows[r - 1].
    ASSERT_EQ(loaded.RowCount(), 6);
    EXPECT_EQ(RowOf(loaded, 0), ScheduleTable::HeaderTexts());
    const auto rows = WorkedExampleRows();
    for (int r = 1; r <= 5; ++r) {
        EXPECT_EQ(RowOf(loaded, r), rows[r - 1]);
        // Image numbers are parsed from the text of the operation and active cells, for example 0
        // and 5 for the first clock; the schedule cell never gets one.
        EXPECT_EQ(loaded.Image(OperationImage, r), std::stoi(rows[r - 1][OperationImage]));
        EXPECT_EQ(loaded.Image(ActiveImage, r), std::stoi(rows[r - 1][ActiveImage]));
        EXPECT_FALSE(loaded.Image(Schedule, r).has_value());
    }
}

TEST(ScheduleFile, TableWithoutClocksIsTheBlankRowsLineAndLoadsBackBlank)
{
    TempFolder folder;
    const std::string file = ListFileNameFor(folder.Utf8());
    ScheduleTable table;
    // A table without clocks saves as the single blank-row line of the fixture.
    SaveOperationsList(table, file);
    EXPECT_EQ(ReadBytes(PathFromUtf8(file)), Fixture("blank_row.list"));

    ScheduleTable loaded;
    loaded.ReplaceDataRows(WorkedExampleRows());
    // Loading replaces the five clocks given before; the table ends as the header plus one blank
    // row, with no images.
    LoadScheduleFile(loaded, file);
    EXPECT_EQ(loaded.RowCount(), 2);
    EXPECT_EQ(RowOf(loaded, 1), RowCells{});
    EXPECT_FALSE(loaded.Image(OperationImage, 1).has_value());
    EXPECT_FALSE(loaded.Image(ActiveImage, 1).has_value());
}

TEST(ScheduleFile, FieldEncodingAndItsRoundTrip)
{
    struct Case {
        std::string text;
        std::string field;
        std::string loaded;
    };
    // A field with a comma or a quote is quoted and its quotes doubled, so say "hi" becomes "say
    // ""hi"""; other fields are written as they are. Unquoted leading blanks are dropped on load,
    // so "  leading blanks" does not come back intact, trailing blanks stay, and a field of blanks
    // alone loads empty. Quoting keeps all blanks.
    const Case cases[] = {
        {"plain text", "plain text", "plain text"},
        {"a,b", "\"a,b\"", "a,b"},
        {"say \"hi\"", "\"say \"\"hi\"\"\"", "say \"hi\""},
        {"\"", "\"\"\"\"", "\""},
        {"  leading blanks", "  leading blanks", "leading blanks"},
        {"trailing blanks  ", "trailing blanks  ", "trailing blanks  "},
        {"   ", "   ", ""},
        {"  ,quoted keeps blanks", "\"  ,quoted keeps blanks\"", "  ,quoted keeps blanks"},
        {"Zeitplan für Köln €", "Zeitplan für Köln €", "Zeitplan für Köln €"},
        {"<P align=\"center\"></P>", "\"<P align=\"\"center\"\"></P>\"", "<P align=\"center\"></P>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ScheduleTable table;
        table.ReplaceDataRows({Cells({"", "", "", c.text})});
        const std::string bytes = EncodeScheduleFile(table);
        // Only column 3 is set; each of the ten empty cells is written as "", a quoted empty
        // field.
        EXPECT_EQ(bytes, kMark + "\"\",\"\",\"\"," + c.field + ",\"\",\"\",\"\",\"\",\"\",\"\",\"\"\r\n");
        EXPECT_EQ(DecodeScheduleFile(bytes).rows.at(0)[Comment], c.loaded);
    }
}

// Whatever a cell holds, the file never gets a line break inside a field.
TEST(ScheduleFile, LineBreaksInsideACellAreWrittenAsBlanks)
{
    ScheduleTable table;
    // Each CR, LF or CRLF becomes one blank. "Once\r\nlater" gives "Once later"; "x,\ny" gives "x,
    // y", quoted for its comma; "\n" alone becomes a single unquoted blank.
    table.ReplaceDataRows({Cells({"", "Once\r\nlater", "a\rb", "first\r\nsecond", "", "", "", "", "", "x,\ny", "\n"})});
    const std::string bytes = EncodeScheduleFile(table);
    EXPECT_EQ(bytes, kMark + "\"\",Once later,a b,first second,\"\",\"\",\"\",\"\",\"\",\"x, y\", \r\n");
    const auto rows = DecodeScheduleFile(bytes).rows;
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][Comment], "first second");
    EXPECT_EQ(rows[0][Days], "x, y");
}

TEST(ScheduleFile, FieldDecodingRules)
{
    struct Case {
        std::string line;
        std::vector<std::string> cells;
    };
    // An empty line is one empty field, and a trailing comma adds one more. Blanks before a field
    // are dropped but not those after it ("   a  " gives "a  "). Text between a closing quote and
    // the next comma is dropped ("\"x\"junk" gives x). An unclosed quote runs to the end of the
    // line. A quote inside an unquoted field is kept. A tab is not skipped as a blank.
    const Case cases[] = {
        {"", {""}},
        {"a", {"a"}},
        {"a,", {"a", ""}},
        {",,", {"", "", ""}},
        {"   a  ,  b", {"a  ", "b"}},
        {"\"x\"junk,y", {"x", "y"}},
        {"  \"q,\"\"r\"\"\"  ,z", {"q,\"r\"", "z"}},
        {"\"unterminated, quote", {"unterminated, quote"}},
        {"a\"b,c", {"a\"b", "c"}},
        {"\"\"\"\"", {"\""}},
        {"\t a", {"\t a"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const auto rows = DecodeScheduleFile(kMark + c.line + "\r\n").rows;
        ASSERT_EQ(rows.size(), 1u);
        RowCells expected;
        for (std::size_t i = 0; i < c.cells.size(); ++i)
            expected[i] = c.cells[i];
        EXPECT_EQ(rows[0], expected);
    }
}

TEST(ScheduleFile, EveryLineBreakFormSplitsLines)
{
    struct Case {
        std::string text;
        std::vector<std::string> firstCells;
    };
    // CR, LF and CRLF each end a line, and LF followed by CR is two breaks with an empty line
    // between. A break at the very end ends the last line without starting another, so "a\r\n\r\n"
    // gives two rows, "a" and an empty one.
    const Case cases[] = {
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\rb\r", {"a", "b"}},
        {"a\nb\n", {"a", "b"}},
        {"a\r\nb\nc\rd", {"a", "b", "c", "d"}},
        {"a\n\rb", {"a", "", "b"}},
        {"a\r\n\r\nb\r\n", {"a", "", "b"}},
        {"\r\n", {""}},
        {"a", {"a"}},
        {"a\r\n\r\n", {"a", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.text));
        std::vector<std::string> first;
        // DecodeScheduleFile keeps empty lines as rows; LoadScheduleFile passes them over, as a
        // later test shows.
        for (const RowCells& cells : DecodeScheduleFile(kMark + c.text).rows)
            first.push_back(cells[0]);
        EXPECT_EQ(first, c.firstCells);
    }
}

// Writes the matching byte-order mark, then each UTF-16 code unit, high byte first or low byte
// first; for example € (U+20AC) becomes AC 20 in little-endian. A character beyond U+FFFF is
// already two units in a u16string.
std::string Utf16(const std::u16string& text, bool bigEndian)
{
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char16_t u : text) {
        const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
        bytes += bigEndian ? hi : lo;
        bytes += bigEndian ? lo : hi;
    }
    return bytes;
}

TEST(ScheduleFile, TextEncodingsByMarkAndWithoutOne)
{
    const std::string expected = "Köln € 😀";
    struct Case {
        std::string name;
        std::string bytes;
        std::string comment;
    };
    // With a mark, the mark chooses the encoding. Without one, valid UTF-8 is read as UTF-8 and
    // anything else as Windows-1252, where F6, 80, 93 and 94 give ö, € and the two curly quotes. A
    // lone high surrogate becomes U+FFFD (bytes EF BF BD), and decoding goes on with the x; that
    // last line has no break at its end.
    const Case cases[] = {
        {"utf-8 with mark", kMark + "a,b,c,Köln € 😀\r\n", expected},
        {"utf-16 le", Utf16(u"a,b,c,Köln € \U0001F600\r\n", false), expected},
        {"utf-16 be", Utf16(u"a,b,c,Köln € \U0001F600\r\n", true), expected},
        {"utf-8 without mark", "a,b,c,Köln € 😀\r\n", expected},
        {"windows-1252", "a,b,c,K\xF6ln \x80 \x93q\x94\r\n", "Köln € “q”"},
        {"utf-16 lone surrogate", Utf16(u"a,b,c,\xD800x", false), "\xEF\xBF\xBDx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto rows = DecodeScheduleFile(c.bytes).rows;
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0][0], "a");
        EXPECT_EQ(rows[0][Comment], c.comment);
    }
}

TEST(ScheduleFile, LoadsUtf16FileWithImages)
{
    TempFolder folder;
    const std::string file = ListFileNameFor(folder.Utf8());
    // A big-endian UTF-16 file loads by the same path, and its images come from columns 0 and 4 (3
    // and 6).
    WriteBytes(PathFromUtf8(file), Utf16(u"3,Once,x,Grüße,6,11,0,Lock,x,\"\",0\r\n", true));
    ScheduleTable table;
    LoadScheduleFile(table, file);
    ASSERT_EQ(table.RowCount(), 2);
    EXPECT_EQ(table.Cell(Comment, 1), "Grüße");
    EXPECT_EQ(table.Image(OperationImage, 1), 3);
    EXPECT_EQ(table.Image(ActiveImage, 1), 6);
}

TEST(ScheduleFile, ShortLinesLeaveTheRemainingCellsEmpty)
{
    // The second line's first field is quoted but empty.
    const auto rows = DecodeScheduleFile(kMark + "0,Once,x,y,5\r\n\"\",Daily\r\n").rows;
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], Cells({"0", "Once", "x", "y", "5"}));
    EXPECT_EQ(rows[1], Cells({"", "Daily"}));

    // A row without an operation image gets no image and no check.
    TempFolder folder;
    const std::string file = ListFileNameFor(folder.Utf8());
    WriteBytes(PathFromUtf8(file), kMark + "\"\",Daily\r\n");
    ScheduleTable table;
    LoadScheduleFile(table, file);
    EXPECT_EQ(table.Cell(Occurrence, 1), "Daily");
    EXPECT_FALSE(table.Image(OperationImage, 1).has_value());
}

// Empty lines of a hand edit would be rows that are neither clocks nor the
// one blank row, beyond the user's reach: they are passed over.
TEST(ScheduleFile, EmptyLinesBetweenClocksBecomeNoRows)
{
    TempFolder folder;
    const std::string file = ListFileNameFor(folder.Utf8());
    ScheduleTable table;
    // Empty lines at the start, between clocks and at the end are dropped, and so is the line of
    // three quoted empty fields; only the header and two clocks remain.
    WriteBytes(PathFromUtf8(file), kMark + "\r\n0,Once,x,,1\r\n\r\n\"\",\"\",\"\"\r\n1,Daily,y,,1\r\n\r\n");
    LoadScheduleFile(table, file);
    ASSERT_EQ(table.RowCount(), 3);
    EXPECT_EQ(table.Cell(Occurrence, 1), "Once");
    EXPECT_EQ(table.Cell(Occurrence, 2), "Daily");
    EXPECT_EQ(table.Image(OperationImage, 2), 1);

    // With only empty lines and one line of eleven empty fields, the previous clocks are gone and
    // the table is the header plus a single blank row.
    WriteBytes(PathFromUtf8(file), kMark + "\r\n\r\n" + std::string(10, ',') + "\r\n");
    LoadScheduleFile(table, file);
    EXPECT_EQ(table.RowCount(), 2);
    EXPECT_EQ(RowOf(table, 1), RowCells{});
}

// Extra fields are read past; no line is written with more than eleven,
// and a clock written into a row that once had them does not take them on.
TEST(ScheduleFile, FieldsBeyondTheEleventhAreReadButNeverWritten)
{
    TempFolder folder;
    const std::string file = ListFileNameFor(folder.Utf8());
    // The first line has thirteen fields and the second exactly eleven. The third has eleven
    // quoted fields ending in "0", a blank after that closing quote, and two empty extras.
    const std::string lines[] = {
        "0,Once,a,b,5,11,1,Shutdown,x,\"\",0,future,\"with, comma\"",
        "1,Once,a,b,5,11,1,Restart,x,\"\",0",
        "\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"0\" ,,",
    };
    WriteBytes(PathFromUtf8(file), kMark + lines[0] + "\r\n" + lines[1] + "\r\n" + lines[2] + "\r\n");
    ScheduleTable table;
    LoadScheduleFile(table, file);
    // The header plus three rows; the blank after the last closing quote is dropped, so row 3's
    // flag reads 0.
    ASSERT_EQ(table.RowCount(), 4);
    EXPECT_EQ(table.Cell(WarnedFlag, 1), "0");
    EXPECT_EQ(table.Cell(WarnedFlag, 3), "0");

    table.SetCell(Comment, 1, "edited");
    // RowToWrite(true) gives back row 3, the row without a clock, instead of adding a new one.
    const int reused = table.RowToWrite(true);
    ASSERT_EQ(reused, 3);
    table.SetCell(Occurrence, reused, "Daily");
    SaveOperationsList(table, file);
    // Row 1 is written with only its eleven fields, and row 2 is written unchanged. The reused row
    // keeps its 0, written unquoted, writes its other empty cells as "", and does not take on its
    // former extra fields.
    EXPECT_EQ(ReadBytes(PathFromUtf8(file)), kMark + "0,Once,a,edited,5,11,1,Shutdown,x,\"\",0\r\n" + lines[1] +
                                                 "\r\n\"\",Daily,\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",0\r\n");
}

TEST(ScheduleFile, MissingAndZeroByteFilesLeaveTheNewTable)
{
    TempFolder folder;
    const std::string file = ListFileNameFor(folder.Utf8());
    ScheduleTable table;
    table.ReplaceDataRows(WorkedExampleRows());
    // A missing file gives a new table (the header plus one blank row), and loading does not
    // create the file.
    LoadScheduleFile(table, file);
    EXPECT_EQ(table.RowCount(), 2);
    EXPECT_FALSE(fs::exists(PathFromUtf8(file)));

    WriteBytes(PathFromUtf8(file), "");
    table.ReplaceDataRows(WorkedExampleRows());
    // A zero-byte file is treated the same way, unlike a file that holds only a mark, which is
    // refused as empty below.
    LoadScheduleFile(table, file);
    EXPECT_EQ(table.RowCount(), 2);
    EXPECT_EQ(RowOf(table, 1), RowCells{});

    // A missing folder is a missing file too.
    LoadScheduleFile(table, ListFileNameFor(folder.Utf8() + "/nowhere"));
    EXPECT_EQ(table.RowCount(), 2);
}

// Each load failure leaves the file as it was and the table as new.
TEST(ScheduleFile, LoadFailuresCarryTheirTexts)
{
    struct Case {
        std::string name;
        std::string bytes;
        std::string message;
    };
    // Forty copies of a backslash and a zero: how the message is expected to show the first forty
    // null characters.
    std::string nulls;
    for (int i = 0; i < 40; ++i)
        nulls += "\\0";
    // Each names the file; %s stands for its path.
    const Case cases[] = {
        {"mark only", kMark, "File is empty.\nIn \"%s\"."},
        {"utf-16 mark only", "\xFF\xFE", "File is empty.\nIn \"%s\"."},
        {"non-numeric operation", kMark + "0,Once,a,b,5\r\nx,Once,a,b,5\r\n",
         "'x' is not a valid integer value.\nIn \"%s\", line 2."},
        {"non-numeric active", kMark + "0,Once,a,b,active\r\n",
         "'active' is not a valid integer value.\nIn \"%s\", line 1."},
        {"short line with operation", kMark + "1,Once\r\n", "'' is not a valid integer value.\nIn \"%s\", line 1."},
        {"nothing but zero bytes", std::string(4096, '\0'),
         "'" + nulls + "\u2026' is not a valid integer value.\nIn \"%s\", line 1."},
        {"one long junk field", kMark + std::string(1 << 20, 'j') + ",x\r\n",
         "'" + std::string(40, 'j') + "\u2026' is not a valid integer value.\nIn \"%s\", line 1."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const std::string file = ListFileNameFor(folder.Utf8());
        WriteBytes(PathFromUtf8(file), c.bytes);
        ScheduleTable table;
        // The table gets clocks first, so the test can see that a failed load still leaves it as
        // new.
        table.ReplaceDataRows(WorkedExampleRows());
        try {
            LoadScheduleFile(table, file);
            ADD_FAILURE() << "no error";
        } catch (const AppError& e) {
            std::string expected = c.message;
            // The file's path goes where %s stands.
            expected.replace(expected.find("%s"), 2, file);
            EXPECT_EQ(std::string(e.what()), expected);
        }
        EXPECT_EQ(table.RowCount(), 2);
        EXPECT_EQ(RowOf(table, 1), RowCells{});
        EXPECT_EQ(ReadBytes(PathFromUtf8(file)), c.bytes);
    }
}

TEST(ScheduleFile, FileThatCannotBeOpened)
{
    TempFolder folder;
    const std::string file = ListFileNameFor(folder.Utf8());
    // A folder at the file's name is refused with the system's text for EISDIR.
    fs::create_directory(PathFromUtf8(file));
    ScheduleTable table;
    try {
        LoadScheduleFile(table, file);
        FAIL() << "no error";
    } catch (const AppError& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot open file \"" + file + "\". " + std::strerror(EISDIR));
    }
}

// A file larger than any schedule (a log linked in its place, say), or of
// more lines than any (each line is a row of eleven cells, so empty lines
// would take hundreds of times their size), is refused before a row is
// made, and is left as it is.
TEST(ScheduleFile, FileBeyondAnyScheduleIsRefusedAndLeftAsItIs)
{
    // The first case is one byte past kLargestScheduleFile. The second is kMostScheduleLines + 1
    // line feeds after the mark: tiny on disk, but one line too many.
    const std::vector<std::pair<const char*, std::function<void(const fs::path&)>>> cases = {
        {"larger",
         [](const fs::path& path) {
             WriteBytes(path, Fixture("worked_examples.list"));
             fs::resize_file(path, kLargestScheduleFile + 1); // sparse: no disk taken
         }},
        {"more lines",
         [](const fs::path& path) { WriteBytes(path, "\xEF\xBB\xBF" + std::string(kMostScheduleLines + 1, '\n')); }},
    };
    for (const auto& [name, make] : cases) {
        SCOPED_TRACE(name);
        TempFolder folder;
        const std::string file = ListFileNameFor(folder.Utf8());
        make(PathFromUtf8(file));
        const auto size = fs::file_size(PathFromUtf8(file));
        ScheduleTable table;
        table.ReplaceDataRows(WorkedExampleRows());
        try {
            LoadScheduleFile(table, file);
            FAIL() << "no error";
        } catch (const AppError& e) {
            // Both limits are reported with the system's text for EFBIG.
            EXPECT_EQ(std::string(e.what()), "Cannot open file \"" + file + "\". " + std::strerror(EFBIG));
        }
        EXPECT_EQ(table.RowCount(), 2);
        EXPECT_EQ(RowOf(table, 1), RowCells{});
        // An unchanged size shows that the load neither truncated nor rewrote the file.
        EXPECT_EQ(fs::file_size(PathFromUtf8(file)), size);
    }
}

// Only a regular file is read: a pipe would block the start for ever and a
// device would be read without end.
TEST(ScheduleFile, WhatIsNoRegularFileIsRefusedWithoutReadingIt)
{
    TempFolder folder;
    const std::string file = ListFileNameFor(folder.Utf8());
    const std::string fifo = folder.Utf8() + "/pipe";
    // Nothing ever opens the pipe's write end, so reading it would wait for ever.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& target : {fifo, std::string("/dev/zero")}) {
        SCOPED_TRACE(target);
        fs::remove(PathFromUtf8(file));
        // The list file name becomes a symbolic link to each target, so only what the link points
        // to shows whether it is a regular file.
        fs::create_symlink(target, PathFromUtf8(file));
        // The load runs on a thread of its own, so a load that blocks can be timed out.
        auto load = std::async(std::launch::async, [&] {
            ScheduleTable table;
            LoadScheduleFile(table, file);
        });
        if (load.wait_for(std::chrono::seconds(20)) == std::future_status::timeout) {
            // Let the blocked reader go before failing.
            ::close(::open(fifo.c_str(), O_WRONLY | O_NONBLOCK));
            FAIL() << "the load still waits";
        }
        try {
            load.get();
            ADD_FAILURE() << "no error";
        } catch (const AppError& e) {
            // The refusal carries a fixed text, not a system message.
            EXPECT_EQ(std::string(e.what()), "Cannot open file \"" + file + "\". Not a regular file");
        }
    }
}

TEST(ScheduleFile, ListFileNameJoinsWithTheNativeSeparator)
{
    // A separator is added only when the folder does not already end in one, and UTF-8 names pass
    // through PathFromUtf8 and Utf8FromPath unchanged.
    const std::string sep(1, static_cast<char>(fs::path::preferred_separator));
    EXPECT_EQ(ListFileNameFor("tools"), "tools" + sep + "operations.list");
    EXPECT_EQ(ListFileNameFor("tools" + sep), "tools" + sep + "operations.list");
    EXPECT_EQ(PathFromUtf8(ListFileNameFor("Zeitplän")).filename(), fs::path(u8"operations.list"));
    EXPECT_TRUE(PathFromUtf8("Zeitplän").u8string() == u8"Zeitplän");
    EXPECT_EQ(Utf8FromPath(fs::path(u8"Zeitplän")), "Zeitplän");
}

TEST(ScheduleFile, SavesAndLoadsInAFolderWithANonAsciiName)
{
    TempFolder folder;
    // The folder's name holds a non-ASCII letter and a symbol.
    const std::string sub = folder.Utf8() + "/Zeitplän ☀";
    fs::create_directory(PathFromUtf8(sub));
    const std::string file = ListFileNameFor(sub);
    ScheduleTable table;
    table.ReplaceDataRows(WorkedExampleRows());
    SaveOperationsList(table, file);
    ScheduleTable loaded;
    LoadScheduleFile(loaded, file);
    EXPECT_EQ(loaded.RowCount(), 6);
}

// ---- Saving never loses the previous file ----------------------------

std::vector<std::string> FolderEntries(const TempFolder& folder)
{
    // The folder's entry names, sorted, so whole folder contents can be compared.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder.Path()))
        names.push_back(Utf8FromPath(entry.path().filename()));
    std::sort(names.begin(), names.end());
    return names;
}

// A table large enough to be written in several pieces.
ScheduleTable LargeTable()
{
    // 500 copies of the five worked rows make 2500 clocks, whose encoded text is well over the 100
    // KiB after which FailingWriter's Write fails.
    std::vector<RowCells> rows;
    for (int i = 0; i < 500; ++i)
        for (const RowCells& r : WorkedExampleRows())
            rows.push_back(r);
    ScheduleTable table;
    table.ReplaceDataRows(std::move(rows));
    return table;
}

// The stream writer, made to fail at one step.
class FailingWriter : public StreamSaveWriter {
public:
    // Each override fails only at its chosen step and otherwise passes on to StreamSaveWriter, so
    // the save does real file work up to the failure. created records the path handed to Create.
    enum class Step { Create, Write, Commit, Replace, Throw };
    explicit FailingWriter(Step step) : step_(step) {}

    bool Create(const fs::path& path, std::string& reason) override
    {
        created = path;
        if (step_ == Step::Create) {
            // The reason given back is what the save puts into its message.
            reason = "No space left on device";
            return false;
        }
        return StreamSaveWriter::Create(path, reason);
    }
    // The limit is checked before counting, so the call that carries the total past 100 * 1024
    // bytes still succeeds and the next one fails or throws. With 64 KiB pieces, for example, the
    // calls at 0 and at 64 KiB pass and the call at 128 KiB fails.
    bool Write(const char* data, std::size_t size) override
    {
        // Half of the content reaches the disk, then the disk is full.
        if ((step_ == Step::Write || step_ == Step::Throw) && written_ > 100 * 1024) {
            if (step_ == Step::Throw)
                throw std::runtime_error("gone");
            return false;
        }
        written_ += size;
        return StreamSaveWriter::Write(data, size);
    }
    // The real Commit runs first; only its result is changed at this step.
    bool Commit() override { return StreamSaveWriter::Commit() && step_ != Step::Commit; }
    bool Replace(const fs::path& target, std::string& reason) override
    {
        // Fails before the base Replace runs, so the temporary file is still there for the save to
        // remove.
        if (step_ == Step::Replace) {
            reason = "Input/output error";
            return false;
        }
        return StreamSaveWriter::Replace(target, reason);
    }

    fs::path created;

private:
    Step step_;
    std::size_t written_ = 0;
};

TEST(ScheduleFile, FailedSavesLeaveThePreviousFileByteIdenticalAndNoTemporaryFile)
{
    struct Case {
        FailingWriter::Step step;
        std::string message;
    };
    // Create and Replace failures carry the writer's reason after the file name, Write and Commit
    // give the stream error, and a thrown exception reaches the caller with its own text.
    const Case cases[] = {
        {FailingWriter::Step::Create, "Cannot create file \"%s\". No space left on device"},
        {FailingWriter::Step::Write, "Stream write error"},
        {FailingWriter::Step::Commit, "Stream write error"},
        {FailingWriter::Step::Replace, "Cannot create file \"%s\". Input/output error"},
        {FailingWriter::Step::Throw, "gone"},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        const std::string file = ListFileNameFor(folder.Utf8());
        SCOPED_TRACE(c.message);
        const std::string previous = Fixture("worked_examples.list");
        WriteBytes(PathFromUtf8(file), previous);

        const ScheduleTable table = LargeTable();
        FailingWriter writer(c.step);
        try {
            SaveOperationsList(table, file, writer);
            ADD_FAILURE() << "no error";
        } catch (const std::exception& e) {
            std::string expected = c.message;
            if (const auto at = expected.find("%s"); at != std::string::npos)
                expected.replace(at, 2, file);
            EXPECT_EQ(std::string(e.what()), expected);
        }
        // After each failure the old file is untouched and is the only entry left, so the
        // temporary file was removed.
        EXPECT_EQ(ReadBytes(PathFromUtf8(file)), previous);
        EXPECT_THAT(FolderEntries(folder), ElementsAre("operations.list"));
        // The temporary file is made in the target's own folder.
        EXPECT_EQ(writer.created.parent_path(), folder.Path());
    }
}

TEST(ScheduleFile, SaveIntoAFolderThatCannotHoldFiles)
{
    // Even root cannot create a file below a regular file.
    TempFolder folder;
    WriteBytes(folder.Path() / "plain", "x");
    // The list file would lie below "plain", which is a regular file.
    const std::string file = ListFileNameFor(folder.Utf8() + "/plain");
    ScheduleTable table;
    try {
        SaveOperationsList(table, file);
        FAIL() << "no error";
    } catch (const AppError& e) {
        // The message carries the system's text for ENOTDIR.
        EXPECT_EQ(std::string(e.what()), "Cannot create file \"" + file + "\". " + std::strerror(ENOTDIR));
    }
    EXPECT_EQ(ReadBytes(folder.Path() / "plain"), "x");
}

TEST(ScheduleFile, FailedRenameKeepsWhatStandsAtTheNameAndRemovesTheTemporaryFile)
{
    TempFolder folder;
    const std::string file = ListFileNameFor(folder.Utf8());
    // A folder with content stands at the file's name, so the rename onto it fails.
    fs::create_directory(PathFromUtf8(file));
    WriteBytes(PathFromUtf8(file) / "inside", "kept");
    ScheduleTable table;
    EXPECT_THROW(
        {
            try {
                SaveOperationsList(table, file);
            } catch (const AppError& e) {
                // Only the start of the message is checked; the reason after it comes from the
                // system.
                EXPECT_THAT(e.what(), HasSubstr("Cannot create file \"" + file + "\". "));
                throw;
            }
        },
        AppError);
    // The folder and its content survive, and no temporary file is left beside them.
    EXPECT_EQ(ReadBytes(PathFromUtf8(file) / "inside"), "kept");
    EXPECT_THAT(FolderEntries(folder), ElementsAre("operations.list"));
}

TEST(ScheduleFile, CrashBetweenWriteAndRenameLeavesThePreviousFile)
{
    TempFolder folder;
    const std::string file = ListFileNameFor(folder.Utf8());
    const std::string previous = Fixture("worked_examples.list");
    WriteBytes(PathFromUtf8(file), previous);
    // What a save that died before its rename leaves behind.
    WriteBytes(PathFromUtf8(file + ".0badc0de.tmp"), EncodeScheduleFile(LargeTable()).substr(0, 1000));

    ScheduleTable table;
    LoadScheduleFile(table, file);
    // The leftover holds the first 1000 bytes of a large table in a temporary file's name; loading
    // ignores it and reads the previous file unchanged.
    EXPECT_EQ(table.RowCount(), 6);
    EXPECT_EQ(ReadBytes(PathFromUtf8(file)), previous);

    // Removing the first clock and saving gives the header plus four clocks, so row 1 is now the
    // second worked example.
    table.RemoveClockRow(1);
    SaveOperationsList(table, file);
    ScheduleTable reloaded;
    LoadScheduleFile(reloaded, file);
    EXPECT_EQ(reloaded.RowCount(), 5);
    EXPECT_EQ(RowOf(reloaded, 1), WorkedExampleRows()[1]);
}

TEST(ScheduleFile, StaleTemporaryFilesOfCutShortSavesAreRemovedAndNothingElse)
{
    TempFolder folder;
    const std::string file = ListFileNameFor(folder.Utf8());
    WriteBytes(PathFromUtf8(file), Fixture("worked_examples.list"));
    for (const char* stale : {"operations.list.0badc0de.tmp", "operations.list.12ab34cd.tmp"})
        WriteBytes(folder.Path() / stale, "cut short");
    // Each of these differs from the removed names in upper case, length, an added letter, an
    // added suffix or another base name, and each is kept.
    const char* others[] = {"operations.list.0BADC0DE.tmp", "operations.list.0badc0d.tmp",
                            "operations.list.0badc0dex.tmp", "operations.list.0badc0de.tmp.bak",
                            "other.list.0badc0de.tmp"};
    for (const char* other : others)
        WriteBytes(folder.Path() / other, "x");
    // Named as ours, but no regular file.
    fs::create_directory(folder.Path() / "operations.list.deadbeef.tmp");
    // A link named like a temporary file is kept, even though it points at a regular file.
    fs::create_symlink(folder.Path() / "other.list.0badc0de.tmp", folder.Path() / "operations.list.feedf00d.tmp");

    // Of all these entries, only the two regular files named like the save's temporaries are
    // removed.
    RemoveStaleTemporaryFiles(file);
    std::vector<std::string> expected(std::begin(others), std::end(others));
    expected.insert(expected.end(),
                    {"operations.list", "operations.list.deadbeef.tmp", "operations.list.feedf00d.tmp"});
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(FolderEntries(folder), expected);
    EXPECT_EQ(ReadBytes(PathFromUtf8(file)), Fixture("worked_examples.list"));
    // A missing folder is not an error.
    EXPECT_NO_THROW(RemoveStaleTemporaryFiles(ListFileNameFor(folder.Utf8() + "/nowhere")));
}

TEST(ScheduleFile, SuccessfulSaveReplacesTheFileAndLeavesNothingElse)
{
    TempFolder folder;
    const std::string file = ListFileNameFor(folder.Utf8());
    WriteBytes(PathFromUtf8(file), std::string(100000, 'x'));
    // Owner read and write plus group read, 0640.
    fs::permissions(PathFromUtf8(file), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ScheduleTable table;
    SaveOperationsList(table, file);
    EXPECT_EQ(ReadBytes(PathFromUtf8(file)), Fixture("blank_row.list"));
    // The permissions carry over, even though the content was written as a new temporary file.
    EXPECT_EQ(fs::status(PathFromUtf8(file)).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_THAT(FolderEntries(folder), ElementsAre("operations.list"));
}

TEST(ScheduleFile, SaveThroughALinkReplacesTheLinkedFile)
{
    TempFolder folder;
    fs::create_directory(folder.Path() / "real");
    WriteBytes(folder.Path() / "real" / "schedule", "old");
    const std::string file = ListFileNameFor(folder.Utf8());
    fs::create_symlink(folder.Path() / "real" / "schedule", PathFromUtf8(file));
    ScheduleTable table;
    SaveOperationsList(table, file);
    // The link stays a link, and the file it points at gets the new content.
    EXPECT_TRUE(fs::is_symlink(PathFromUtf8(file)));
    EXPECT_EQ(ReadBytes(folder.Path() / "real" / "schedule"), Fixture("blank_row.list"));

    // A link whose file is yet to be made (a relative one here) stays a
    // link, and the file is made where it points.
    fs::remove(PathFromUtf8(file));
    // A relative link is resolved against the folder the link is in.
    fs::create_symlink(fs::path("real") / "new", PathFromUtf8(file));
    SaveOperationsList(table, file);
    EXPECT_TRUE(fs::is_symlink(PathFromUtf8(file)));
    EXPECT_EQ(ReadBytes(folder.Path() / "real" / "new"), Fixture("blank_row.list"));

    // Its folder missing (a stick not plugged in): refused, the link kept.
    fs::remove(PathFromUtf8(file));
    fs::create_symlink(folder.Path() / "stick" / "ops.list", PathFromUtf8(file));
    // The save fails with AppError and the link stays in place.
    EXPECT_THROW(SaveOperationsList(table, file), AppError);
    EXPECT_TRUE(fs::is_symlink(PathFromUtf8(file)));
}

} // namespace
} // namespace quorvane
