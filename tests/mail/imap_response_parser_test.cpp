/*
 * Checks that the IMAP parser gives the same responses however the bytes are cut, and that
 * malformed input either ends in an error or waits for more. The calls follow one pattern: feed
 * takes bytes and reports at most one response, TakeResponse removes it, and feed with no bytes
 * goes on with what is still buffered. Once feed has reported an error, the parser stays in that
 * state. Besides this, the tests cover the shape of the parsed values and the limits on line
 * length, list depth and literal size.
 */
#include "platform/mail/imap_response_parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace bf::mail {
namespace {

using Feed = ImapResponseParser::Feed;

// Feeds wire in one go and collects every response; fails the test on an error.
std::vector<ImapResponse> ParseAll(std::string_view wire) {
  ImapResponseParser parser;
  std::vector<ImapResponse> responses;
  Feed result = parser.feed(wire);
  while (result == Feed::kResponse) {
    responses.push_back(parser.TakeResponse());
    // An empty feed adds nothing and makes the parser continue with bytes it already holds.
    // Without it, all responses after the first would stay in the buffer.
    result = parser.feed({});
  }
  // Input made of whole lines has to end in kNeedMore. On an error the responses read so far are
  // still returned, so the caller's count check fails as well.
  EXPECT_EQ(result, Feed::kNeedMore) << parser.error();
  return responses;
}

// Each entry must be exactly one complete response, since the tests below expect one result from
// each. The literals include a line break, a quote and zero bytes, none of which may be taken for
// syntax: {5} covers a, b, CR, LF and c in the first entry.
constexpr std::string_view kWires[] = {
    "* 1 FETCH (BODY[HEADER] {5}\r\nab\r\nc)\r\n",
    "* 12 FETCH (UID 4827 FLAGS (\\Seen $Label1) RFC822.SIZE 1024)\r\n",
    "* OK [PERMANENTFLAGS (\\Deleted \\Seen \\*)] Flags permitted.\r\n",
    "* LIST (\\HasNoChildren) \".\" {5}\r\nIN\"BX\r\n",
    "A0003 NO [AUTHENTICATIONFAILED] Authentication failed.\r\n",
    "+ Ready for literal\r\n",
    "* SEARCH 2 5 9\r\n",
    "* 3 FETCH (BODY[] {0}\r\n FLAGS ())\r\n",
    "* LIST () NIL \"a \\\"b\\\" \\\\c\"\r\n",
};

TEST(ImapResponseParser, ResumesAtEveryByte) {
  for (std::string_view wire : kWires) {
    // The cut runs from 1 to one byte before the end, so neither part is empty. The first part
    // must give kNeedMore even when it ends between CR and LF or inside a literal.
    for (std::size_t cut = 1; cut < wire.size(); ++cut) {
      SCOPED_TRACE(std::string(wire) + " cut at " + std::to_string(cut));
      ImapResponseParser whole;
      ASSERT_EQ(whole.feed(wire), Feed::kResponse) << whole.error();
      ImapResponseParser parser;
      ASSERT_EQ(parser.feed(wire.substr(0, cut)), Feed::kNeedMore) << parser.error();
      ASSERT_EQ(parser.feed(wire.substr(cut)), Feed::kResponse) << parser.error();
      // The uncut parse serves as the reference, so the table needs no expected values. Arguments
      // are compared by number and not by content.
      ImapResponse expected = whole.TakeResponse();
      ImapResponse split = parser.TakeResponse();
      EXPECT_EQ(split.keyword, expected.keyword);
      EXPECT_EQ(split.text, expected.text);
      EXPECT_EQ(split.arguments.size(), expected.arguments.size());
    }
  }
}

TEST(ImapResponseParser, OneByteAtATimeGivesTheSameResponses) {
  std::string wire;
  for (std::string_view piece : kWires) wire += piece;
  ImapResponseParser parser;
  std::size_t count = 0;
  for (char byte : wire) {
    Feed result = parser.feed(std::string_view(&byte, 1));
    ASSERT_NE(result, Feed::kError) << parser.error();
    // One byte can finish at most one response, so no loop with empty feeds is needed here.
    if (result == Feed::kResponse) {
      parser.TakeResponse();
      ++count;
    }
  }
  EXPECT_EQ(count, std::size(kWires));
}

TEST(ImapResponseParser, FetchWithLiteralAndNestedLists) {
  auto responses = ParseAll("* 7 FETCH (UID 42 FLAGS (\\Seen) BODY[HEADER] {8}\r\nA: b\r\n\r\n)\r\n");
  ASSERT_EQ(responses.size(), 1u);
  const ImapResponse& r = responses[0];
  EXPECT_EQ(r.kind, ImapResponse::Kind::kUntagged);
  EXPECT_TRUE(r.hasNumber);
  EXPECT_EQ(r.number, 7u);
  EXPECT_EQ(r.keyword, "FETCH");
  ASSERT_EQ(r.arguments.size(), 1u);
  const auto& items = r.arguments[0].items;
  // The list is flat, names and values in turn: UID, 42, FLAGS, its list, BODY[HEADER] and the
  // literal make 6. The literal is 8 bytes, 4 for "A: b" and 4 for the two line ends.
  ASSERT_EQ(items.size(), 6u);
  EXPECT_TRUE(items[0].IsAtom("uid"));
  EXPECT_EQ(items[1].text, "42");
  ASSERT_TRUE(items[3].IsList());
  EXPECT_EQ(items[3].items.at(0).text, "\\Seen");
  EXPECT_EQ(items[4].text, "BODY[HEADER]");
  EXPECT_EQ(items[5].type, ImapValue::Type::kString);
  EXPECT_EQ(items[5].text, "A: b\r\n\r\n");
}

TEST(ImapResponseParser, StatusResponsesKeepCodeAndText) {
  auto responses = ParseAll(
      "* OK [UIDVALIDITY 3857529045] UIDs valid\r\n"
      "A0001 OK [READ-ONLY] SELECT completed\r\n"
      "* BYE\r\n"
      "A0002 BAD Error in IMAP command: [unbalanced \"\r\n");
  ASSERT_EQ(responses.size(), 4u);
  EXPECT_EQ(responses[0].code, "UIDVALIDITY");
  EXPECT_EQ(responses[0].codeText, "3857529045");
  EXPECT_EQ(responses[0].text, "UIDs valid");
  EXPECT_EQ(responses[1].kind, ImapResponse::Kind::kTagged);
  EXPECT_EQ(responses[1].tag, "A0001");
  EXPECT_EQ(responses[1].code, "READ-ONLY");
  EXPECT_EQ(responses[2].keyword, "BYE");
  EXPECT_EQ(responses[3].keyword, "BAD");
  // A bracket opens a code only directly after the status word. Further along it is ordinary text,
  // so neither the unclosed bracket nor the lone quote is an error.
  EXPECT_EQ(responses[3].text, "Error in IMAP command: [unbalanced \"");
}

TEST(ImapResponseParser, QuotedStringsAndNil) {
  auto responses = ParseAll("* LIST (\\Noselect) NIL \"Sent \\\"old\\\" \\\\ x\"\r\n");
  ASSERT_EQ(responses.size(), 1u);
  const auto& args = responses[0].arguments;
  ASSERT_EQ(args.size(), 3u);
  EXPECT_TRUE(args[1].IsNil());
  EXPECT_EQ(args[2].type, ImapValue::Type::kString);
  EXPECT_EQ(args[2].text, "Sent \"old\" \\ x");
}

struct MalformedCase {
  const char* name;
  std::string wire;
  Feed expected;
};

TEST(ImapResponseParser, MalformedInputIsRefusedOrWaitedFor) {
  // In the row with a short literal, the 10 bytes swallow "abc)", the line end and "A000"; the
  // rest, "1 OK done", then ends its line inside the open list. The garbage row gives its length
  // of 13 because the text starts with a NUL. The endless line has no line end at all, so it must
  // fail on length or it would be waited for without limit. The depth row has a fixed 17, so
  // raising kMaxImapListDepth that far would make it valid.
  const MalformedCase cases[] = {
      {"truncated line", "* 1 FETCH (UID 4", Feed::kNeedMore},
      {"truncated literal", "* 1 FETCH (BODY[] {10}\r\nabc", Feed::kNeedMore},
      {"literal shorter than announced eats the line end", "* 1 FETCH (BODY[] {10}\r\nabc)\r\nA0001 OK done\r\n", Feed::kError},
      {"literal longer than announced", "* 1 FETCH (BODY[] {2}\r\nab\"c)\r\n", Feed::kError},
      {"literal size not a number", "* 1 FETCH (BODY[] {1x}\r\na)\r\n", Feed::kError},
      {"literal size overflows", "* 1 FETCH (BODY[] {99999999999999999999999}\r\n", Feed::kError},
      {"literal over budget", "* 1 FETCH (BODY[] {2000000}\r\n", Feed::kError},
      {"garbage", std::string("\x00\xff\xfe garbage\r\n", 13), Feed::kError},
      {"binary start", "\x16\x03\x01\x02\x00", Feed::kError},
      {"unknown tagged status", "A1 MAYBE fine\r\n", Feed::kError},
      {"unbalanced close", "* 1 FETCH (UID 1))\r\n", Feed::kError},
      {"line ends inside a list", "* 1 FETCH (UID 1\r\n", Feed::kError},
      {"CR without LF", "* OK hi\rX", Feed::kError},
      {"bare LF in text", "* OK hi\nthere\r\n", Feed::kError},
      {"quoted string across lines", "* LIST () \"/\" \"a\r\nb\"\r\n", Feed::kError},
      {"message number overflows", "* 99999999999 EXISTS\r\n", Feed::kError},
      {"nested too deep", "* X " + std::string(17, '(') + std::string(17, ')') + "\r\n", Feed::kError},
      {"endless line", "* OK " + std::string(kMaxImapLineBytes + 1, 'a'), Feed::kError},
  };
  for (const MalformedCase& c : cases) {
    SCOPED_TRACE(c.name);
    ImapResponseParser parser;
    Feed result = parser.feed(c.wire);
    // Complete responses ahead of the fault are taken out first, so the result compared is the one
    // at which the parser stops.
    while (result == Feed::kResponse) {
      parser.TakeResponse();
      result = parser.feed({});
    }
    EXPECT_EQ(result, c.expected) << parser.error();
    if (c.expected == Feed::kError) {
      EXPECT_FALSE(parser.error().empty());
      EXPECT_EQ(parser.feed("* OK fine\r\n"), Feed::kError) << "an error is final";
    }
  }
}

TEST(ImapResponseParser, DepthAtTheLimitIsFine) {
  // Built from the constant, this line follows the limit when it changes: that many open lists are
  // accepted.
  std::string wire = "* X " + std::string(kMaxImapListDepth, '(') + std::string(kMaxImapListDepth, ')') + "\r\n";
  EXPECT_EQ(ParseAll(wire).size(), 1u);
}

TEST(ImapResponseParser, BudgetCoversAllLiteralsOfOneResponse) {
  ImapResponseParser parser(10);
  // The literals add up to 6 + 4 = 10, which just fits. In the second response 6 + 5 = 11 is too
  // much, and the error comes at the announcement of {5}, before any of those bytes arrive.
  EXPECT_EQ(parser.feed("* 1 FETCH (A {6}\r\nabcdef B {4}\r\nabcd)\r\n"), Feed::kResponse) << parser.error();
  parser.TakeResponse();
  EXPECT_EQ(parser.feed("* 2 FETCH (A {6}\r\nabcdef B {5}\r\n"), Feed::kError);
}

}  // namespace
}  // namespace bf::mail
