#include "core/date_time_text.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string_view>
#include <vector>

#include "core/date_time_values.h"
#include "core/quoted_value.h"
#include "core/text_conversion.h"
#include "platform/contract/app_error.h"

namespace quorvane {
namespace {

// Pattern syntax: runs of d M y h H m s t are fields (one letter unpadded,
// two or more padded; any y run is the year, always written with four
// digits; any t run is the AM/PM designator). Text in '...' or "..." and
// every other character is literal.
enum class Kind { End, Literal, Day, Month, Year, Hour12, Hour24, Minute, Second, AmPm };

struct Token {
    Kind kind = Kind::End;
    bool padded = false;
    std::string_view literal;
    std::size_t next = 0;
};

bool IsFieldLetter(char c)
{
    return c == 'd' || c == 'M' || c == 'y' || c == 'h' || c == 'H' || c == 'm' || c == 's' || c == 't';
}

Token TokenAt(std::string_view pattern, std::size_t pos)
{
    Token t;
    if (pos >= pattern.size()) {
        t.next = pattern.size();
        return t;
    }
    const char c = pattern[pos];
    if (c == '\'' || c == '"') {
        const std::size_t close = pattern.find(c, pos + 1);
        const std::size_t end = close == std::string_view::npos ? pattern.size() : close;
        t.kind = Kind::Literal;
        t.literal = pattern.substr(pos + 1, end - pos - 1);
        t.next = close == std::string_view::npos ? pattern.size() : close + 1;
        return t;
    }
    if (IsFieldLetter(c)) {
        std::size_t end = pos;
        while (end < pattern.size() && pattern[end] == c)
            ++end;
        t.padded = end - pos >= 2;
        t.next = end;
        switch (c) {
        case 'd':
            t.kind = Kind::Day;
            break;
        case 'M':
            t.kind = Kind::Month;
            break;
        case 'y':
            t.kind = Kind::Year;
            break;
        case 'h':
            t.kind = Kind::Hour12;
            break;
        case 'H':
            t.kind = Kind::Hour24;
            break;
        case 'm':
            t.kind = Kind::Minute;
            break;
        case 's':
            t.kind = Kind::Second;
            break;
        default:
            t.kind = Kind::AmPm;
            break;
        }
        return t;
    }
    std::size_t end = pos;
    while (end < pattern.size() && !IsFieldLetter(pattern[end]) && pattern[end] != '\'' && pattern[end] != '"')
        ++end;
    t.kind = Kind::Literal;
    t.literal = pattern.substr(pos, end - pos);
    t.next = end;
    return t;
}

bool IsDateField(Kind k) { return k == Kind::Day || k == Kind::Month || k == Kind::Year; }
bool IsTimeField(Kind k)
{
    return k == Kind::Hour12 || k == Kind::Hour24 || k == Kind::Minute || k == Kind::Second || k == Kind::AmPm;
}

constexpr std::string_view kDefaultDate = "yyyy-MM-dd";
constexpr std::string_view kDefaultTime = "HH:mm:ss";

// The patterns actually used. A pattern that could not be read back to the
// second (a field missing, or a field of the other kind) gives way to the
// default; 12-hour hours without a designator are written as 24-hour ones,
// since "1:00:00" could not tell one o'clock from thirteen.
struct Layout {
    std::string_view date;
    std::string_view time;
    bool twelveHour = false;
    std::string_view am;
    std::string_view pm;
    // The patterns cut into tokens once, for writing.
    std::vector<Token> dateTokens;
    std::vector<Token> timeTokens;
};

std::vector<Token> TokensOf(std::string_view pattern)
{
    std::vector<Token> tokens;
    for (std::size_t pos = 0; pos < pattern.size();) {
        tokens.push_back(TokenAt(pattern, pos));
        pos = tokens.back().next;
    }
    return tokens;
}

bool AsciiEqualNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

Layout MakeLayout(const RegionalFormat& format)
{
    Layout layout;
    bool day = false, month = false, year = false, foreign = false;
    for (std::size_t pos = 0; pos < format.shortDate.size();) {
        const Token t = TokenAt(format.shortDate, pos);
        day |= t.kind == Kind::Day;
        month |= t.kind == Kind::Month;
        year |= t.kind == Kind::Year;
        foreign |= IsTimeField(t.kind);
        pos = t.next;
    }
    layout.date = day && month && year && !foreign ? std::string_view(format.shortDate) : kDefaultDate;

    bool hour = false, minute = false, second = false, twelve = false, ampm = false;
    foreign = false;
    for (std::size_t pos = 0; pos < format.longTime.size();) {
        const Token t = TokenAt(format.longTime, pos);
        hour |= t.kind == Kind::Hour12 || t.kind == Kind::Hour24;
        twelve |= t.kind == Kind::Hour12;
        minute |= t.kind == Kind::Minute;
        second |= t.kind == Kind::Second;
        ampm |= t.kind == Kind::AmPm;
        foreign |= IsDateField(t.kind);
        pos = t.next;
    }
    const bool usable = hour && minute && second && !foreign;
    layout.time = usable ? std::string_view(format.longTime) : kDefaultTime;
    layout.twelveHour = usable && twelve && ampm;
    layout.am = format.amDesignator;
    layout.pm = format.pmDesignator;
    // Designators that cannot tell morning from afternoon are replaced.
    if (layout.am.empty() || layout.pm.empty() || AsciiEqualNoCase(layout.am, layout.pm)) {
        layout.am = "AM";
        layout.pm = "PM";
    }
    layout.dateTokens = TokensOf(layout.date);
    layout.timeTokens = TokensOf(layout.time);
    return layout;
}

// ---- Writing ----

// Gathers a text in a buffer of its own and hands it to the string in one
// piece: counters' texts are written every second.
class TextSink {
public:
    explicit TextSink(std::string& out) : out_(out) {}
    ~TextSink() { Flush(); }
    TextSink(const TextSink&) = delete;
    TextSink& operator=(const TextSink&) = delete;

    void push(char c)
    {
        if (used_ == sizeof buffer_)
            Flush();
        buffer_[used_++] = c;
    }

    void append(std::string_view text)
    {
        // Separators are mostly one character: copied without a call.
        if (text.size() == 1) {
            push(text[0]);
            return;
        }
        if (text.size() > sizeof buffer_ - used_) {
            Flush();
            if (text.size() > sizeof buffer_) {
                out_.append(text);
                return;
            }
        }
        text.copy(buffer_ + used_, text.size());
        used_ += text.size();
    }

private:
    void Flush()
    {
        out_.append(buffer_, used_);
        used_ = 0;
    }

    std::string& out_;
    char buffer_[64];
    std::size_t used_ = 0;
};

void AppendNumber(TextSink& out, int value, int minDigits)
{
    // Days, months, hours, minutes and seconds: one or two digits, written
    // as the loop below writes them.
    if (value >= 0 && value < 100 && minDigits <= 2) {
        if (value >= 10 || minDigits == 2)
            out.push(static_cast<char>('0' + value / 10));
        out.push(static_cast<char>('0' + value % 10));
        return;
    }
    char buffer[12];
    char* const end = buffer + sizeof buffer;
    char* first = end;
    unsigned v = value < 0 ? 0u : static_cast<unsigned>(value);
    do {
        *--first = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v != 0);
    while (end - first < minDigits)
        *--first = '0';
    out.append(std::string_view(first, static_cast<std::size_t>(end - first)));
}

void Write(std::string& text, const std::vector<Token>& tokens, const DateTimeParts& p, const Layout& layout)
{
    TextSink out(text);
    for (const Token& t : tokens) {
        switch (t.kind) {
        case Kind::Literal:
            out.append(t.literal);
            break;
        case Kind::Day:
            AppendNumber(out, p.day, t.padded ? 2 : 1);
            break;
        case Kind::Month:
            AppendNumber(out, p.month, t.padded ? 2 : 1);
            break;
        case Kind::Year:
            AppendNumber(out, p.year, 4);
            break;
        case Kind::Hour12:
            if (layout.twelveHour) {
                AppendNumber(out, p.hour % 12 == 0 ? 12 : p.hour % 12, t.padded ? 2 : 1);
                break;
            }
            [[fallthrough]];
        case Kind::Hour24:
            AppendNumber(out, p.hour, t.padded ? 2 : 1);
            break;
        case Kind::Minute:
            AppendNumber(out, p.minute, t.padded ? 2 : 1);
            break;
        case Kind::Second:
            AppendNumber(out, p.second, t.padded ? 2 : 1);
            break;
        case Kind::AmPm:
            out.append(p.hour < 12 ? layout.am : layout.pm);
            break;
        case Kind::End:
            break;
        }
    }
}

// ---- Parsing ----

struct Fields {
    int day = -1, month = -1, year = -1, yearDigits = 0;
    int hour = -1, minute = -1, second = -1;
    int ampm = 0; // 0 none, 1 AM, 2 PM
};

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

char Fold(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool StartsWithNoCase(std::string_view text, std::size_t at, std::string_view word)
{
    if (word.empty() || text.size() - at < word.size())
        return false;
    for (std::size_t i = 0; i < word.size(); ++i)
        if (Fold(text[at + i]) != Fold(word[i]))
            return false;
    return true;
}

bool AllBlank(std::string_view s)
{
    for (char c : s)
        if (!IsBlank(c))
            return false;
    return true;
}

// Matches the text against one or two patterns by backtracking over the
// widths of numeric fields, which only matters for fields that touch
// without a separator. Patterns come from the platform, but a step budget
// keeps a pathological one from costing more than a refusal.
class Matcher {
public:
    Matcher(std::string_view text, const Layout& layout) : text_(text), layout_(layout) {}

    // A date alone, or a date, blanks and a time.
    bool MatchDateTime(Fields& out)
    {
        second_ = layout_.time;
        return Match(layout_.date, 0, SkipBlanks(0), false, out);
    }
    bool MatchTime(Fields& out) { return Match(layout_.time, 0, SkipBlanks(0), true, out); }

private:
    std::size_t SkipBlanks(std::size_t at) const
    {
        while (at < text_.size() && IsBlank(text_[at]))
            ++at;
        return at;
    }

    // At the end of a pattern: either the end of the text, or (after the
    // date of a date-time) blanks and the time pattern.
    bool Finish(bool inTime, std::size_t at, Fields& f)
    {
        const std::size_t rest = SkipBlanks(at);
        if (rest == text_.size())
            return true;
        if (inTime || second_.empty() || rest == at)
            return false;
        const std::string_view time = second_;
        second_ = {};
        const bool ok = Match(time, 0, rest, true, f);
        second_ = time;
        return ok;
    }

    bool Match(std::string_view pattern, std::size_t pos, std::size_t at, bool inTime, Fields& f)
    {
        if (--budget_ < 0)
            return false;
        const Token t = TokenAt(pattern, pos);
        switch (t.kind) {
        case Kind::End:
            return Finish(inTime, at, f);
        case Kind::Literal:
            return MatchLiteral(pattern, t, at, inTime, f);
        case Kind::AmPm:
            return MatchDesignator(pattern, t, at, inTime, f);
        default:
            return MatchNumber(pattern, t, at, inTime, f);
        }
    }

    bool MatchNumber(std::string_view pattern, const Token& t, std::size_t at, bool inTime, Fields& f)
    {
        const int maxDigits = t.kind == Kind::Year ? 4 : 2;
        int available = 0;
        while (available < maxDigits && at + available < text_.size() && IsDigit(text_[at + available]))
            ++available;
        for (int width = available; width >= 1; --width) {
            int value = 0;
            for (int i = 0; i < width; ++i)
                value = value * 10 + (text_[at + i] - '0');
            Fields next = f;
            switch (t.kind) {
            case Kind::Day:
                next.day = value;
                break;
            case Kind::Month:
                next.month = value;
                break;
            case Kind::Year:
                next.year = value;
                next.yearDigits = width;
                break;
            case Kind::Hour12:
            case Kind::Hour24:
                next.hour = value;
                break;
            case Kind::Minute:
                next.minute = value;
                break;
            default:
                next.second = value;
                break;
            }
            if (Match(pattern, t.next, at + width, inTime, next)) {
                f = next;
                return true;
            }
        }
        return false;
    }

    bool MatchLiteral(std::string_view pattern, const Token& t, std::size_t at, bool inTime, Fields& f)
    {
        const Token after = TokenAt(pattern, t.next);
        std::size_t end = 0;
        const bool flexible = AllBlank(t.literal) && NextToDesignator(pattern, t, after);
        if (MatchLiteralText(t.literal, at, end, flexible) && Match(pattern, t.next, end, inTime, f))
            return true;
        // The seconds may be left out together with their separator.
        if (after.kind == Kind::Second && inTime)
            return Match(pattern, after.next, at, inTime, f);
        return false;
    }

    bool NextToDesignator(std::string_view pattern, const Token& t, const Token& after) const
    {
        if (after.kind == Kind::AmPm)
            return true;
        // Is the token before this literal the designator? Patterns are
        // short, so finding it by a walk from the start is cheap.
        Kind previous = Kind::End;
        for (std::size_t pos = 0; pos < pattern.size();) {
            const Token u = TokenAt(pattern, pos);
            if (u.next == t.next)
                break;
            previous = u.kind;
            pos = u.next;
        }
        return previous == Kind::AmPm;
    }

    // A run of blanks in the pattern matches one or more blanks, or none
    // beside the designator ("1:00PM"); other characters match themselves,
    // letters in either case.
    bool MatchLiteralText(std::string_view literal, std::size_t at, std::size_t& end, bool flexible) const
    {
        if (flexible) {
            end = SkipBlanks(at);
            return true;
        }
        std::size_t i = 0;
        while (i < literal.size()) {
            if (IsBlank(literal[i])) {
                while (i < literal.size() && IsBlank(literal[i]))
                    ++i;
                if (at >= text_.size() || !IsBlank(text_[at]))
                    return false;
                at = SkipBlanks(at);
                continue;
            }
            if (at >= text_.size() || Fold(text_[at]) != Fold(literal[i]))
                return false;
            ++at;
            ++i;
        }
        end = at;
        return true;
    }

    // The designator may be missing (then the hour counts as 24-hour).
    bool MatchDesignator(std::string_view pattern, const Token& t, std::size_t at, bool inTime, Fields& f)
    {
        const std::string_view am = layout_.am, pm = layout_.pm;
        struct Candidate {
            std::string_view word;
            int value;
        };
        const Candidate candidates[] = {{am, 1}, {pm, 2}, {"AM", 1}, {"PM", 2}};
        // Longest match first, so that a designator that begins another wins
        // only when the longer one is not there.
        std::size_t bestLength = 0;
        int best = 0;
        for (const Candidate& c : candidates)
            if (c.word.size() > bestLength && StartsWithNoCase(text_, at, c.word)) {
                bestLength = c.word.size();
                best = c.value;
            }
        if (best != 0) {
            Fields next = f;
            next.ampm = best;
            if (Match(pattern, t.next, at + bestLength, inTime, next)) {
                f = next;
                return true;
            }
        }
        return Match(pattern, t.next, at, inTime, f);
    }

    std::string_view text_;
    const Layout& layout_;
    std::string_view second_;
    int budget_ = 4096;
};

bool ResolveTime(const Fields& f, std::int64_t& milliseconds)
{
    if (f.hour < 0 || f.minute < 0)
        return false;
    int hour = f.hour;
    // "0:30 AM" and "13:00 PM" are taken as meant; "13:00 AM" is not.
    if (f.ampm == 1) {
        if (hour > 12)
            return false;
        if (hour == 12)
            hour = 0;
    } else if (f.ampm == 2) {
        if (hour == 0)
            return false;
        if (hour < 12)
            hour += 12;
    }
    const int second = f.second < 0 ? 0 : f.second;
    if (hour > 23 || f.minute > 59 || second > 59)
        return false;
    milliseconds = ((hour * 60LL + f.minute) * 60LL + second) * 1000LL;
    return true;
}

bool ResolveDate(const Fields& f, DateTime& date)
{
    if (f.day < 0 || f.month < 0 || f.year < 0)
        return false;
    int year = f.year;
    // Two-digit years, typed by hand, fall into 1950-2049.
    if (f.yearDigits <= 2)
        year += year < 50 ? 2000 : 1900;
    try {
        date = EncodeDate(year, f.month, f.day);
    } catch (const ConversionError&) {
        return false;
    }
    return true;
}

// The layout of the format last asked for, kept with its own copy of the
// patterns that it points into: the tick converts thousands of cells with
// one format.
const Layout& LayoutFor(const RegionalFormat& format)
{
    struct Kept {
        bool valid = false;
        RegionalFormat format;
        Layout layout;
    };
    thread_local Kept kept;
    if (!kept.valid || format != kept.format) {
        kept.format = format;
        kept.layout = MakeLayout(kept.format);
        kept.valid = true;
    }
    return kept.layout;
}

} // namespace

std::string DateTimeText(DateTime value, const RegionalFormat& format)
{
    const Layout& layout = LayoutFor(format);
    const DateTimeParts p = DecodeDateTime(value);
    std::string out;
    out.reserve(24);
    Write(out, layout.dateTokens, p, layout);
    if (p.hour != 0 || p.minute != 0 || p.second != 0 || p.millisecond != 0) {
        out.push_back(' ');
        Write(out, layout.timeTokens, p, layout);
    }
    return out;
}

std::string TimeText(DateTime value, const RegionalFormat& format)
{
    const Layout& layout = LayoutFor(format);
    // Written in one piece, most times fit in the string itself.
    std::string out;
    Write(out, layout.timeTokens, DecodeTime(value), layout);
    return out;
}

std::uint8_t WeekdaysNamedIn(std::string_view text)
{
    std::uint8_t weekdays = 0;
    for (std::size_t day = 0; day < kWeekdayNames.size(); ++day)
        if (ContainsIgnoringCase(text, kWeekdayNames[day]))
            weekdays = static_cast<std::uint8_t>(weekdays | 1u << day);
    return weekdays;
}

std::string DaysText(const std::array<bool, 7>& ticked)
{
    std::string out;
    for (std::size_t i = 0; i < ticked.size(); ++i) {
        if (!ticked[i])
            continue;
        if (!out.empty())
            out.push_back(',');
        out.append(kWeekdayNames[i]);
    }
    return out;
}

DateTime StrToDateTime(const std::string& text, const RegionalFormat& format)
{
    const Layout& layout = LayoutFor(format);
    Fields f;
    DateTime date = 0;
    std::int64_t ms = 0;
    if (!Matcher(text, layout).MatchDateTime(f) || !ResolveDate(f, date) || (f.hour >= 0 && !ResolveTime(f, ms)))
        throw ConversionError(QuotedValue(text) + " is not a valid date and time");
    const DateTime time = FromMilliseconds(ms);
    return date < 0 ? date - time : date + time;
}

DateTime StrToTime(const std::string& text, const RegionalFormat& format)
{
    const Layout& layout = LayoutFor(format);
    Fields f;
    std::int64_t ms = 0;
    if (!Matcher(text, layout).MatchTime(f) || !ResolveTime(f, ms))
        throw ConversionError(QuotedValue(text) + " is not a valid time");
    return FromMilliseconds(ms);
}

std::string SpanText(DateTime span)
{
    const std::int64_t seconds = std::max<std::int64_t>(ToMilliseconds(span), 0) / 1000;
    char text[32];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                  static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
    return text;
}

} // namespace quorvane
