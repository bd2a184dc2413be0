#pragma once

// The maker's addresses that the About dialog opens; settings of the build,
// kept in this one place.
namespace quorvane::about {

inline constexpr const char* HomePageAddress = "https://ostrevant.net/";
// The home page as the link label shows it.
inline constexpr const char* HomePageCaption = "www.ostrevant.net";
inline constexpr const char* ProductPageAddress = "https://ostrevant.net/quorvane/";
inline constexpr const char* ForumAddress = "https://forum.ostrevant.net/";
inline constexpr const char* DonationPageAddress = "https://pay.ostrevant.net/donate/quorvane";

} // namespace quorvane::about
