#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quorvane {

// The eleven cells of a clock row, by column number.
enum ClockRow : int {
    OperationImage = 0,
    Occurrence = 1,
    Schedule = 2,
    Comment = 3,
    ActiveImage = 4,
    KindCode = 5,
    ActiveFlag = 6,
    OperationName = 7,
    TriggerValue = 8,
    Days = 9,
    WarnedFlag = 10,
};
inline constexpr int kColumnCount = 11;
inline constexpr int kFirstHiddenColumn = 5;

// Identity of a row that survives the removal and moving of other rows.
using RowId = std::uint64_t;

using RowCells = std::array<std::string, kColumnCount>;

// Told of every change, so that a view can follow the table. Row numbers
// count the header row as row 0.
class TableObserver {
public:
    virtual ~TableObserver() = default;
    virtual void BeginReset() {}
    virtual void EndReset() {}
    virtual void BeginInsertRows(int /*first*/, int /*last*/) {}
    virtual void EndInsertRows() {}
    virtual void BeginRemoveRows(int /*first*/, int /*last*/) {}
    virtual void EndRemoveRows() {}
    virtual void CellChanged(int /*column*/, int /*row*/) {}
    virtual void SelectionChanged(int /*row*/) {}
};

// The only store of clocks while the program runs: a header row and at
// least one data row of eleven text cells; columns 0 and 4 may carry an
// image index. A data row is a clock when its Occurrence cell is not empty.
class ScheduleTable {
public:
    ScheduleTable(); // the header row and one blank row

    int RowCount() const { return static_cast<int>(rows_.size()); }

    // Out-of-range cells read as empty and ignore writes.
    const std::string& Cell(int column, int row) const
    {
        return Valid(column, row) ? rows_[static_cast<std::size_t>(row)].cells[static_cast<std::size_t>(column)]
                                  : EmptyText();
    }
    void SetCell(int column, int row, std::string text);

    std::optional<int> Image(int column, int row) const;
    // Empties the cell, then attaches image n, whose number becomes the text.
    void SetImageCell(int column, int row, int index);
    // Attaches the image numbered by the cell's text, which stays unchanged.
    // Throws ConversionError "'<text>' is not a valid integer value".
    void AttachImageFromText(int column, int row);

    // The text with <BR> and <HR> turned into CR LF and every tag removed.
    std::string PlainCellText(int column, int row) const;
    static std::string PlainText(const std::string& text);
    // The same of at most `maxCharacters` characters, followed by "…" when
    // the text holds more; the work is bounded whatever the text's length.
    static std::string PlainTextPrefix(const std::string& text, std::size_t maxCharacters);
    // The cell's text as it is shown: only the kind's display text carries
    // markup; the others (a comment, typed days) are shown as they stand.
    std::string ShownCellText(int column, int row, std::size_t maxCharacters) const;

    bool IsClock(int row) const;

    void AppendBlankRow();
    // The row that an editor's OK writes: the selected row when not adding;
    // when adding, the last row if it is blank, else a newly appended row.
    int RowToWrite(bool addNew);
    // Removes one data row; the only data row is replaced by a blank row.
    void RemoveClockRow(int row);
    // Empties every cell and image; the row count stays.
    void Clear();
    // The state of a new table: the header row and one blank row.
    void Reset();
    // Replaces all data rows; an empty list leaves one blank row.
    void ReplaceDataRows(std::vector<RowCells> rows);
    // The same, filled in place row by row until `next` returns false;
    // `expected` is a hint for the number of rows. For large files.
    void ReplaceDataRows(const std::function<bool(RowCells& cells)>& next, std::size_t expected);

    int SelectedRow() const { return selectedRow_; }
    // Clamped to the data rows.
    void SelectRow(int row);

    RowId IdOfRow(int row) const { return row >= 0 && row < RowCount() ? rows_[static_cast<std::size_t>(row)].id : 0; }
    std::optional<int> RowOfId(RowId id) const;

    // Differs after every change the observers are told of: equal
    // revisions mean an unchanged table.
    std::uint64_t Revision() const { return revision_; }

    // A copy of the rows and the selection that tells no observer of its
    // changes: a draft to try a change on before it is made.
    ScheduleTable Detached() const
    {
        ScheduleTable copy = *this;
        copy.observers_.clear();
        return copy;
    }

    void AddObserver(TableObserver* observer);
    void RemoveObserver(TableObserver* observer);

    static const RowCells& HeaderTexts();

private:
    struct Row {
        RowId id = 0;
        RowCells cells;
        std::array<std::int8_t, kColumnCount> image{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    };

    Row NewRow();
    bool Valid(int column, int row) const
    {
        return column >= 0 && column < kColumnCount && row >= 0 && row < RowCount();
    }
    static const std::string& EmptyText();
    void SetSelection(int row);
    template <typename F> void Notify(F&& f);

    std::vector<Row> rows_;
    int selectedRow_ = 1;
    RowId nextId_ = 1;
    std::uint64_t revision_ = 0;
    std::vector<TableObserver*> observers_;
    // Cached position of the last row found by id; rows rarely move.
    mutable std::size_t lookupHint_ = 0;
};

} // namespace quorvane
