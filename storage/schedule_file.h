#pragma once

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "core/schedule_table.h"
#include "platform/contract/system_files.h"

namespace quorvane {

// The schedule file's full path: the executable's folder (no trailing
// separator) followed by the separator and "operations.list".
std::string ListFileNameFor(const std::string& executableFolder);

// Writes every data row of the table to the file, whole: a byte-order mark,
// eleven comma-separated fields per line, CR LF after every line. A line
// break inside a cell is written as a blank. The
// previous file stays complete until the new one has been written.
// Throws AppError "Cannot create file \"<path>\". <reason>" or
// "Stream write error".
void SaveOperationsList(const ScheduleTable& table, const std::string& listFileName);

// The largest schedule file that is read: some 600,000 clocks, far more
// than anyone schedules, so that a stray huge file (a log linked in its
// place, say) cannot take all the memory. A larger one cannot be opened
// ("File too large").
constexpr std::size_t kLargestScheduleFile = 64 * 1024 * 1024;
// As many lines at most: every line is a row of eleven cells, so a file of
// short or empty lines would otherwise take hundreds of times its size.
constexpr std::size_t kMostScheduleLines = 600'000;

// Resets the table to its header and blank row, then loads the file if it
// exists. Throws AppError "File is empty", "Cannot open file \"<path>\".
// <reason>" or ConversionError "'<text>' is not a valid integer value"; the
// first and the last are followed by a line naming the file (and the line).
void LoadScheduleFile(ScheduleTable& table, const std::string& listFileName);

// Removes the temporary files that saves cut short (a crash, a kill) left
// beside the schedule file: only regular files named as a save names them,
// "operations.list.<8 hex digits>.tmp", in the schedule file's folder.
void RemoveStaleTemporaryFiles(const std::string& listFileName);

// The file's bytes for the table's data rows.
std::string EncodeScheduleFile(const ScheduleTable& table);

struct DecodedScheduleFile {
    std::vector<RowCells> rows;
};

// The UTF-8 text of bytes that carry no byte-order mark.
using AnsiDecoder = std::string (*)(std::string_view bytes);

// The rows that a file's bytes hold, read by their byte-order mark, or
// without one by `ansi`, the system's ANSI code page by default. Zero bytes
// hold no rows; throws AppError "File is empty" when the bytes hold no line.
DecodedScheduleFile DecodeScheduleFile(std::string_view bytes, AnsiDecoder ansi = system_files::TextOfAnsiBytes);

// A path from UTF-8 text, and back, on every system.
std::filesystem::path PathFromUtf8(const std::string& text);
std::string Utf8FromPath(const std::filesystem::path& path);

// The disk side of a save: the new content goes into a temporary file that
// is put on the disk and then renamed over the schedule file, durably.
// Tests replace it to make the disk fail.
class SaveFileWriter {
public:
    virtual ~SaveFileWriter() = default;
    // False, with the system's reason, when the file cannot be created.
    virtual bool Create(const std::filesystem::path& path, std::string& reason) = 0;
    virtual bool Write(const char* data, std::size_t size) = 0;
    // Flushes, closes and puts the content on the disk; false when the
    // content may not be complete.
    virtual bool Commit() = 0;
    // Renames the committed file over `target`, durably; false, with the
    // system's reason, when it could not.
    virtual bool Replace(const std::filesystem::path& target, std::string& reason) = 0;
    // Closes after a failure; the caller removes the file.
    virtual void Discard() = 0;
};

class StreamSaveWriter : public SaveFileWriter {
public:
    bool Create(const std::filesystem::path& path, std::string& reason) override;
    bool Write(const char* data, std::size_t size) override;
    bool Commit() override;
    bool Replace(const std::filesystem::path& target, std::string& reason) override;
    void Discard() override;

private:
    std::ofstream out_;
    std::filesystem::path path_;
};

void SaveOperationsList(const ScheduleTable& table, const std::string& listFileName, SaveFileWriter& writer);

} // namespace quorvane
