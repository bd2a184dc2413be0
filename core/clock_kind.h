#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace quorvane {

// The codes that the KindCode cell holds.
namespace ClockKind {
inline constexpr std::string_view SpecificTime = "11";
inline constexpr std::string_view IdleTime = "12";
inline constexpr std::string_view BatteryPercentage = "13";
inline constexpr std::string_view Counter = "14";
} // namespace ClockKind

// Which code a KindCode cell holds; read in every row each second, so told
// apart without a call.
enum class KnownKind : std::uint8_t { None, SpecificTime, IdleTime, BatteryPercentage, Counter };
inline KnownKind KindOfCode(std::string_view code)
{
    static_assert(ClockKind::SpecificTime == "11" && ClockKind::IdleTime == "12" &&
                  ClockKind::BatteryPercentage == "13" && ClockKind::Counter == "14");
    if (code.size() != 2 || code[0] != '1')
        return KnownKind::None;
    switch (code[1]) {
    case '1':
        return KnownKind::SpecificTime;
    case '2':
        return KnownKind::IdleTime;
    case '3':
        return KnownKind::BatteryPercentage;
    case '4':
        return KnownKind::Counter;
    default:
        return KnownKind::None;
    }
}

// In this order the editors' operation lists, images 0 to 4 and the
// values of the OperationImage cell.
inline constexpr std::array<std::string_view, 5> kOperationNames = {"Shutdown", "Restart", "Log off", "Lock",
                                                                    "Hibernate"};

// Exact comparison; no value for any other text.
std::optional<int> OperationImageIndex(std::string_view operationName);

// The markup that follows the centred texts of the header and Occurrence cells.
inline constexpr std::string_view kCentreMarkup = "<P align=\"center\"></P>";

// Images of the main window's image list.
namespace Image {
inline constexpr int Active = 5;
inline constexpr int Inactive = 6;
inline constexpr int SpecificTime = 7;
inline constexpr int IdleTime = 8;
inline constexpr int BatteryPercentage = 9;
inline constexpr int Exit = 10;
inline constexpr int Counter = 11;
inline constexpr int Count = 12;
} // namespace Image

} // namespace quorvane
