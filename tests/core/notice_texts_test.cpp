#include "core/notice_texts.h"

#include <gtest/gtest.h>

namespace quorvane {
namespace {

// A comment is the user's text inside the notice: however long or strange,
// what happened and why stay whole and readable.
TEST(NoticeTexts, TheCommentCannotHideOrTurnTheNotice)
{
    const std::string words(300, 'w');
    EXPECT_EQ(
        RefusalNotice("Restart", "2026-12-14 22:00:00", words, "the system asks for an administrator's permission"),
        "Restart at 2026-12-14 22:00:00 (" + std::string(kMostNoticeCommentCharacters, 'w') +
            "...) was not carried out: the system asks for an administrator's permission.");
    EXPECT_EQ(MissedNotice("Lock", "2026-12-14 22:00:00", "a\x1B[2Kb"),
              "Missed: Lock at 2026-12-14 22:00:00 (a?[2Kb); the computer was asleep or its clock changed.");
    EXPECT_EQ(PassedBeforeStartNotice("Lock", "2026-12-14 22:00:00", std::string("a\0b", 3)).substr(0, 41),
              "Missed: Lock at 2026-12-14 22:00:00 (a?b)");
    // U+202E (right-to-left override) would turn every word after it around.
    EXPECT_EQ(RefusalNotice("Lock", "",
                            "abc\xE2\x80\xAE"
                            "def",
                            "reason"),
              "Lock (\xE2\x81\xA8"
              "abc\xE2\x80\xAE"
              "def\xE2\x81\xA9) was not carried out: reason.");
    EXPECT_EQ(RefusalNotice("Lock", "", "", ""), "Lock was not carried out.");
}

} // namespace
} // namespace quorvane
