// The scan's helpers on their own.
#include <gtest/gtest.h>

#include "engine/checking/mailbox_record.h"
#include "engine/checking/mailbox_sync.h"
#include "engine/checking/message_fields.h"
#include "engine/checking/uid_matching.h"
#include "platform/text/utf.h"

namespace ostrel::checking {
namespace {

using Texts = std::vector<std::u16string>;

// Where both texts have a space, the number before it may differ: "1 abc" matches "3 abc". A text
// without a space is compared whole, so "abc" does not match "1 abc".
TEST(UidMatch, ComparesPop3LinesByUniqueId) {
  struct Case {
    const char16_t *a, *b;
    bool match;
  };
  constexpr Case kCases[] = {
      {u"17", u"17", true},          {u"17", u"170", false},      {u"1 abc", u"3 abc", true},
      {u"1 abc", u"1 abd", false},   {u"abc", u"1 abc", false},   {u"1 a b", u"2 a b", true},
      {u"", u"", true},              {u" x", u"9 x", true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << "case " << (&c - kCases));
    EXPECT_EQ(UidMatch(c.a, c.b), c.match);
    // The two matcher classes must give the same answer as UidMatch in every case, whether the
    // texts are UTF-16 or UTF-8.
    EXPECT_EQ(UidMatcher(Texts{c.b}).MatchesAny(c.a), c.match);
    EXPECT_EQ(Utf8UidMatcher(std::vector<std::string>{bf::text::U8(c.b)}).MatchesAny(bf::text::U8(c.a)), c.match);
  }
}

TEST(CountNewUids, CountsUnmatchedCurrentEntries) {
  EXPECT_EQ(CountNewUids({u"3", u"2", u"1"}, {}), 3);
  // The empty entry that ends the stored list matches none of the current ones, so only "3" is
  // new.
  EXPECT_EQ(CountNewUids({u"3", u"2", u"1"}, {u"2", u"1", u""}), 1);
  // Another client deleted message 1: the rest moved down a number, none is new.
  EXPECT_EQ(CountNewUids({u"1 bbb", u"2 ccc"}, {u"1 aaa", u"2 bbb", u"3 ccc", u""}), 0);
}

// A stored full UID list names messages by their UIDs as text: only a plain decimal UID within
// 32 bits is a known UID.
TEST(KnownUids, HoldTheStoredEntriesThatAreUids) {
  const std::vector<std::string_view> stored = {"7", "07", "4294967295", "4294967296", "x1", "", "+9", "12"};
  const KnownUids known(stored);
  // The numbers expected to be missing are what a lax parser would make of the rejected entries: 1
  // from "x1", 9 from "+9", and 0 from "" or from 4294967296 wrapped to 32 bits.
  for (const auto& [uid, contained] : {std::pair<std::uint32_t, bool>{7, true}, {4294967295u, true}, {12, true},
                                       {1, false}, {9, false}, {0, false}}) {
    EXPECT_EQ(known.Contains(uid), contained) << uid;
  }
}

TEST(LookupCached, LastMatchingKeyWithValueWins) {
  const Texts keys{u"1 x", u"2 y", u"3 x", u""};
  // "9 x" matches keys 0 and 2, and the later one gives "c". With only two values, as in the next
  // line, key 2 has none, so key 0 answers with "a".
  EXPECT_EQ(LookupCached(keys, {u"a", u"b", u"c"}, u"9 x", UidComparison::kUidMatch), u"c");
  EXPECT_EQ(LookupCached(keys, {u"a", u"b"}, u"9 x", UidComparison::kUidMatch), u"a");
  EXPECT_EQ(LookupCached(keys, {u"a", u"b", u"c"}, u"9 x", UidComparison::kExact), u"");
  EXPECT_EQ(LookupCached(keys, {u"a", u"b", u"c"}, u"2 y", UidComparison::kExact), u"b");
}

// The index answers as the rule reads: scan every key, the last match below the limit wins.
TEST(CachedIndex, AnswersAsTheScanOfEveryKey) {
  // Repeated keys, and the same id under several numbers, make the two comparisons differ. For "9
  // x" an exact search finds nothing, while UidMatch gives 8 with all nine keys, 7 below limit 8
  // and 2 below limit 7.
  const Texts keys{u"1 x", u"2 y", u"3 x", u"x", u"", u"2 y", u"5", u" x", u"1 x"};
  const std::u16string_view uids[] = {u"9 x", u"x", u"2 y", u"5", u"", u"7 z", u"1 x", u" x", u"y"};
  const CachedIndex index(keys);
  for (const auto match : {UidComparison::kExact, UidComparison::kUidMatch}) {
    for (const std::u16string_view uid : uids) {
      // Runs one past the number of keys, where the limit must simply mean the whole list; at 0 no
      // key may be found.
      for (std::size_t limit = 0; limit <= keys.size() + 1; ++limit) {
        std::optional<std::size_t> expected;
        for (std::size_t i = 0; i < keys.size() && i < limit; ++i)
          if (match == UidComparison::kExact ? keys[i] == uid : UidMatch(keys[i], uid)) expected = i;
        EXPECT_EQ(index.LastMatch(uid, match, limit), expected)
            << bf::text::U8(uid) << " below " << limit << (match == UidComparison::kExact ? " exact" : " UidMatch");
      }
    }
  }
}

TEST(MailboxSync, ReadsBackWhatItWroteAndNothingElse) {
  // The first two numbers are the largest that 32 and 64 bits hold, so a narrower type on the way
  // out or back would show.
  const MailboxSync sync{4294967295u, 18446744073709551615ull, 100000, 17, 5'800'000'000ull, 10, 1234567890123ull};
  EXPECT_EQ(ParseMailboxSync(MailboxSyncText(sync)), sync);
  EXPECT_EQ(MailboxSyncText(sync), u"1 4294967295 18446744073709551615 100000 17 5800000000 10 1234567890123");
  // In turn: nothing, a word too few, a word too many, another leading word, a letter, a leading
  // zero, a doubled space, a number over 32 bits, a trailing space and a digit outside ASCII.
  for (const char16_t* text : {u"", u"1 2 3 4 5 6 7", u"1 2 3 4 5 6 7 8 9", u"2 2 3 4 5 6 7 8", u"1 2 3 4 5 6 7 x",
                               u"1 02 3 4 5 6 7 8", u"1 2  3 4 5 6 7 8", u"1 4294967296 3 4 5 6 7 8", u"1 2 3 4 5 6 7 8 ",
                               u"1 2 3 4 5 6 7 \u0668"}) {
    EXPECT_EQ(ParseMailboxSync(text), std::nullopt) << bf::text::U8(text);
  }
}

// The fingerprint tells apart lists that a plain concatenation would not.
TEST(MailboxSync, FingerprintKeepsTheTextsApart) {
  // Both ab and a_b join to "ab"; only the place where the first text ends sets them apart.
  const std::u16string_view ab[] = {u"ab", u""}, a_b[] = {u"a", u"b"}, same[] = {u"a", u"b"};
  EXPECT_NE(ListsFingerprint(ab), ListsFingerprint(a_b));
  EXPECT_EQ(ListsFingerprint(a_b), ListsFingerprint(same));
}

TEST(FormatAddress, NameThenAddressInParentheses) {
  EXPECT_EQ(FormatAddress(u"Ann", u"ann@example.org"), u"Ann (ann@example.org), ");
  EXPECT_EQ(FormatAddress(u"", u"ann@example.org"), u"ann@example.org, ");
  // FormatAddress ends each address with ", ", and the list text must drop the last of these.
  EXPECT_EQ(AddressListText({{u"Ann", u"a@x"}, {u"", u"b@x"}}), u"Ann (a@x), b@x");
  EXPECT_EQ(AddressListText({}), u"");
  // An empty sender must give nothing at all, not a bare separator or empty parentheses.
  EXPECT_EQ(SenderText({u"", u""}), u"");
}

TEST(MailDateText, NoLeadingZerosInDateTwoDigitsInTime) {
  EXPECT_EQ(MailDateText(2009, 3, 5, 14, 7), u"5.3.2009 14:07");
  EXPECT_EQ(MailDateText(2010, 12, 31, 0, 0), u"31.12.2010 00:00");
}

TEST(AttachmentMark, OnlyMultipartMixed) {
  EXPECT_EQ(AttachmentMark("multipart/mixed"), u"Attachment");
  // Neither letter case nor parameters after the type may change the answer.
  EXPECT_EQ(AttachmentMark("Multipart/MIXED; boundary=x"), u"Attachment");
  EXPECT_EQ(AttachmentMark("multipart/alternative"), u"");
  EXPECT_EQ(AttachmentMark("text/plain"), u"");
}

TEST(DateField, CutsAtDotsThenSpaceThenColons) {
  struct Case {
    const char16_t* text;
    int k, value;
  };
  // Parts count from 0, here day, month, year, hour and minute. A part that is missing or does not
  // start with a digit gives 0, while "12ab" still gives its leading 12.
  constexpr Case kCases[] = {
      {u"5.3.2009 14:07", 0, 5}, {u"5.3.2009 14:07", 1, 3}, {u"5.3.2009 14:07", 2, 2009},
      {u"5.3.2009 14:07", 3, 14}, {u"5.3.2009 14:07", 4, 7}, {u"5.3.2009 14:07", 5, 0},
      {u"x.3", 0, 0},             {u"12ab.3", 0, 12},         {u"", 0, 0},
      {u"1:2:3", 2, 3},           {u"12345678901.3", 0, 0},  // more digits than any date part
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << "case " << (&c - kCases));
    EXPECT_EQ(DateField(c.text, c.k), c.value);
  }
}

}  // namespace
}  // namespace ostrel::checking
