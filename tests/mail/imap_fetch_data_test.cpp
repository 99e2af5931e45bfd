/*
 * Holds a quick reader for plain FETCH lines to the results of the general parser. Each line of
 * one table is read both ways: the general reading must match the text written in the table, and
 * the quick reader must take just the lines marked plain and then agree with the general reading.
 * Results are compared as one-line summaries, so a mismatch is readable in the test output.
 * Refusing a valid line is allowed, since the general parser can still read it; reading it
 * differently is not.
 */
#include "platform/mail/imap_fetch_data.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/mail/imap_response_parser.h"

namespace bf::mail {
namespace {

// The general reading of one response: the parser's tree, then its FETCH items. Nothing when
// the line is no valid FETCH response.
std::optional<FetchedMessage> GeneralReading(std::string_view wire) {
  ImapResponseParser parser;
  // The input has to be one complete response and nothing more. A line that is not finished gives
  // kNeedMore and ends here too, as do bytes left over after the line end.
  if (parser.feed(wire) != ImapResponseParser::Feed::kResponse || parser.HasBufferedBytes()) return std::nullopt;
  const ImapResponse response = parser.TakeResponse();
  // Comparing with upper case is enough even for "* 3 fetch", because the parser gives the keyword
  // in upper case; the lower-case row of the table depends on that.
  if (response.keyword != "FETCH" || !response.hasNumber) return std::nullopt;
  FetchedMessage message;
  ClearFetched(message, response.number);
  // The items must be a single list. "(UID 9) X" parses as two arguments and is turned down by the
  // count, while UID 0 or a quoted UID gets this far and is refused by ReadFetchItems.
  if (response.arguments.size() != 1 || !ReadFetchItems(response.arguments[0], message)) return std::nullopt;
  return message;
}

// What a message says, in one comparable line: sequence, UID, flags as sent, size, header.
std::string Summary(const FetchedMessage& m) {
  // The UID is printed even when the line had none, so its absence reads as uid=0. That is
  // unambiguous because a UID of 0 is not valid.
  std::string text = std::to_string(m.sequence) + " uid=" + std::to_string(m.uid);
  if (m.hasFlags) {
    text += " flags=(";
    for (std::size_t i = 0; i < m.flags.names.size(); ++i) text += (i ? " " : "") + m.flags.names[i];
    text += ")";
  }
  // The size depends on hasSize and not on its value: "RFC822.SIZE 0" prints size=0, while a line
  // without the item prints nothing.
  if (m.hasSize) text += " size=" + std::to_string(m.size);
  if (!m.header.empty()) text += " header=" + m.header;
  return text;
}

struct FetchLineCase {
  const char* name;
  std::string_view wire;
  // False covers two cases that expected tells apart: a valid line left to the general parser, and
  // a line that neither reader accepts. A row with true needs an expected text, because without a
  // general reading there is nothing to compare.
  bool plain;            // the line reader takes it itself
  const char* expected;  // Summary of the general reading; nullptr: no valid FETCH response
};

// The number rows sit right at the limits: 4294967295 is the largest 32-bit value and
// 18446744073709551615 the largest 64-bit one, and one more of either is refused further down.
// Message number 0 passes, but UID 0 does not. The literal row counts its line break: a, b, CR, LF
// and c make the announced 5 bytes.
constexpr FetchLineCase kFetchLineCases[] = {
    {"the usual listing line", "* 12 FETCH (UID 4827 FLAGS (\\Seen $Label1) RFC822.SIZE 1024)\r\n", true,
     "12 uid=4827 flags=(\\Seen $Label1) size=1024"},
    {"items in another order", "* 12 FETCH (RFC822.SIZE 1024 FLAGS (\\Deleted) UID 4827)\r\n", true,
     "12 uid=4827 flags=(\\Deleted) size=1024"},
    {"no flags at all", "* 3 FETCH (FLAGS () UID 9 RFC822.SIZE 0)\r\n", true, "3 uid=9 flags=() size=0"},
    {"UID alone", "* 3 FETCH (UID 9)\r\n", true, "3 uid=9"},
    {"flags alone, as another client's change arrives", "* 3 FETCH (FLAGS (\\Seen \\Answered))\r\n", true,
     "3 uid=0 flags=(\\Seen \\Answered)"},
    {"system flags, keywords and odd keyword bytes",
     "* 5 FETCH (UID 7 FLAGS (\\Seen \\Deleted \\Flagged \\Recent $Forwarded Junk $Mail-Label.1_x! NonJunk))\r\n", true,
     "5 uid=7 flags=(\\Seen \\Deleted \\Flagged \\Recent $Forwarded Junk $Mail-Label.1_x! NonJunk)"},
    {"flags in mixed case are kept as sent", "* 5 FETCH (FLAGS (\\SEEN \\deleted) UID 7)\r\n", true,
     "5 uid=7 flags=(\\SEEN \\deleted)"},
    {"leading zeros", "* 007 FETCH (UID 0012 RFC822.SIZE 00)\r\n", true, "7 uid=12 size=0"},
    {"an item given twice: the later one counts", "* 3 FETCH (UID 9 FLAGS (\\Seen) UID 10 FLAGS ())\r\n", true,
     "3 uid=10 flags=()"},
    {"the largest numbers", "* 4294967295 FETCH (UID 4294967295 RFC822.SIZE 18446744073709551615)\r\n", true,
     "4294967295 uid=4294967295 size=18446744073709551615"},
    {"message number 0", "* 0 FETCH (UID 9)\r\n", true, "0 uid=9"},

    // Valid but not plain: the general parser reads them.
    {"lower-case keyword and items", "* 3 fetch (uid 9 flags (\\seen) rfc822.size 10)\r\n", false,
     "3 uid=9 flags=(\\seen) size=10"},
    {"a header literal", "* 3 FETCH (UID 9 RFC822.SIZE 10 BODY[HEADER] {5}\r\nab\r\nc)\r\n", false,
     "3 uid=9 size=10 header=ab\r\nc"},
    {"an item not asked for", "* 3 FETCH (UID 9 MODSEQ (12345) FLAGS (\\Deleted) RFC822.SIZE 10)\r\n", false,
     "3 uid=9 flags=(\\Deleted) size=10"},
    {"a quoted string among the items", "* 3 FETCH (INTERNALDATE \"17-Jul-1996 02:44:25 -0700\" UID 9)\r\n", false,
     "3 uid=9"},
    {"NIL among the flags is no flag", "* 3 FETCH (FLAGS (NIL \\Seen) UID 9)\r\n", false, "3 uid=9 flags=(\\Seen)"},
    {"a flag spelt nil", "* 3 FETCH (FLAGS (nil) UID 9)\r\n", false, "3 uid=9 flags=()"},
    {"a list among the flags is no flag", "* 3 FETCH (FLAGS (\\Seen (x)) UID 9)\r\n", false, "3 uid=9 flags=(\\Seen)"},
    {"spaces beyond the single ones", "* 3 FETCH ( UID 9  RFC822.SIZE 10 )\r\n", false, "3 uid=9 size=10"},
    {"the \\* flag", "* 3 FETCH (FLAGS (\\* \\Seen))\r\n", false, "3 uid=0 flags=(\\* \\Seen)"},
    {"a flag with a bracket", "* 3 FETCH (FLAGS ($a[b]))\r\n", false, "3 uid=0 flags=($a[b])"},
    {"no items", "* 3 FETCH ()\r\n", false, "3 uid=0"},

    // Not valid FETCH data: neither reader takes it.
    {"UID 0", "* 3 FETCH (UID 0)\r\n", false, nullptr},
    {"UID beyond 32 bits", "* 3 FETCH (UID 4294967296)\r\n", false, nullptr},
    {"size beyond 64 bits", "* 3 FETCH (RFC822.SIZE 18446744073709551616)\r\n", false, nullptr},
    {"message number beyond 32 bits", "* 4294967296 FETCH (UID 9)\r\n", false, nullptr},
    {"UID with a letter after it", "* 3 FETCH (UID 9a)\r\n", false, nullptr},
    {"UID without a value", "* 3 FETCH (UID)\r\n", false, nullptr},
    {"quoted UID", "* 3 FETCH (UID \"9\")\r\n", false, nullptr},
    {"FLAGS that are no list", "* 3 FETCH (FLAGS \\Seen)\r\n", false, nullptr},
    {"more after the item list", "* 3 FETCH (UID 9) X\r\n", false, nullptr},
    {"list not closed", "* 3 FETCH (UID 9\r\n", false, nullptr},
    {"line ended by LF alone", "* 3 FETCH (UID 9)\n", false, nullptr},
    {"a stray CR inside", "* 3 FETCH (UID 9\r)\r\n", false, nullptr},
    {"no message number", "* FETCH (UID 9)\r\n", false, nullptr},
    {"bytes after the line end are not the line's", "* 3 FETCH (UID 9)\r\nxy", false, nullptr},
};

// The line reader is a shortcut: whatever it takes, the general parser reads the same way.
TEST(ImapFetchData, PlainLinesReadAsTheGeneralParserReadsThem) {
  for (const FetchLineCase& c : kFetchLineCases) {
    SCOPED_TRACE(c.name);
    const std::optional<FetchedMessage> general = GeneralReading(c.wire);
    // Being fatal, this stops the whole table at the first row whose validity is wrong; later rows
    // are not run.
    ASSERT_EQ(general.has_value(), c.expected != nullptr);
    if (general) {
      EXPECT_EQ(Summary(*general), c.expected);
    }

    // One FetchedMessage may be filled again for line after line. For "* 3 FETCH (FLAGS (\Seen
    // \Answered))" the UID must come out as 0 and not as the 77 set here.
    FetchedMessage plain;
    plain.uid = 77;  // left over from an earlier line: must not show through
    plain.flags.names = {"\\Old"};
    plain.header = "old";
    const bool taken = ReadPlainFetchLine(c.wire, plain);
    EXPECT_EQ(taken, c.plain);
    // After a refusal the content of plain is not looked at, so callers should not count on it
    // being either cleared or kept.
    if (taken && general) {
      EXPECT_EQ(Summary(plain), Summary(*general));
    }
  }
}

}  // namespace
}  // namespace bf::mail
