#include "storage/schedule_file.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <system_error>

#include "core/text_conversion.h"
#include "core/text_encodings.h"
#include "platform/contract/app_error.h"

namespace quorvane {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::size_t kWriteChunk = 64 * 1024;

std::string SystemReason(int error) { return std::strerror(error); }

// ---- Encoding -----------------------------------------------------------

// A raw line break would end the line inside the field: each one, CR LF
// counting as one, is written as a blank.
std::string WithoutLineBreaks(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        out += text[i] == '\r' || text[i] == '\n' ? ' ' : text[i];
    }
    return out;
}

void AppendField(std::string& out, const std::string& text)
{
    if (text.empty()) {
        out += "\"\"";
        return;
    }
    const std::size_t special = text.find_first_of(",\"\r\n");
    if (special == std::string::npos) {
        out += text;
        return;
    }
    if (text.find_first_of("\r\n", special) != std::string::npos) {
        AppendField(out, WithoutLineBreaks(text));
        return;
    }
    out += '"';
    for (char c : text) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

// ---- Text of the bytes --------------------------------------------------

// The file's text in UTF-8. A UTF-8 text is handed back in place.
std::string_view TextOfBytes(std::string_view bytes, std::string& converted, AnsiDecoder ansi)
{
    if (bytes.starts_with(kUtf8Mark))
        return bytes.substr(kUtf8Mark.size());
    if (bytes.starts_with("\xFF\xFE")) {
        converted = Utf8FromUtf16(bytes.substr(2), false);
        return converted;
    }
    if (bytes.starts_with("\xFE\xFF")) {
        converted = Utf8FromUtf16(bytes.substr(2), true);
        return converted;
    }
    converted = ansi(bytes);
    return converted;
}

// ---- Decoding -----------------------------------------------------------

// Reads one field from `at`, which is left on the comma that ends it or at
// the end of the line.
std::string DecodeField(std::string_view line, std::size_t& at)
{
    while (at < line.size() && line[at] == ' ')
        ++at;
    if (at < line.size() && line[at] == '"') {
        std::string text;
        ++at;
        while (at < line.size()) {
            const std::size_t quote = line.find('"', at);
            if (quote == std::string_view::npos) {
                text.append(line.substr(at));
                at = line.size();
                break;
            }
            text.append(line.substr(at, quote - at));
            at = quote + 1;
            if (at < line.size() && line[at] == '"') {
                text += '"';
                ++at;
                continue;
            }
            break;
        }
        const std::size_t comma = line.find(',', at);
        at = comma == std::string_view::npos ? line.size() : comma;
        return text;
    }
    const std::size_t comma = line.find(',', at);
    const std::size_t end = comma == std::string_view::npos ? line.size() : comma;
    std::string text(line.substr(at, end - at));
    at = end;
    return text;
}

// Fields after the eleventh are read past: no cell holds them.
void DecodeLine(std::string_view line, RowCells& cells)
{
    std::size_t at = 0;
    for (int column = 0; column < kColumnCount; ++column) {
        cells[column] = DecodeField(line, at);
        if (at >= line.size())
            return;
        ++at; // past the comma
    }
}

// The lines of a file's bytes, decoded one at a time so that a large file
// goes straight into the table.
class LineReader {
public:
    // Throws "File is empty" for bytes that hold no line.
    LineReader(std::string_view bytes, AnsiDecoder ansi)
    {
        // text_ may point into converted_.
        if (bytes.empty())
            return;
        text_ = TextOfBytes(bytes, converted_, ansi);
        if (text_.empty())
            throw AppError("File is empty");
        for (std::size_t i = 0; i < text_.size(); ++i)
            lines_ += text_[i] == '\n' || (text_[i] == '\r' && (i + 1 == text_.size() || text_[i + 1] != '\n'));
        lines_ += text_.back() != '\n' && text_.back() != '\r';
    }

    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    // None for zero bytes.
    std::size_t ExpectedLines() const { return lines_; }

    bool Next(RowCells& cells)
    {
        if (at_ >= text_.size())
            return false;
        // A plain loop: find_first_of calls memchr for every character.
        std::size_t end = at_;
        while (end < text_.size() && text_[end] != '\n' && text_[end] != '\r')
            ++end;
        std::size_t next = end;
        if (end < text_.size())
            next += text_[end] == '\r' && end + 1 < text_.size() && text_[end + 1] == '\n' ? 2 : 1;
        DecodeLine(text_.substr(at_, end - at_), cells);
        at_ = next;
        return true;
    }

private:
    std::string converted_;
    std::string_view text_;
    std::size_t at_ = 0;
    std::size_t lines_ = 0;
};

// ---- Files --------------------------------------------------------------

[[noreturn]] void ThrowCannotOpen(const std::string& fileName, const std::string& reason)
{
    throw AppError("Cannot open file \"" + fileName + "\". " + reason);
}

[[noreturn]] void ThrowCannotCreate(const std::string& fileName, const std::string& reason)
{
    throw AppError("Cannot create file \"" + fileName + "\". " + reason);
}

std::string ReadWholeFile(const fs::path& path, const std::string& fileName)
{
    std::ifstream in;
    errno = 0;
    in.open(path, std::ios::binary);
    if (!in)
        ThrowCannotOpen(fileName, SystemReason(errno != 0 ? errno : EIO));
    // Read straight into the text; the size is only a first guess, as
    // the file may change while it is read.
    std::string bytes;
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    if (!ec && size > kLargestScheduleFile)
        ThrowCannotOpen(fileName, SystemReason(EFBIG));
    std::size_t filled = 0;
    bytes.resize(ec ? 64 * 1024 : static_cast<std::size_t>(size) + 1);
    for (;;) {
        in.read(bytes.data() + filled, static_cast<std::streamsize>(bytes.size() - filled));
        filled += static_cast<std::size_t>(in.gcount());
        if (!in)
            break;
        // A file that grows while it is read is held to the same bound.
        if (filled > kLargestScheduleFile)
            ThrowCannotOpen(fileName, SystemReason(EFBIG));
        bytes.resize(std::min(bytes.size() * 2, kLargestScheduleFile + 1));
    }
    bytes.resize(filled);
    if (in.bad() || !in.eof())
        ThrowCannotOpen(fileName, SystemReason(errno != 0 ? errno : EIO));
    return bytes;
}

// A save's temporary file is named for its target: "<name>.<8 hex>.tmp".
constexpr std::string_view kTemporaryEnd = ".tmp";
constexpr std::size_t kTemporaryHexDigits = 8;

bool IsTemporaryNameFor(std::string_view name, std::string_view target)
{
    if (name.size() != target.size() + 1 + kTemporaryHexDigits + kTemporaryEnd.size() || !name.starts_with(target) ||
        name[target.size()] != '.' || !name.ends_with(kTemporaryEnd))
        return false;
    const std::string_view digits = name.substr(target.size() + 1, kTemporaryHexDigits);
    return std::all_of(digits.begin(), digits.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// A name of its own beside the target, so that two saves never share it.
fs::path TemporaryPathBeside(const fs::path& target)
{
    static std::mt19937_64 random = [] {
        std::random_device device;
        const auto now = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
        return std::mt19937_64((static_cast<std::uint64_t>(device()) << 32) ^ now);
    }();
    for (;;) {
        char suffix[24];
        std::snprintf(suffix, sizeof suffix, ".%08x.tmp", static_cast<unsigned>(random() & 0xFFFFFFFFu));
        fs::path candidate = target;
        candidate += suffix;
        std::error_code ec;
        if (!fs::exists(fs::symlink_status(candidate, ec)))
            return candidate;
    }
}

} // namespace

// ---- Public -------------------------------------------------------------

fs::path PathFromUtf8(const std::string& text) { return fs::path(std::u8string(text.begin(), text.end())); }

std::string Utf8FromPath(const fs::path& path)
{
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

std::string ListFileNameFor(const std::string& executableFolder)
{
    const char separator = static_cast<char>(fs::path::preferred_separator);
    std::string name = executableFolder;
    if (name.empty() || name.back() != separator)
        name += separator;
    return name + "operations.list";
}

// Hands the file's bytes on in pieces of about `piece` bytes, so that a
// large table is never held twice in memory.
template <typename Sink> void EncodeRows(const ScheduleTable& table, std::size_t piece, Sink&& sink)
{
    std::string out;
    out.reserve(piece + 1024);
    out += kUtf8Mark;
    for (int row = 1; row < table.RowCount(); ++row) {
        for (int column = 0; column < kColumnCount; ++column) {
            if (column > 0)
                out += ',';
            AppendField(out, table.Cell(column, row));
        }
        out += "\r\n";
        if (out.size() >= piece) {
            sink(out);
            out.clear();
        }
    }
    if (!out.empty())
        sink(out);
}

std::string EncodeScheduleFile(const ScheduleTable& table)
{
    std::string bytes;
    EncodeRows(table, 64 * 1024, [&](const std::string& piece) { bytes += piece; });
    return bytes;
}

DecodedScheduleFile DecodeScheduleFile(std::string_view bytes, AnsiDecoder ansi)
{
    DecodedScheduleFile file;
    LineReader reader(bytes, ansi);
    file.rows.reserve(reader.ExpectedLines());
    for (;;) {
        RowCells& cells = file.rows.emplace_back();
        if (!reader.Next(cells)) {
            file.rows.pop_back();
            break;
        }
    }
    return file;
}

void LoadScheduleFile(ScheduleTable& table, const std::string& listFileName)
{
    table.Reset();
    const fs::path path = PathFromUtf8(listFileName);
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (status.type() == fs::file_type::not_found)
        return;
    if (status.type() == fs::file_type::directory)
        ThrowCannotOpen(listFileName, SystemReason(EISDIR));
    // A pipe would block the start until someone writes to it, a device
    // would be read without end: neither is opened.
    if (!ec && status.type() != fs::file_type::regular)
        ThrowCannotOpen(listFileName, "Not a regular file");

    const std::string bytes = ReadWholeFile(path, listFileName);
    // Counted on the bytes before any row is made: CR LF, LF and CR alone
    // each end a line.
    const auto breaks =
        std::max(std::count(bytes.begin(), bytes.end(), '\n'), std::count(bytes.begin(), bytes.end(), '\r'));
    if (static_cast<std::size_t>(breaks) > kMostScheduleLines)
        ThrowCannotOpen(listFileName, SystemReason(EFBIG));
    // Each failure names the file, and a row's failure its line.
    std::size_t line = 0;
    try {
        LineReader reader(bytes, system_files::TextOfAnsiBytes);
        if (reader.ExpectedLines() == 0)
            return;
        // The image cells are checked as each row comes in; a row that
        // fails leaves the table as new. Empty lines (a hand edit) would be
        // blank rows between the clocks, which no one could select to
        // delete: they are passed over, and a file of them alone gives the
        // one blank row of a table without clocks.
        table.ReplaceDataRows(
            [&](RowCells& cells) {
                do {
                    if (!reader.Next(cells))
                        return false;
                    ++line;
                } while (std::all_of(cells.begin(), cells.end(), [](const std::string& c) { return c.empty(); }));
                if (!cells[OperationImage].empty()) {
                    StrToInt(cells[OperationImage]);
                    StrToInt(cells[ActiveImage]);
                }
                return true;
            },
            reader.ExpectedLines());
    } catch (const ConversionError& e) {
        throw ConversionError(std::string(e.what()) + ".\nIn \"" + listFileName + "\", line " + std::to_string(line) +
                              ".");
    } catch (const AppError& e) {
        throw AppError(std::string(e.what()) + ".\nIn \"" + listFileName + "\".");
    }
    for (int row = 1; row < table.RowCount(); ++row) {
        if (!table.Cell(OperationImage, row).empty()) {
            table.AttachImageFromText(OperationImage, row);
            table.AttachImageFromText(ActiveImage, row);
        }
    }
}

bool StreamSaveWriter::Create(const fs::path& path, std::string& reason)
{
    path_ = path;
    errno = 0;
    out_.open(path, std::ios::binary | std::ios::trunc);
    if (out_)
        return true;
    reason = SystemReason(errno != 0 ? errno : EIO);
    return false;
}

bool StreamSaveWriter::Write(const char* data, std::size_t size)
{
    out_.write(data, static_cast<std::streamsize>(size));
    return static_cast<bool>(out_);
}

bool StreamSaveWriter::Commit()
{
    out_.flush();
    const bool flushed = static_cast<bool>(out_);
    out_.close();
    std::string reason;
    return flushed && !out_.fail() && system_files::FlushToDisk(path_, reason);
}

bool StreamSaveWriter::Replace(const fs::path& target, std::string& reason)
{
    return system_files::ReplaceDurably(path_, target, reason);
}

void StreamSaveWriter::Discard()
{
    if (out_.is_open())
        out_.close();
}

void RemoveStaleTemporaryFiles(const std::string& listFileName)
{
    const fs::path list = PathFromUtf8(listFileName);
    const std::string target = Utf8FromPath(list.filename());
    std::error_code ec;
    fs::directory_iterator entries(list.parent_path(), ec);
    for (; !ec && entries != fs::directory_iterator(); entries.increment(ec)) {
        std::error_code ignored;
        const fs::path& path = entries->path();
        if (IsTemporaryNameFor(Utf8FromPath(path.filename()), target) &&
            fs::is_regular_file(fs::symlink_status(path, ignored)))
            fs::remove(path, ignored);
    }
}

void SaveOperationsList(const ScheduleTable& table, const std::string& listFileName)
{
    StreamSaveWriter writer;
    SaveOperationsList(table, listFileName, writer);
}

void SaveOperationsList(const ScheduleTable& table, const std::string& listFileName, SaveFileWriter& writer)
{
    // Replace what a link points at, not the link, also where the file it
    // names is yet to be made.
    const fs::path target = system_files::LinkTarget(PathFromUtf8(listFileName));
    std::error_code ec;
    const fs::path temporary = TemporaryPathBeside(target);

    std::string reason;
    if (!writer.Create(temporary, reason))
        ThrowCannotCreate(listFileName, reason);

    // Until the rename, the user's file is untouched; on any way out the
    // temporary file goes.
    struct Cleanup {
        SaveFileWriter& writer;
        const fs::path& path;
        bool armed = true;
        ~Cleanup()
        {
            if (!armed)
                return;
            writer.Discard();
            std::error_code ignored;
            fs::remove(path, ignored);
        }
    } cleanup{writer, temporary};

    EncodeRows(table, kWriteChunk, [&](const std::string& piece) {
        if (!writer.Write(piece.data(), piece.size()))
            throw AppError("Stream write error");
    });
    if (!writer.Commit())
        throw AppError("Stream write error");

    const fs::file_status previous = fs::status(target, ec);
    if (fs::is_regular_file(previous))
        fs::permissions(temporary, previous.permissions(), ec);
    if (!writer.Replace(target, reason))
        ThrowCannotCreate(listFileName, reason);
    cleanup.armed = false;
}

} // namespace quorvane
