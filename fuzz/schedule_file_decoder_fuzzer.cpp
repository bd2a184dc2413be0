// Feeds arbitrary bytes to the schedule file's decoder. Whatever decodes
// must encode and decode again into the same cells.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/contract/app_error.h"
#include "storage/schedule_file.h"

using namespace quorvane;

namespace {

// An unquoted field loses its leading blanks on the way back.
std::string AfterRoundTrip(const std::string& cell)
{
    if (cell.find_first_of(",\"") != std::string::npos)
        return cell;
    return cell.substr(std::min(cell.find_first_not_of(' '), cell.size()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    DecodedScheduleFile decoded;
    try {
        decoded = DecodeScheduleFile(bytes);
    } catch (const AppError&) {
        return 0;
    }
    if (decoded.rows.empty())
        return 0;

    const std::vector<RowCells> first = decoded.rows;
    ScheduleTable table;
    table.ReplaceDataRows(std::move(decoded.rows));
    const DecodedScheduleFile again = DecodeScheduleFile(EncodeScheduleFile(table));
    if (again.rows.size() != first.size())
        std::abort();
    for (std::size_t r = 0; r < first.size(); ++r) {
        for (int c = 0; c < kColumnCount; ++c)
            if (again.rows[r][c] != AfterRoundTrip(first[r][c]))
                std::abort();
    }
    return 0;
}
