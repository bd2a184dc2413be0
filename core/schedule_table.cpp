#include "core/schedule_table.h"

#include <algorithm>

#include "core/clock_kind.h"
#include "core/one_line_text.h"
#include "core/text_conversion.h"

namespace quorvane {
namespace {

const std::string kEmpty;

bool EqualsIgnoringCase(const std::string& text, std::size_t at, std::string_view word)
{
    if (at + word.size() > text.size())
        return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        char c = text[at + i];
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        if (c != word[i])
            return false;
    }
    return true;
}

} // namespace

const RowCells& ScheduleTable::HeaderTexts()
{
    static const RowCells header = [] {
        RowCells h;
        const char* captions[] = {"Operation", "Occurrence", "Time", "Comment", "Active"};
        for (int c = 0; c < 5; ++c)
            h[c] = std::string(captions[c]) + std::string(kCentreMarkup);
        return h;
    }();
    return header;
}

ScheduleTable::ScheduleTable()
{
    Row header = NewRow();
    header.cells = HeaderTexts();
    rows_.push_back(std::move(header));
    rows_.push_back(NewRow());
}

template <typename F> void ScheduleTable::Notify(F&& f)
{
    ++revision_;
    // Copy: an observer may detach itself while being told. A table has one
    // or two observers and is told of every counter's cells each second, so
    // the copy stays off the heap when it can.
    constexpr std::size_t kFew = 4;
    if (observers_.size() <= kFew) {
        std::array<TableObserver*, kFew> few{};
        const std::size_t count = observers_.size();
        std::copy(observers_.begin(), observers_.end(), few.begin());
        for (std::size_t i = 0; i < count; ++i)
            f(*few[i]);
        return;
    }
    const auto observers = observers_;
    for (TableObserver* o : observers)
        f(*o);
}

ScheduleTable::Row ScheduleTable::NewRow()
{
    Row r;
    r.id = nextId_++;
    return r;
}

const std::string& ScheduleTable::EmptyText() { return kEmpty; }

void ScheduleTable::SetCell(int column, int row, std::string text)
{
    if (!Valid(column, row))
        return;
    rows_[row].cells[column] = std::move(text);
    Notify([&](TableObserver& o) { o.CellChanged(column, row); });
}

std::optional<int> ScheduleTable::Image(int column, int row) const
{
    if (!Valid(column, row) || rows_[row].image[column] < 0)
        return std::nullopt;
    return rows_[row].image[column];
}

void ScheduleTable::SetImageCell(int column, int row, int index)
{
    if (!Valid(column, row))
        return;
    Row& r = rows_[row];
    r.image[column] = static_cast<std::int8_t>(index >= 0 && index < Image::Count ? index : -1);
    r.cells[column] = std::to_string(index);
    Notify([&](TableObserver& o) { o.CellChanged(column, row); });
}

void ScheduleTable::AttachImageFromText(int column, int row)
{
    if (!Valid(column, row))
        return;
    const int index = StrToInt(rows_[row].cells[column]);
    rows_[row].image[column] = static_cast<std::int8_t>(index >= 0 && index < Image::Count ? index : -1);
    Notify([&](TableObserver& o) { o.CellChanged(column, row); });
}

std::string ScheduleTable::PlainText(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] != '<') {
            out += text[i++];
            continue;
        }
        if (EqualsIgnoringCase(text, i, "<BR>") || EqualsIgnoringCase(text, i, "<HR>")) {
            out += "\r\n";
            i += 4;
            continue;
        }
        const std::size_t close = text.find('>', i);
        if (close == std::string::npos) {
            // A '<' that no '>' follows starts no tag.
            out.append(text, i);
            break;
        }
        i = close + 1;
    }
    return out;
}

std::string ScheduleTable::PlainCellText(int column, int row) const { return PlainText(Cell(column, row)); }

namespace {

// At most `maxCharacters` characters of the text, stripped of markup or not,
// followed by "…" when the text holds more.
std::string TextPrefix(const std::string& text, std::size_t maxCharacters, bool markup)
{
    // Enough of the text for the characters and the markup around them;
    // only a cell far longer than any clock's is cut here.
    const std::size_t window = maxCharacters * 4 + 64 * 1024;
    std::size_t end = std::min(text.size(), window);
    while (end < text.size() && end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    std::string plain = end < text.size() ? text.substr(0, end) : text;
    if (markup)
        plain = ScheduleTable::PlainText(plain);
    bool cut = end < text.size();
    if (const std::size_t shown = CharactersEnd(plain, maxCharacters); shown < plain.size()) {
        plain.resize(shown);
        cut = true;
    }
    if (cut)
        plain += "\xE2\x80\xA6"; // …
    return plain;
}

} // namespace

std::string ScheduleTable::PlainTextPrefix(const std::string& text, std::size_t maxCharacters)
{
    return TextPrefix(text, maxCharacters, true);
}

std::string ScheduleTable::ShownCellText(int column, int row, std::size_t maxCharacters) const
{
    return TextPrefix(Cell(column, row), maxCharacters, column == Occurrence);
}

bool ScheduleTable::IsClock(int row) const { return row >= 1 && !Cell(Occurrence, row).empty(); }

void ScheduleTable::AppendBlankRow()
{
    const int at = RowCount();
    Notify([&](TableObserver& o) { o.BeginInsertRows(at, at); });
    rows_.push_back(NewRow());
    Notify([](TableObserver& o) { o.EndInsertRows(); });
}

int ScheduleTable::RowToWrite(bool addNew)
{
    if (!addNew)
        return selectedRow_;
    const int last = RowCount() - 1;
    if (Cell(Occurrence, last).empty())
        return last;
    AppendBlankRow();
    return RowCount() - 1;
}

void ScheduleTable::RemoveClockRow(int row)
{
    if (row < 1 || row >= RowCount())
        return;
    Notify([&](TableObserver& o) { o.BeginRemoveRows(row, row); });
    rows_.erase(rows_.begin() + row);
    Notify([](TableObserver& o) { o.EndRemoveRows(); });
    if (RowCount() < 2)
        AppendBlankRow();
    // The selection keeps its number, which now shows the following row,
    // unless it has run past the last row. A row removed above the selected
    // one (a clock that fired, a command) leaves the selected clock selected:
    // Delete must not fall on its neighbour.
    const int selected = row < selectedRow_ ? selectedRow_ - 1 : selectedRow_;
    SetSelection(std::min(selected, RowCount() - 1));
}

void ScheduleTable::Clear()
{
    for (Row& r : rows_) {
        r.cells = RowCells{};
        r.image.fill(-1);
    }
    Notify([](TableObserver& o) {
        o.BeginReset();
        o.EndReset();
    });
}

void ScheduleTable::Reset() { ReplaceDataRows({}); }

void ScheduleTable::ReplaceDataRows(std::vector<RowCells> rows)
{
    std::size_t i = 0;
    ReplaceDataRows(
        [&](RowCells& cells) {
            if (i == rows.size())
                return false;
            cells = std::move(rows[i++]);
            return true;
        },
        rows.size());
}

void ScheduleTable::ReplaceDataRows(const std::function<bool(RowCells& cells)>& next, std::size_t expected)
{
    Notify([](TableObserver& o) { o.BeginReset(); });
    rows_.resize(1);
    rows_[0].cells = HeaderTexts();
    rows_[0].image.fill(-1);
    // The header, the rows and the one that finds no more.
    rows_.reserve(std::max<std::size_t>(expected, 1) + 2);
    try {
        for (;;) {
            Row& r = rows_.emplace_back(NewRow());
            if (!next(r.cells)) {
                rows_.pop_back();
                break;
            }
        }
    } catch (...) {
        // A failed fill leaves a new table, and the view is told so.
        rows_.resize(1);
        rows_.push_back(NewRow());
        selectedRow_ = 1;
        lookupHint_ = 0;
        Notify([](TableObserver& o) { o.EndReset(); });
        Notify([&](TableObserver& o) { o.SelectionChanged(selectedRow_); });
        throw;
    }
    if (rows_.size() < 2)
        rows_.push_back(NewRow());
    selectedRow_ = 1;
    lookupHint_ = 0;
    Notify([](TableObserver& o) { o.EndReset(); });
    Notify([&](TableObserver& o) { o.SelectionChanged(selectedRow_); });
}

void ScheduleTable::SelectRow(int row) { SetSelection(std::clamp(row, 1, RowCount() - 1)); }

void ScheduleTable::SetSelection(int row)
{
    selectedRow_ = row;
    Notify([&](TableObserver& o) { o.SelectionChanged(row); });
}

std::optional<int> ScheduleTable::RowOfId(RowId id) const
{
    if (id == 0)
        return std::nullopt;
    if (lookupHint_ < rows_.size() && rows_[lookupHint_].id == id)
        return static_cast<int>(lookupHint_);
    // Ids grow with the rows' creation and rows never reorder, so the ids
    // are sorted: search by halves.
    const auto it =
        std::lower_bound(rows_.begin(), rows_.end(), id, [](const Row& r, RowId value) { return r.id < value; });
    if (it == rows_.end() || it->id != id)
        return std::nullopt;
    lookupHint_ = static_cast<std::size_t>(it - rows_.begin());
    return static_cast<int>(lookupHint_);
}

void ScheduleTable::AddObserver(TableObserver* observer) { observers_.push_back(observer); }

void ScheduleTable::RemoveObserver(TableObserver* observer)
{
    observers_.erase(std::remove(observers_.begin(), observers_.end(), observer), observers_.end());
}

} // namespace quorvane
