#pragma once

#include <array>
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
