#include <cctype>
#include <cstring>
#include <iterator>

#include "platform/windows/wide_text.h"
#include "platform/windows/windows_backends.h"

namespace quorvane::windows_backend {
namespace {

constexpr const char* kPatternLetters = "dMyhHmst";

bool IsPatternLetter(char c) { return c != '\0' && std::strchr(kPatternLetters, c) != nullptr; }

// Runs of blanks left where an unsupported element was dropped become one;
// quoted text stays as it is.
std::string Tidy(const std::string& pattern)
{
    std::string out;
    char quote = 0;
    for (char c : pattern) {
        if (quote == 0 && c == ' ' && (out.empty() || out.back() == ' '))
            continue;
        if (c == '\'' || c == '"')
            quote = quote == 0 ? c : (quote == c ? 0 : quote);
        out += c;
    }
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

// Literal text in our patterns: plain where it cannot be taken for a field
// or a quote, else quoted with the quote mark that it does not contain.
void AppendLiteral(std::string& out, const std::string& literal)
{
    bool letters = false, single = false, dbl = false;
    for (char c : literal) {
        letters = letters || IsPatternLetter(c);
        single = single || c == '\'';
        dbl = dbl || c == '"';
    }
    if (!letters && !single && !dbl)
        out += literal;
    else if (!single)
        out += "'" + literal + "'";
    else if (!dbl)
        out += "\"" + literal + "\"";
    else
        out += ' '; // both quote marks: no way to write it
}

std::string Repeat(char letter, std::size_t count) { return std::string(count, letter); }

// Blanks and punctuation outside quotes: the separators around a field.
bool IsSeparator(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return u < 0x80 && c != '\'' && c != '"' && !std::isalnum(u);
}

std::optional<std::string> LocaleText(LCTYPE what)
{
    wchar_t buffer[LOCALE_NAME_MAX_LENGTH * 2] = {};
    const int length = GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, what, buffer, static_cast<int>(std::size(buffer)));
    if (length <= 0)
        return std::nullopt;
    return Narrow(std::wstring(buffer)); // the length counts the terminator
}

class UserLocaleFormat : public RegionalFormatSource {
public:
    RegionalFormat Current() override
    {
        RegionalFormat format;
        if (auto date = LocaleText(LOCALE_SSHORTDATE); date && !PatternFromLocalePicture(*date).empty())
            format.shortDate = PatternFromLocalePicture(*date);
        if (auto time = LocaleText(LOCALE_STIMEFORMAT); time && !PatternFromLocalePicture(*time).empty())
            format.longTime = PatternFromLocalePicture(*time);
        if (auto am = LocaleText(LOCALE_S1159))
            format.amDesignator = *am;
        if (auto pm = LocaleText(LOCALE_S2359))
            format.pmDesignator = *pm;
        return format;
    }
};

} // namespace

std::string PatternFromLocalePicture(const std::string& picture)
{
    std::string out;
    // A dropped field takes its separator with it, lest ", dd/MM/yyyy" or
    // "dd/MM/yyyy," stay. At the start that is what follows it; elsewhere
    // only the blanks and commas before it, since a final full stop may
    // belong to the field before ("yyyy. MM. dd. dddd").
    const auto dropField = [&](std::size_t& next) {
        if (out.find_first_not_of(' ') == std::string::npos) {
            while (next < picture.size() && IsSeparator(picture[next]))
                ++next;
            return;
        }
        while (!out.empty() && (out.back() == ' ' || out.back() == ','))
            out.pop_back();
    };
    std::size_t i = 0;
    while (i < picture.size()) {
        const char c = picture[i];
        if (c == '\'') {
            // Quoted text; two quotes stand for one, also outside quoted text.
            std::string literal;
            ++i;
            if (i < picture.size() && picture[i] == '\'') {
                AppendLiteral(out, "'");
                ++i;
                continue;
            }
            while (i < picture.size()) {
                if (picture[i] == '\'') {
                    if (i + 1 < picture.size() && picture[i + 1] == '\'') {
                        literal += '\'';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                literal += picture[i++];
            }
            AppendLiteral(out, literal);
            continue;
        }
        std::size_t run = 1;
        while (i + run < picture.size() && picture[i + run] == c)
            ++run;
        i += run;
        switch (c) {
        case 'd':
            if (run <= 2)
                out += Repeat('d', run);
            else
                dropField(i); // day names (ddd, dddd) have no pattern of ours
            break;
        case 'M':
            out += Repeat('M', run == 1 ? 1 : 2); // month names as numbers
            break;
        case 'y':
            out += run <= 2 ? "yy" : "yyyy";
            break;
        case 'h':
        case 'H':
        case 'm':
        case 's':
            out += Repeat(c, run == 1 ? 1 : 2);
            break;
        case 't':
            out += "tt"; // the single-letter designator is shown whole
            break;
        case 'g':
            dropField(i); // era
            break;
        case '"':
            AppendLiteral(out, Repeat(c, run));
            break;
        default:
            out += Repeat(c, run);
            break;
        }
    }
    return Tidy(out);
}

std::unique_ptr<RegionalFormatSource> CreateRegionalFormatSource() { return std::make_unique<UserLocaleFormat>(); }

} // namespace quorvane::windows_backend
