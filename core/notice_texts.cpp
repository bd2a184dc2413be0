#include "core/notice_texts.h"

#include <algorithm>

#include "core/one_line_text.h"

namespace quorvane {
namespace {

// The comment is the user's own text in the middle of the notice: it is cut
// short so that what happened and why stay in a balloon's reach, and
// isolated so that right-to-left text or direction marks in it cannot turn
// the words after it around.
void AppendComment(std::string& text, const std::string& comment)
{
    if (comment.empty())
        return;
    const std::string shown = ShortenedText(PrintableLine(comment), kMostNoticeCommentCharacters);
    const bool ascii = std::all_of(shown.begin(), shown.end(), [](char c) { return (c & 0x80) == 0; });
    // U+2068 first strong isolate ... U+2069 pop directional isolate.
    text += ascii ? " (" + shown + ")" : " (\xE2\x81\xA8" + shown + "\xE2\x81\xA9)";
}

} // namespace

std::string RefusalNotice(const std::string& operation, const std::string& when, const std::string& comment,
                          const std::string& reason)
{
    std::string text = operation;
    if (!when.empty())
        text += " at " + when;
    AppendComment(text, comment);
    text += " was not carried out";
    if (!reason.empty())
        text += ": " + reason;
    if (text.back() != '.')
        text += '.';
    return text;
}

std::string MissedNotice(const std::string& operation, const std::string& when, const std::string& comment)
{
    std::string text = "Missed: " + operation + " at " + when;
    AppendComment(text, comment);
    return text + "; the computer was asleep or its clock changed.";
}

std::string PassedBeforeStartNotice(const std::string& operation, const std::string& when, const std::string& comment)
{
    std::string text = "Missed: " + operation + " at " + when;
    AppendComment(text, comment);
    return text + "; Quorvane was not running then. The clock stays in the schedule until you edit or delete it.";
}

std::string UnreachableInstanceNotice(const std::string& reason)
{
    return reason + "\n\nQuorvane keeps running and runs its clocks, but starting it again cannot bring its window "
                    "forward, and clock commands from the command line cannot reach it.";
}

std::string UndeliveredRequestNotice(const std::string& reason)
{
    return reason + "\n\nThe running Quorvane's window could not be brought forward.";
}

} // namespace quorvane
