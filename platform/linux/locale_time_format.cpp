/*
 * Turns a locale's strftime date and time formats into this program's pattern strings. Split
 * breaks a format into Items, each a field or literal text, using a Mapper that knows the date or
 * the time letters and expanding composite conversions. RemoveDropped then cuts out weekday and
 * zone fields along with the separator beside them. The two pattern functions check for the needed
 * fields, adjust padding or add seconds, and Render writes the result. Any failure gives an empty
 * string, which RegionalFormatFromLocale treats as keeping its default for that part.
 */
#include "platform/linux/locale_time_format.h"

#include <vector>

namespace quorvane::linux_backend {
namespace {

// Dropped marks a conversion that is understood but left out of the pattern (weekday, zone); a
// Mapper that returns None means the letter cannot be expressed.
enum class Field { None, Day, Month, Year, Hour24, Hour12, Minute, Second, AmPm, Dropped };

struct Item {
    Field field = Field::None; // None: literal text
    // False for the unpadded forms such as %e, %k, %l or a '-' or '_' flag; Render then writes one
    // letter instead of two.
    bool padded = true;
    std::string text;
};

bool IsAsciiAlnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// A literal made only of blanks and punctuation, with no ASCII letter or digit; only such text is
// removed with a dropped field or reused as the seconds separator.
bool IsSeparator(const Item& item)
{
    if (item.field != Field::None)
        return false;
    for (char c : item.text)
        if (IsAsciiAlnum(c))
            return false;
    return true;
}

// Appending to a literal that already ends the list keeps text such as ", " in one Item, so
// IsSeparator sees it whole.
void AddLiteral(std::vector<Item>& items, std::string_view text)
{
    if (!items.empty() && items.back().field == Field::None)
        items.back().text.append(text);
    else
        items.push_back({Field::None, true, std::string(text)});
}

// Maps one conversion letter; None for one we cannot express.
using Mapper = Field (*)(char spec, bool& padded);

// Year serves for both %y and %Y because Render always writes four digits; %a, %A, %Z and %z
// become Dropped, so they are removed later instead of failing the whole format.
Field DateField(char spec, bool& padded)
{
    switch (spec) {
    case 'd':
        return Field::Day;
    case 'e':
        padded = false;
        return Field::Day;
    case 'm':
        return Field::Month;
    case 'Y':
    case 'y':
        return Field::Year;
    case 'a':
    case 'A':
    case 'Z':
    case 'z':
        return Field::Dropped;
    default:
        return Field::None;
    }
}

Field TimeField(char spec, bool& padded)
{
    switch (spec) {
    case 'H':
        return Field::Hour24;
    case 'k':
        padded = false;
        return Field::Hour24;
    case 'I':
    case 'l':
        padded = false;
        return Field::Hour12;
    case 'M':
        return Field::Minute;
    case 'S':
        return Field::Second;
    case 'p':
    case 'P':
        return Field::AmPm;
    case 'Z':
    case 'z':
        return Field::Dropped;
    default:
        return Field::None;
    }
}

// Splits a strftime format into fields and literal text; false when it holds
// a conversion that we cannot write.
bool Split(std::string_view format, std::string_view amPmFormat, Mapper map, std::vector<Item>& items, int depth)
{
    // Bounds the nesting of composite conversions; the top-level format has depth 0.
    if (depth > 2)
        return false;
    for (std::size_t i = 0; i < format.size(); ++i) {
        // A '%' as the last character is kept as literal text.
        if (format[i] != '%' || i + 1 == format.size()) {
            AddLiteral(items, format.substr(i, 1));
            continue;
        }
        ++i;
        bool padded = true;
        // Of the flags, only '-' and '_' turn padding off; '0', '^' and '#' are skipped without
        // effect.
        while (i < format.size() &&
               (format[i] == '-' || format[i] == '_' || format[i] == '0' || format[i] == '^' || format[i] == '#')) {
            if (format[i] == '-' || format[i] == '_')
                padded = false;
            ++i;
        }
        // Field widths and the E and O modifiers are skipped, so %Ey or %Od map like %y or %d.
        while (i < format.size() && ((format[i] >= '0' && format[i] <= '9') || format[i] == 'E' || format[i] == 'O'))
            ++i;
        // A conversion cut off after its flags or modifiers makes the whole format unusable.
        if (i == format.size())
            return false;
        const char spec = format[i];
        bool ok = true;
        switch (spec) {
        case '%':
            AddLiteral(items, "%");
            break;
        case 'n':
        case 't':
            AddLiteral(items, " ");
            break;
        // Composite conversions go through the same mapper, so %D inside a time format fails on
        // its date letters.
        case 'D':
            ok = Split("%m/%d/%y", amPmFormat, map, items, depth + 1);
            break;
        case 'F':
            ok = Split("%Y-%m-%d", amPmFormat, map, items, depth + 1);
            break;
        case 'T':
            ok = Split("%H:%M:%S", amPmFormat, map, items, depth + 1);
            break;
        case 'R':
            ok = Split("%H:%M", amPmFormat, map, items, depth + 1);
            break;
        case 'r':
            // %r takes the locale's 12-hour format when there is one, else the default; the nested
            // call gets no %r format of its own, so a %r inside it takes the default.
            ok = Split(amPmFormat.empty() ? std::string_view("%I:%M:%S %p") : amPmFormat, {}, map, items, depth + 1);
            break;
        case 'C':
            // The century before the year in two digits is the year itself.
            if (format.substr(i + 1).rfind("%y", 0) == 0 || format.substr(i + 1).rfind("%Oy", 0) == 0 ||
                format.substr(i + 1).rfind("%Ey", 0) == 0)
                break;
            // A century not followed by a two-digit year cannot be written.
            return false;
        default: {
            const Field field = map(spec, padded);
            if (field == Field::None)
                return false;
            // The padded flag may already have been cleared by a flag or by the mapper.
            items.push_back({field, padded, {}});
        }
        }
        if (!ok)
            return false;
    }
    return true;
}

// Leaves out dropped conversions with the blanks or punctuation that tie
// them to their neighbours ("%I:%M:%S %p %Z", "%A, %d.%m.%Y").
void RemoveDropped(std::vector<Item>& items)
{
    // A leading dropped field takes the separator after it; any other takes the separator before
    // it, and i steps back to where that pair was; with no separator beside it, only the field
    // goes. "%A, %d.%m.%Y" loses "%A, " and renders dd.MM.yyyy; "%I:%M:%S %p %Z" loses " %Z".
    for (std::size_t i = 0; i < items.size();) {
        if (items[i].field != Field::Dropped) {
            ++i;
            continue;
        }
        if (i == 0 && items.size() > 1 && IsSeparator(items[1])) {
            items.erase(items.begin(), items.begin() + 2);
        } else if (i > 0 && IsSeparator(items[i - 1])) {
            items.erase(items.begin() + static_cast<std::ptrdiff_t>(i - 1),
                        items.begin() + static_cast<std::ptrdiff_t>(i + 1));
            i = i - 1;
        } else {
            items.erase(items.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    // Two literals that met where a field was left out become one.
    for (std::size_t i = 1; i < items.size();) {
        if (items[i].field == Field::None && items[i - 1].field == Field::None) {
            items[i - 1].text += items[i].text;
            items.erase(items.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
}

// Index of the first item with the field, or -1.
std::ptrdiff_t Find(const std::vector<Item>& items, Field field)
{
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].field == field)
            return static_cast<std::ptrdiff_t>(i);
    return -1;
}

// Year always becomes yyyy and the designator tt; padded fields write their letter twice. Unpadded
// Hour12, ":", Minute, ":", Second, " ", AmPm gives h:mm:ss tt.
std::string Render(const std::vector<Item>& items)
{
    std::string out;
    for (const Item& item : items) {
        switch (item.field) {
        case Field::Day:
            out += item.padded ? "dd" : "d";
            break;
        case Field::Month:
            out += item.padded ? "MM" : "M";
            break;
        case Field::Year:
            out += "yyyy";
            break;
        case Field::Hour24:
            out += item.padded ? "HH" : "H";
            break;
        case Field::Hour12:
            out += item.padded ? "hh" : "h";
            break;
        case Field::Minute:
            out += item.padded ? "mm" : "m";
            break;
        case Field::Second:
            out += item.padded ? "ss" : "s";
            break;
        case Field::AmPm:
            out += "tt";
            break;
        case Field::Dropped:
            break;
        case Field::None:
            // Letters and quotes are quoted so that they stay literal.
            for (std::size_t i = 0; i < item.text.size(); ++i) {
                const char c = item.text[i];
                // A run of ASCII letters goes in one pair of quotes, so " Uhr" becomes " 'Uhr'"; i
                // then jumps to the run's last letter.
                if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
                    std::size_t end = i;
                    while (end < item.text.size() && ((item.text[end] >= 'a' && item.text[end] <= 'z') ||
                                                      (item.text[end] >= 'A' && item.text[end] <= 'Z')))
                        ++end;
                    out += '\'' + item.text.substr(i, end - i) + '\'';
                    i = end - 1;
                } else if (c == '\'') {
                    // A single quote is written inside double quotes, and a double quote inside
                    // single quotes.
                    out += "\"'\"";
                } else if (c == '"') {
                    out += "'\"'";
                } else {
                    out += c;
                }
            }
            break;
        }
    }
    return out;
}

bool IsCLocale(std::string_view name)
{
    // Also matches names such as C.UTF-8; an empty name counts as the C locale.
    return name.empty() || name == "C" || name == "POSIX" || name.rfind("C.", 0) == 0;
}

} // namespace

std::string DatePatternFromStrftime(std::string_view format)
{
    std::vector<Item> items;
    if (!Split(format, {}, DateField, items, 0))
        return {};
    RemoveDropped(items);
    const std::ptrdiff_t day = Find(items, Field::Day), month = Find(items, Field::Month);
    // A date missing its day, month or year gives an empty result.
    if (day < 0 || month < 0 || Find(items, Field::Year) < 0)
        return {};
    // Only a month-first date with a '/' in any literal loses both leading zeros: "%m/%d/%Y" gives
    // M/d/yyyy, while "%d/%m/%Y" stays dd/MM/yyyy.
    if (month < day) {
        bool slashes = false;
        for (const Item& item : items)
            slashes |= item.field == Field::None && item.text.find('/') != std::string::npos;
        if (slashes)
            items[static_cast<std::size_t>(day)].padded = items[static_cast<std::size_t>(month)].padded = false;
    }
    return Render(items);
}

std::string TimePatternFromStrftime(std::string_view format, std::string_view amPmFormat)
{
    std::vector<Item> items;
    if (!Split(format, amPmFormat, TimeField, items, 0))
        return {};
    RemoveDropped(items);
    // A 24-hour field wins when both kinds occur.
    std::ptrdiff_t hour = Find(items, Field::Hour24);
    if (hour < 0)
        hour = Find(items, Field::Hour12);
    const std::ptrdiff_t minute = Find(items, Field::Minute);
    if (hour < 0 || minute < 0)
        return {};
    // Without a designator a 12-hour hour could not be read back.
    if (Find(items, Field::AmPm) < 0)
        for (Item& item : items)
            if (item.field == Field::Hour12) {
                // "%I:%M" without %p becomes HH:mm here, and HH:mm:ss once seconds are added
                // below.
                item.field = Field::Hour24;
                item.padded = true;
            }
    if (Find(items, Field::Second) < 0) {
        std::string separator = ":";
        // Seconds reuse the separator between hour and minute when only punctuation lies between
        // them: "%H.%M Uhr" gives HH.mm.ss 'Uhr'; otherwise ':' is used.
        if (minute == hour + 2 && IsSeparator(items[static_cast<std::size_t>(hour + 1)]))
            separator = items[static_cast<std::size_t>(hour + 1)].text;
        // hour and minute were found after RemoveDropped, so the indexes still match the vector;
        // the seconds go right after the minute.
        const auto at = items.begin() + minute + 1;
        items.insert(at, {{Field::None, true, separator}, {Field::Second, true, {}}});
    }
    return Render(items);
}

RegionalFormat RegionalFormatFromLocale(const LocaleTimeInfo& info)
{
    RegionalFormat format;
    // The C and POSIX locales keep every default of RegionalFormat.
    if (IsCLocale(info.name))
        return format;
    if (std::string date = DatePatternFromStrftime(info.dateFormat); !date.empty())
        format.shortDate = std::move(date);
    if (std::string time = TimePatternFromStrftime(info.timeFormat, info.timeFormatAmPm); !time.empty())
        format.longTime = std::move(time);
    // Designators are taken only as a pair, so one side is never replaced alone.
    if (!info.am.empty() && !info.pm.empty()) {
        format.amDesignator = info.am;
        format.pmDesignator = info.pm;
    }
    return format;
}

} // namespace quorvane::linux_backend
