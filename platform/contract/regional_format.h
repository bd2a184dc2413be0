#pragma once

#include <string>

namespace quorvane {

// The user's date and time formats, as patterns of the letters
// d dd M MM yyyy (yy) for dates and h hh H HH m mm s ss tt for times
// (tt: the AM/PM designator). Literal text may stand between them.
struct RegionalFormat {
    std::string shortDate = "yyyy-MM-dd";
    std::string longTime = "HH:mm:ss";
    std::string amDesignator = "AM";
    std::string pmDesignator = "PM";

    bool operator==(const RegionalFormat&) const = default;
};

class RegionalFormatSource {
public:
    virtual ~RegionalFormatSource() = default;
    virtual RegionalFormat Current() = 0;
};

} // namespace quorvane
