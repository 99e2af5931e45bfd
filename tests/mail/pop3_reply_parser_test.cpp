/*
 * Feeds POP3 answers to the reply parser in pieces and checks that the result does not depend on
 * where the bytes were cut. Expect or ExpectLines sets the kind of answer and its byte budget,
 * feed then reports whether more bytes are needed, and TakeReply hands over a finished reply. In
 * line mode feed also stops at each body line, which Line gives out, and an empty feed continues
 * with bytes the parser already holds. Malformed or oversized input ends in kError with a text in
 * error.
 */
#include "platform/mail/pop3_reply_parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace bf::mail {
namespace {

using Feed = Pop3ReplyParser::Feed;

// One answer as it travels, with what the parser must make of it: text is the status line after
// +OK or -ERR, body the unstuffed lines without the closing dot line.
struct ReplyCase {
  const char* name;
  bool multiLine;
  std::string_view wire;
  bool ok;
  std::string_view text;
  std::string_view body;
};

// One leading dot is dropped from each stuffed line: "..hidden" gives ".hidden" and "..." gives
// "..", while a lone "." ends the body. A refusal is complete after its status line even when a
// body was expected; waiting for a dot line there would hang.
constexpr ReplyCase kReplies[] = {
    {"single line", false, "+OK 2 320\r\n", true, "2 320", ""},
    {"refusal", false, "-ERR [AUTH] Authentication failed.\r\n", false, "[AUTH] Authentication failed.", ""},
    {"bare +OK", false, "+OK\r\n", true, "", ""},
    {"listing", true, "+OK\r\n1 120\r\n2 200\r\n.\r\n", true, "", "1 120\r\n2 200\r\n"},
    {"dot-stuffed lines", true, "+OK message follows\r\n..hidden\r\n..\r\n...\r\nend\r\n.\r\n", true,
     "message follows", ".hidden\r\n.\r\n..\r\nend\r\n"},
    {"empty multi-line answer", true, "+OK\r\n.\r\n", true, "", ""},
    {"refused multi-line command has no body", true, "-ERR no such message\r\n", false, "no such message", ""},
    {"lone CR and bare LF are content", true, "+OK\r\na\rb\nc\r\n.\r\n", true, "", "a\rb\nc\r\n"},
};

TEST(Pop3ReplyParser, ResumesAtEveryByte) {
  for (const ReplyCase& c : kReplies) {
    // Each answer ends with its last byte, so every shorter prefix must ask for more. For
    // "+OK\r\n", a cut at 4 leaves only the line feed for the second feed.
    for (std::size_t cut = 0; cut < c.wire.size(); ++cut) {
      SCOPED_TRACE(std::string(c.name) + " cut at " + std::to_string(cut));
      Pop3ReplyParser parser;
      parser.Expect(c.multiLine, 1024);
      if (cut > 0) {
        ASSERT_EQ(parser.feed(c.wire.substr(0, cut)), Feed::kNeedMore) << parser.error();
      }
      ASSERT_EQ(parser.feed(c.wire.substr(cut)), Feed::kReply) << parser.error();
      Pop3Reply reply = parser.TakeReply();
      EXPECT_EQ(reply.ok, c.ok);
      EXPECT_EQ(reply.text, c.text);
      EXPECT_EQ(reply.body, c.body);
    }
  }
}

// Line by line, the same answers come as their body's lines, without line ends, wherever the
// bytes are cut; the reply that ends them has no body.
TEST(Pop3ReplyParser, LineByLineGivesTheBodyLinesAtEveryCut) {
  for (const ReplyCase& c : kReplies) {
    if (!c.multiLine) continue;
    std::vector<std::string> expected;
    // Splits at each line feed and drops one CR before it, so "a\rb\nc\r\n" gives "a\rb" and "c".
    // A non-empty body in the table must end in a line feed: otherwise find returns npos, end + 1
    // wraps to 0 and the loop never finishes.
    for (std::string_view body = c.body; !body.empty();) {
      const std::size_t end = body.find('\n');
      std::string_view line = body.substr(0, end);
      if (line.ends_with('\r')) line.remove_suffix(1);
      expected.emplace_back(line);
      body.remove_prefix(end + 1);
    }
    for (std::size_t cut = 0; cut < c.wire.size(); ++cut) {
      SCOPED_TRACE(std::string(c.name) + " cut at " + std::to_string(cut));
      Pop3ReplyParser parser;
      parser.ExpectLines(1024);
      std::vector<std::string> lines;
      Feed result = Feed::kNeedMore;
      for (const std::string_view slice : {c.wire.substr(0, cut), c.wire.substr(cut)}) {
        // One slice can hold several lines, so empty feeds drain it until the parser wants more
        // bytes or is done. Each line is copied before the next feed.
        for (result = parser.feed(slice); result == Feed::kLine; result = parser.feed({})) lines.emplace_back(parser.Line());
        if (result != Feed::kNeedMore) break;
      }
      ASSERT_EQ(result, Feed::kReply) << parser.error();
      const Pop3Reply reply = parser.TakeReply();
      EXPECT_EQ(reply.ok, c.ok);
      EXPECT_EQ(reply.text, c.text);
      EXPECT_EQ(reply.body, "");
      EXPECT_EQ(lines, expected);
    }
  }
}

// The budget caps the lines of one answer together, line ends included, not each line alone.
TEST(Pop3ReplyParser, LineByLineBudgetCoversTheWholeAnswer) {
  Pop3ReplyParser parser;
  // With its CR LF each line takes 6 bytes: the first fits in 10, the second would bring the total
  // to 12.
  parser.ExpectLines(10);
  ASSERT_EQ(parser.feed("+OK\r\n1234\r\n5678\r\n.\r\n"), Feed::kLine);
  EXPECT_EQ(parser.Line(), "1234");
  EXPECT_EQ(parser.feed({}), Feed::kError);
  EXPECT_NE(parser.error().find("longer than 10 bytes"), std::string::npos) << parser.error();
}

TEST(Pop3ReplyParser, BytesAfterAReplyWaitForTheNext) {
  Pop3ReplyParser parser;
  parser.Expect(false, 0);
  ASSERT_EQ(parser.feed("+OK one\r\n+OK two\r\n"), Feed::kReply);
  EXPECT_EQ(parser.TakeReply().text, "one");
  // No second Expect is needed: the setting stays in force, and the reply already held is found
  // without new bytes.
  ASSERT_EQ(parser.feed({}), Feed::kReply);
  EXPECT_EQ(parser.TakeReply().text, "two");
  EXPECT_EQ(parser.feed({}), Feed::kNeedMore);
}

TEST(Pop3ReplyParser, MalformedRepliesAreErrors) {
  struct Case {
    const char* name;
    bool multiLine;
    std::string wire;
    std::size_t budget;
  };
  // The overlong status line has no line end at all, so the parser must give up at the limit and
  // not wait for one. In the last case a dot and CR at the start of a line must be followed by LF,
  // although a CR inside a line is plain content.
  const Case cases[] = {
      {"neither +OK nor -ERR", false, "HELLO\r\n", 0},
      {"+OK glued to text", false, "+OKAY\r\n", 0},
      {"CR without LF", false, "+OK x\ry", 0},
      {"bare LF in status", false, "+OK x\n", 0},
      {"endless status line", false, "+OK " + std::string(kMaxPop3StatusLine + 1, 'x'), 0},
      {"body over budget", true, "+OK\r\n12345678901\r\n.\r\n", 8},
      {"dot line not ended", true, "+OK\r\n.\rX", 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Pop3ReplyParser parser;
    parser.Expect(c.multiLine, c.budget);
    EXPECT_EQ(parser.feed(c.wire), Feed::kError);
    EXPECT_FALSE(parser.error().empty());
  }
}

}  // namespace
}  // namespace bf::mail
