/*
 * Checks how patterns with percent placeholders become the text of a gadget (SampleText) or of a
 * flyout (FlyoutSampleText). A test hands over a pattern, a mailbox index and a SampleContext,
 * which points at the counts, carries the current time and may point at recorded mailboxes that
 * take the place of sample mail. The expected strings are exact, so they pin padding, rounding and
 * the order in which placeholders are replaced. Environment variables set here stay set for the
 * rest of the process. The last test covers how the random counts grow and shrink.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "designer/render/sample_text.h"

namespace kestrine::canvas {
namespace {

// One fixed day keeps the expected dates constant. Day 4, month 3 and a one-digit second show the
// padding: the date reads 4.3.09, while second 7 reads 07.
QDateTime At(int hour, int minute, int second = 7) { return QDateTime(QDate(2009, 3, 4), QTime(hour, minute, second)); }

// Four different numbers, so a wrong mailbox index or a swap of unread and total shows up in the
// result.
SampleCounts TwoMailboxes() {
  SampleCounts counts;
  counts.SampleUnread = {11, 22};
  counts.SampleTotal = {333, 444};
  return counts;
}

TEST(SampleText, ExpandsEveryGadgetPlaceholder) {
  const SampleCounts counts = TwoMailboxes();
  // The context holds a pointer to the counts, so they must outlive it. Without recorded mail the
  // same time serves as the last check and as the current time, which is why both groups of
  // placeholders below give 3:05 PM.
  const SampleContext context{&counts, At(15, 5)};
  struct Case { const char* pattern; int mailbox; const char* expected; };
  const Case cases[] = {
      {"%c%", 0, "MAILBOX0"},
      {"%c%", 1, "MAILBOX1"},
      {"%u% %t%", 1, "22 444"},
      {"%S1%|%S0%|%S5%", 0,
       "Re: New version of Tarnwick now available!|Re: New version of Tarnwick now available!|"
       "Re: New version of Tarnwick now available!"},
      {"%F3%", 0, "ann.sample@example.com"},
      {"%ld%.%lm%.%ly% %lY%", 0, "4.3.09 2009"},
      {"%d%.%m%.%y% %Y%", 0, "4.3.09 2009"},
      {"%mbs% %mbk% %mbM% %mbG%", 0, "65535 60000 55.05 3.22"},
      {"%lh%:%lmi% %lA% %lH%", 0, "3:05 PM 15"},
      {"%h%:%mi%:%s% %A% %H%", 0, "3:05:07 PM 15"},
      {"%ms% / %mst%", 0, "Updating / DNS Error"},
      {"%nh%:%nm%:%ns% %nM%", 0, "0:00:00 0"},
      // Case matters: "%s%" is the seconds, "%S1%" a subject; unknown tokens stay.
      {"%s% %X% %U%", 0, "07 %X% %U%"},
      {"plain text", 0, "plain text"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    EXPECT_EQ(SampleText(QString::fromUtf8(c.pattern), c.mailbox, context), QString::fromUtf8(c.expected));
  }
}

// Placeholders that overlap once a neighbour is replaced show the order of the replacements.
TEST(SampleText, ReplacesInTheFixedOrder) {
  // Needed by the last row. Replacing the environment name first turns "%re%env_KESTRINE_ORDER%"
  // into "%reE"; with the message fields first, the flyout would use up "%re%" and leave
  // "env_KESTRINE_ORDER%" behind.
  setenv("KESTRINE_ORDER", "E", 1);
  const SampleCounts counts = TwoMailboxes();
  const SampleContext context{&counts, At(15, 5)};
  // Neighbours in a pattern share one percent sign, so whichever is replaced first breaks the
  // other. In "%u%t%" the unread count takes "%u%" and leaves "11t%"; had the total gone first,
  // the result would be "%u333". The two expectations differ where the flyout has its own mailbox
  // name or knows icons the gadget does not.
  struct Case { const char* pattern; const char* gadget; const char* flyout; };
  const Case cases[] = {
      {"%S1%c%", "%S1MAILBOX0", "%S1My Mailbox #0"},  // the mailbox name before the subjects
      {"%S2%F2%", "Re: New version of Tarnwick now available!F2%", "Re: New version of Tarnwick now available!F2%"},
      {"%u%t%", "11t%", "11t%"},                      // unread before total
      {"%t%ld%", "333ld%", "333ld%"},                 // the counts before the dates
      {"%lY%mbs%", "2009mbs%", "2009mbs%"},           // the dates before the sizes
      {"%mbG%lh%", "3.22lh%", "3.22lh%"},             // the sizes before the clock
      {"%mbG%ic_read%", "3.22ic_read%", "3.22ic_read%"},
      {"%ic_att%lh%", "%ic_att3", "[attachment icon]lh%"},  // the icons right after the sizes
      {"%lA%ms%", "PMms%", "PMms%"},                  // the update time before the status
      {"%mst%nh%", "DNS Errornh%", "DNS Errornh%"},   // the status before the next update
      {"%nM%d%", "0d%", "0d%"},                       // the next update before today's date
      {"%d%m%", "4m%", "4m%"},
      {"%Y%h%", "2009h%", "2009h%"},                  // the date before the current time
      {"%h%H%", "3H%", "3H%"},
      {"%A%env_X%", "PMenv_X%", "PMenv_X%"},          // the clock before the environment
      {"%re%env_KESTRINE_ORDER%", "%reE", "%reE"},    // the environment before the message fields
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    EXPECT_EQ(SampleText(QString::fromUtf8(c.pattern), 0, context), QString::fromUtf8(c.gadget));
    EXPECT_EQ(FlyoutSampleText(QString::fromUtf8(c.pattern), 0, context), QString::fromUtf8(c.flyout));
  }
}

TEST(SampleText, TwelveHourFaceKeepsNoonAndMidnightAsAm) {
  struct Case { int hour; const char* expected; };
  // Just the hours above 12 lose 12 and read PM: 13 gives 1 and 23 gives 11. The hours 0, 9 and 12
  // come out unchanged with AM, and the hour is not padded.
  const Case cases[] = {{12, "12:05 AM"}, {13, "1:05 PM"}, {0, "0:05 AM"}, {23, "11:05 PM"}, {9, "9:05 AM"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hour);
    EXPECT_EQ(SampleText(QStringLiteral("%lh%:%lmi% %lA%"), 0, {nullptr, At(c.hour, 5)}), QString::fromUtf8(c.expected));
  }
}

TEST(SampleText, ReplacesOnlyTheFirstEnvironmentName) {
  // The last argument overwrites a value inherited from the shell, and the unsetenv below makes
  // sure the third name really is missing.
  setenv("KESTRINE_SAMPLE_A", "alpha", 1);
  setenv("KESTRINE_SAMPLE_B", "beta", 1);
  unsetenv("KESTRINE_SAMPLE_UNSET");
  const SampleContext context{nullptr, At(10, 0)};
  // The first name found is replaced wherever it occurs, so both A placeholders become alpha while
  // B stays as typed.
  EXPECT_EQ(SampleText(QStringLiteral("%env_KESTRINE_SAMPLE_A%+%env_KESTRINE_SAMPLE_B%+%env_KESTRINE_SAMPLE_A%"), 0,
                       context),
            QStringLiteral("alpha+%env_KESTRINE_SAMPLE_B%+alpha"));
  // An unset variable expands to nothing, and its placeholder goes too. Without the closing
  // percent sign, as in the next check, the text is left alone.
  EXPECT_EQ(SampleText(QStringLiteral("[%env_KESTRINE_SAMPLE_UNSET%]"), 0, context), QStringLiteral("[]"));
  EXPECT_EQ(SampleText(QStringLiteral("%env_KESTRINE_SAMPLE_A"), 0, context), QStringLiteral("%env_KESTRINE_SAMPLE_A"));
}

TEST(SampleText, LengthLimitReadsLeniently) {
  const SampleContext context{nullptr, At(10, 0)};
  struct Case { const char* limit; const char* expected; };
  // An empty limit means no limit, whereas "abc" and "-2" cut everything, as 0 does. Leading
  // blanks and trailing letters are tolerated, so " 4px" keeps four characters. MAILBOX0 has eight
  // characters, so 99 changes nothing.
  const Case cases[] = {{"", "MAILBOX0"}, {"3", "MAI"}, {" 4px", "MAIL"}, {"0", ""}, {"abc", ""},
                        {"-2", ""},       {"99", "MAILBOX0"}, {"$A", "MAILBOX0"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.limit);
    // The two empty arguments are the measuring function and the width limit, leaving the length
    // limit to act alone.
    EXPECT_EQ(SampleText(QStringLiteral("%c%"), 0, context, {}, {}, QString::fromUtf8(c.limit)),
              QString::fromUtf8(c.expected));
  }
}

TEST(SampleText, WidthLimitKeepsTextStrictlyNarrower) {
  const SampleContext context{nullptr, At(10, 0)};
  // A made-up measure makes the widths independent of installed fonts.
  const TextWidthMeasure tenPixelsEach = [](const QString& text) { return static_cast<int>(text.size()) * 10; };
  // 30 pixels would be exactly the limit: three characters do not fit, two do.
  EXPECT_EQ(SampleText(QStringLiteral("abcdef"), 0, context, tenPixelsEach, QStringLiteral("30")), QStringLiteral("ab"));
  // Three characters measure 30, which is below 31, so one pixel more than the limit above lets
  // the third one in.
  EXPECT_EQ(SampleText(QStringLiteral("abcdef"), 0, context, tenPixelsEach, QStringLiteral("31")), QStringLiteral("abc"));
  // Even empty text measures 0 and is not narrower than 0, so the shortening has to end at the
  // empty string.
  EXPECT_EQ(SampleText(QStringLiteral("abcdef"), 0, context, tenPixelsEach, QStringLiteral("0")), QString());
  // Without a measuring surface the width limit does not apply.
  EXPECT_EQ(SampleText(QStringLiteral("abcdef"), 0, context, {}, QStringLiteral("5")), QStringLiteral("abcdef"));
  // The length limit is applied first.
  EXPECT_EQ(SampleText(QStringLiteral("abcdef"), 0, context, tenPixelsEach, QStringLiteral("100"), QStringLiteral("2")),
            QStringLiteral("ab"));
}

TEST(FlyoutSampleText, DiffersInNameIconsAndMessageFields) {
  const SampleCounts counts = TwoMailboxes();
  // The received date and time expected below do not follow this clock: the flyout's sample
  // message has a fixed date of its own.
  const SampleContext context{&counts, At(10, 0)};
  struct Case { const char* pattern; const char* expected; };
  const Case cases[] = {
      {"%c%", "My Mailbox #0"},
      {"%u%/%t%", "11/333"},
      {"%ic_read%%ic_low%%ic_lowest%%ic_highest%%ic_noatt%",
       "[read icon][low icon][lowest icon][highest icon][no attachments icon]"},
      {"%uid% %re% %at% %pr%", "01ab0294bdcde02934cd Unread Attachments Highest"},
      {"%su%", "Hello Friend, this is example subject of the mail."},
      {"%se% | %to% | %cc%",
       "ann.sample@example.com | ben.sample@example.org, cleo.sample@example.com | dana.sample@example.org"},
      {"%si% %sik% %siM% %siG%", "1024 128.4 40.29 1.3"},
      {"%rd%.%rm%.%ry% %rY% %rh%:%rmi%:%rs% %rA% %rH%", "1.5.10 2010 9:12:32 PM 21"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    EXPECT_EQ(FlyoutSampleText(QString::fromUtf8(c.pattern), 0, context), QString::fromUtf8(c.expected));
  }
  // The gadget expander knows none of the flyout's own fields.
  EXPECT_EQ(SampleText(QStringLiteral("%ic_read%%uid%"), 0, context), QStringLiteral("%ic_read%%uid%"));
}

// One stored account of "My mail": two recorded messages, an error after the last check.
std::vector<document::RealMailbox> OneRealMailbox() {
  document::RealMailbox box;
  box.name = QStringLiteral("Work \u2013 M\u00fcller");
  box.lastCheck = QDateTime(QDate(2026, 11, 2), QTime(13, 4, 59));
  // This is 3.5 MiB, or 3145728 + 524288 = 3670016 bytes. The size placeholders give 3584 in K,
  // 3.50 in M and 0.00 in G, as about 0.0034 rounds down.
  box.mailboxSize = 3 * 1024 * 1024 + 512 * 1024;
  box.unread = 7;
  box.total = 1234;
  // Status 3 is shown as "Error". Of the info text below, only the part after "1_2_" reaches the
  // %mst% placeholder.
  box.status = 3;
  box.statusInfo = QStringLiteral("1_2_Wrong Username or Password.");
  // The fields are filled by position, so a change in the member order of the message type would
  // shift these values. The second message leaves several fields empty.
  box.messages = {{QStringLiteral("d1"), QStringLiteral("Gr\u00fc\u00dfe \u20ac"), QStringLiteral("Unread"),
                   QStringLiteral("Anna <anna@example.org>"), QStringLiteral("me@example.org"), QString(),
                   QStringLiteral("Attachment"), QStringLiteral("High"), 2560,
                   QDateTime(QDate(2026, 10, 31), QTime(23, 59, 8))},
                  {QStringLiteral("d2"), QStringLiteral("Older"), QStringLiteral("Read"), QStringLiteral("Ben"), {}, {},
                   {}, QStringLiteral("Normal"), 10, QDateTime(QDate(2026, 10, 30), QTime(8, 0, 0))}};
  return {box};
}

TEST(SampleText, MyMailFillsWhatHasARealCounterpartAndKeepsTheRest) {
  const SampleCounts counts = TwoMailboxes();
  const std::vector<document::RealMailbox> mail = OneRealMailbox();
  const SampleContext context{&counts, At(15, 5), &mail};
  struct Case { const char* pattern; int mailbox; const char* expected; };
  // Subject and sender numbers start at 1: %S1% reads messages[0], %S2% reads messages[1], and
  // %S3% is past the end and gives empty text. %S0% matches no message and keeps the sample
  // subject.
  const Case cases[] = {
      {"%c%", 0, "Work \u2013 M\u00fcller"},
      {"%c%", 1, "MAILBOX1"},  // beyond the stored accounts: sample mail
      {"%u% %t%", 0, "7 1234"},
      {"%u% %t%", 1, "22 444"},
      {"%S1%|%F1%|%S2%|%S3%|", 0, "Gr\u00fc\u00dfe \u20ac|Anna <anna@example.org>|Older||"},
      {"%S0%", 0, "Re: New version of Tarnwick now available!"},  // no message of its own
      {"%ld%.%lm%.%ly% %lY% %lh%:%lmi% %lA% %lH%", 0, "2.11.26 2026 1:04 PM 13"},
      {"%d%.%m%.%Y% %H%:%mi%", 0, "4.3.2009 15:05"},  // the clock stays the clock
      {"%mbs% %mbk% %mbM% %mbG%", 0, "3670016 3584 3.50 0.00"},
      {"%ms% / %mst%", 0, "Error / Wrong Username or Password."},
      {"%nh%:%nm%", 0, "0:00"},  // the next check is the gadget's: sample
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    // Compared as UTF-8 bytes in a std::string, which gtest prints readably when a check fails.
    EXPECT_EQ(SampleText(QString::fromUtf8(c.pattern), c.mailbox, context).toStdString(), c.expected);
  }
}

TEST(FlyoutSampleText, MyMailShowsTheRecordedMessageOfEachDrawing) {
  const std::vector<document::RealMailbox> mail = OneRealMailbox();
  // Not const, because the message index is changed below. Left at its default it selects the
  // first recorded message.
  SampleContext context{nullptr, At(15, 5), &mail};
  const QString pattern = QStringLiteral("%c%: %su% from %se% %re% %at% %pr% %si%/%sik% %rd%.%rm%.%rY% %rH%:%rmi%:%rs% %rA%");
  // 2560 bytes / 1024 gives 2.5, and the times come from the message, not from the context's
  // clock.
  EXPECT_EQ(FlyoutSampleText(pattern, 0, context).toStdString(),
            "Work \u2013 M\u00fcller: Gr\u00fc\u00dfe \u20ac from Anna <anna@example.org> Unread Attachment High "
            "2560/2.5 31.10.2026 23:59:08 PM");
  context.message = 1;
  EXPECT_EQ(FlyoutSampleText(QStringLiteral("%su% %re% %rh% %rA%"), 0, context).toStdString(), "Older Read 8 AM");
  context.message = 2;  // past the recorded messages: nothing to show
  // Only message fields go blank; the icon does not depend on a recorded message and is still
  // drawn.
  EXPECT_EQ(FlyoutSampleText(QStringLiteral("[%su%|%rd%|%ic_read%]"), 0, context).toStdString(), "[||[read icon]]");
}

TEST(SampleCounts, ResizeKeepsExistingCountsAndDrawsNewOnesInRange) {
  // A fixed seed makes the drawn counts repeatable from run to run.
  std::mt19937 random(7);
  SampleCounts counts;
  counts.Resize(3, random);
  ASSERT_EQ(counts.SampleUnread.size(), 3u);
  // A copy, since the later Resize calls change the vector itself.
  const std::vector<int> firstUnread = counts.SampleUnread;
  // Shrinking to one drops the other entries, so after growing again only index 0 can be compared
  // with the first draw.
  counts.Resize(1, random);
  counts.Resize(2, random);
  EXPECT_EQ(counts.SampleUnread[0], firstUnread[0]);
  counts.Resize(21, random);
  for (int k = 0; k < 21; ++k) {
    EXPECT_GE(counts.UnreadOf(k), 0);
    EXPECT_LE(counts.UnreadOf(k), kMaxSampleCount);
    EXPECT_LE(counts.TotalOf(k), kMaxSampleCount);
  }
  // Index 21 is the first one past the end; it reads as 0 and is not an error.
  EXPECT_EQ(counts.UnreadOf(21), 0);
}

}  // namespace
}  // namespace kestrine::canvas
