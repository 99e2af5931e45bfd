/*
 * Checks DecodeMessageHeader and FlattenMimeMessage against stored sample messages and small
 * messages built in place, and TextLines on its own. FormatLocal and FormatAddresses turn decoded
 * headers into one-line UTF-8 strings, so a table row can hold the expected value as plain text.
 * Tests on the MimeDecoder fixture run in a time zone set for the whole process before the first
 * of them, and the expected dates hold only in that zone. ManyParts generates the messages that
 * probe kMaxMessageParts from both sides.
 */
#include "platform/mail/mime_decoder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "platform/mail/mail_limits.h"
#include "platform/text/utf.h"
#include "tests/support/mailserver/mail_server_fixture.h"

namespace bf::mail {
namespace {

using bf::testing::ReadSample;
using bf::text::U16;

// The zone is set once for the suite and not put back, so tests that run later in the same process
// keep it. POSIX reverses the sign: XST-5:30 lies five and a half hours east of UTC, and 13:07 UTC
// becomes 18:37.
class MimeDecoder : public ::testing::Test {
 protected:
  // A zone with a half-hour offset and no daylight saving shows the conversion to local time.
  static void SetUpTestSuite() {
    ::setenv("TZ", "XST-5:30", 1);
    ::tzset();
  }
};

// Only the time is padded to two digits, so 5 March 2009 gives "5.3.2009 18:37:00". The date
// fields are read only when hasDate is set; otherwise the result is the "no date" that the
// empty_body.eml row expects.
std::string FormatLocal(const MessageHeader& header) {
  if (!header.hasDate) return "no date";
  const LocalDateTime& d = header.date;
  // A date such as 15.12.2014 23:15:00 takes 19 characters and the terminator; snprintf cuts a
  // longer text instead of running past the buffer.
  char text[32];
  std::snprintf(text, sizeof text, "%d.%d.%d %02d:%02d:%02d", d.day, d.month, d.year, d.hour, d.minute, d.second);
  return text;
}

std::string FormatAddresses(const std::vector<MailAddress>& addresses) {
  std::string text;
  for (const MailAddress& a : addresses) {
    // Even an entry with neither name nor address adds " <>", so text is empty only before the
    // first entry and no separator gets lost.
    if (!text.empty()) text += " | ";
    text += text::U8(a.name) + " <" + text::U8(a.address) + ">";
  }
  return text;
}

// One row per sample. The address and date strings must match the formatters above to the
// character, leading blanks included.
struct HeaderCase {
  const char* sample;
  const char* from;
  const char* to;
  const char* cc;
  const char* subject;
  const char* date;
  Priority priority;
  const char* mediaType;
};

// The comma in "Müller, Anna" belongs to the name and must not split the sender in two. Between
// them the rows expect priorities from kHighest to kLowest, names present and absent, and one
// result without a date.
const HeaderCase kHeaderCases[] = {
    {"utf8_subject.eml", "Müller, Anna <anna@example.org>",
     "Bob Smith <bob@example.com> |  <carol@example.net> | Dave \"D\" Jones <dave@example.com>",
     "Jörg Weiß <joerg@example.de> |  <erin@example.org> |  <frank@example.org>",
     "Grüße aus Köln €", "5.3.2009 18:37:00", Priority::kHighest, "text/plain"},
    {"latin1_subject.eml", "Bob Smith <bob@example.com>", " <anna@example.org>", "",
     "Café crème and naïve", "1.1.2007 09:00:00", Priority::kLow, "text/plain"},
    {"plain_ascii.eml", " <carol@example.net>", " <anna@example.org>", "", "Plain and simple",
     "1.6.2015 13:35:09", Priority::kHigh, "text/plain"},
    {"alternative.eml", "Newsletter <news@example.com>", " <anna@example.org>", "", "Alternative parts",
     "15.7.2014 05:00:00", Priority::kNormal, "multipart/alternative"},
    {"mixed_attachments.eml", "Frank Office <frank@example.org>", " <anna@example.org>", "",
     "Report with attachments", "20.2.2019 23:15:00", Priority::kLowest, "multipart/mixed"},
    {"empty_body.eml", " <nobody@example.org>", " <anna@example.org>", "", "", "no date",
     Priority::kNormal, "text/plain"},
};

// A failed ASSERT leaves the whole test, so the rows after it are not run; a failed EXPECT lets
// the loop go on. The ASSERT has to come first because the checks below it read through header.
TEST_F(MimeDecoder, DecodesHeaderFields) {
  for (const HeaderCase& c : kHeaderCases) {
    SCOPED_TRACE(c.sample);
    Result<MessageHeader> header = DecodeMessageHeader(ReadSample(c.sample));
    ASSERT_TRUE(header.ok()) << header.message();
    // The sender is a single address, so it is wrapped in a list to pass through the same
    // formatter as To and Cc.
    EXPECT_EQ(FormatAddresses({header->from}), c.from);
    EXPECT_EQ(FormatAddresses(header->to), c.to);
    EXPECT_EQ(FormatAddresses(header->cc), c.cc);
    EXPECT_EQ(text::U8(header->subject), c.subject);
    EXPECT_EQ(FormatLocal(*header), c.date);
    EXPECT_EQ(header->priority, c.priority);
    EXPECT_EQ(header->mediaType, c.mediaType);
  }
}

TEST_F(MimeDecoder, KeepsTheContentTypeValueAndWorksOnAHeaderBlockAlone) {
  std::string message = ReadSample("mixed_attachments.eml");
  // Keeps the headers and the blank line that ends them. This relies on the sample having bare LF
  // line ends: with CRLF, find would return npos, npos + 2 would wrap to 1, and one character
  // would be left to decode.
  std::string headerBlock = message.substr(0, message.find("\n\n") + 2);
  Result<MessageHeader> header = DecodeMessageHeader(headerBlock);
  ASSERT_TRUE(header.ok());
  // contentType keeps the parameters and their quotes as written, while mediaType is only the part
  // before the semicolon.
  EXPECT_EQ(header->contentType, "multipart/mixed; boundary=\"mixed-boundary\"");
  EXPECT_EQ(header->mediaType, "multipart/mixed");
  EXPECT_EQ(text::U8(header->subject), "Report with attachments");
}

// A control character in an unquoted display name makes the name odd, not the address lost.
TEST_F(MimeDecoder, ControlCharactersInNamesKeepTheAddress) {
  struct Case {
    const char* field;
    const char* expected;
  };
  // Outside quotes a control character becomes a space, or vanishes at the end of the name, as
  // "Carol\x08" shows; inside quotes it stays. The To and Cc rows check that the neighbouring
  // address survives too, also across a folded line.
  const Case cases[] = {
      {"From: Mal\x1bory <mal@x.example>", "Mal ory <mal@x.example>"},
      {"From: \"Mal\x1bory\" <mal@x.example>", "Mal\x1bory <mal@x.example>"},
      {"From: Mal\x7fory <mal@x.example>", "Mal ory <mal@x.example>"},
      {"To: Ann <a@x.example>, B\x01ob <b@x.example>", "Ann <a@x.example> | B ob <b@x.example>"},
      {"Cc: Carol\x08 <c@x.example>,\n\tDa\x01ve <d@x.example>", "Carol <c@x.example> | Da ve <d@x.example>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    Result<MessageHeader> header = DecodeMessageHeader(std::string(c.field) + "\nSubject: x\n\n");
    ASSERT_TRUE(header.ok()) << header.message();
    // The position of the colon serves as the length of the view, giving "From", "To" or "Cc". A
    // new row therefore needs a colon, and any name other than the first two is looked up in cc.
    const std::string_view name(c.field, std::string_view(c.field).find(':'));
    const std::vector<MailAddress> found = name == "From" ? std::vector<MailAddress>{header->from}
                                           : name == "To" ? header->to
                                                          : header->cc;
    EXPECT_EQ(FormatAddresses(found), c.expected);
  }
}

TEST_F(MimeDecoder, PriorityHeaders) {
  struct Case {
    const char* headers;
    Priority expected;
  };
  // X-Priority decides before Importance, and Importance before X-MSMail-Priority, whatever the
  // later ones say: 5 with "high" is still kLowest. A value that cannot be read passes the choice
  // on, so "urgent" leaves it to Importance. When nothing usable is found the result is kNormal.
  const Case cases[] = {
      {"X-Priority: 2 (High)\n", Priority::kHigh},
      {"X-Priority: 3\n", Priority::kNormal},
      {"X-Priority: 4\n", Priority::kLow},
      {"X-Priority: urgent\nImportance: High\n", Priority::kHigh},
      {"X-Priority: 5\nImportance: high\n", Priority::kLowest},
      {"Importance: normal\nX-MSMail-Priority: Low\n", Priority::kNormal},
      {"X-MSMail-Priority: Lowest\n", Priority::kLowest},
      {"Importance: whenever\n", Priority::kNormal},
      {"", Priority::kNormal},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.headers);
    // Each non-empty case ends its last header line itself, so the "\n" before body makes the
    // blank line that closes the headers. The empty case works the same way, after the From line.
    Result<MessageHeader> header = DecodeMessageHeader(std::string("From: a@b.c\n") + c.headers + "\nbody\n");
    ASSERT_TRUE(header.ok());
    EXPECT_EQ(header->priority, c.expected);
  }
}

TEST_F(MimeDecoder, UndeclaredEightBitHeadersFallBackToWindows1252) {
  // The bytes F6, FC and DF are ö, ü and ß in Windows-1252 and do not form valid UTF-8 here. The
  // literal is split before the final e because \xDFe would be read as one hex escape.
  Result<MessageHeader> header = DecodeMessageHeader("From: J\xF6rg <j@example.de>\nSubject: Gr\xFC\xDF" "e\n\n");
  ASSERT_TRUE(header.ok());
  EXPECT_EQ(text::U8(header->subject), "Grüße");
  EXPECT_EQ(text::U8(header->from.name), "Jörg");
}

// A message that is a single text goes into body and leaves parts empty; the multipart samples
// below are read from parts instead.
TEST_F(MimeDecoder, PlainMessageHasABodyAndNoParts) {
  Result<FlattenedMessage> message = FlattenMimeMessage(ReadSample("plain_ascii.eml"));
  ASSERT_TRUE(message.ok());
  EXPECT_TRUE(message->parts.empty());
  EXPECT_EQ(message->bodyMediaType, "text/plain");
  std::vector<std::u16string> lines = TextLines(message->body);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], u"First line.");
  EXPECT_EQ(lines[1], u"Second line with \"quotes\".");
}

TEST_F(MimeDecoder, BodyIsDecodedFromItsTransferEncodingAndCharset) {
  Result<FlattenedMessage> message = FlattenMimeMessage(ReadSample("latin1_subject.eml"));
  ASSERT_TRUE(message.ok());
  // The characters <, & and > come through as they are: decoding to text does no HTML escaping.
  EXPECT_EQ(TextLines(message->body), std::vector<std::u16string>{u"Café au lait, a < b & c > d."});
}

// Neither version is preferred over the other: both are handed over in message order, and the
// choice is left to the caller.
TEST_F(MimeDecoder, AlternativeGivesBothTextParts) {
  Result<FlattenedMessage> message = FlattenMimeMessage(ReadSample("alternative.eml"));
  ASSERT_TRUE(message.ok());
  ASSERT_EQ(message->parts.size(), 2u);
  EXPECT_EQ(message->parts[0].kind, MessagePart::Kind::kText);
  EXPECT_EQ(message->parts[0].mediaType, "text/plain");
  EXPECT_EQ(TextLines(message->parts[0].text), std::vector<std::u16string>{u"Hello \u2013 plain text."});
  EXPECT_EQ(message->parts[1].mediaType, "text/html");
  EXPECT_EQ(TextLines(message->parts[1].text),
            std::vector<std::u16string>{u"<html><body><p>Hello \u2013 <b>HTML</b></p></body></html>"});
}

TEST_F(MimeDecoder, MixedMessageListsTextAndAttachmentsInOrder) {
  std::string bytes = ReadSample("mixed_attachments.eml");
  Result<FlattenedMessage> message = FlattenMimeMessage(bytes);
  ASSERT_TRUE(message.ok());
  struct Expected {
    MessagePart::Kind kind;
    const char* mediaType;
    const char* fileName;
  };
  // The type text/plain appears here once as text and once as an attachment, so kind cannot be
  // worked out from mediaType alone.
  const Expected expected[] = {
      {MessagePart::Kind::kText, "text/plain", ""},
      {MessagePart::Kind::kText, "text/html", ""},
      {MessagePart::Kind::kAttachment, "application/pdf", "report.pdf"},
      {MessagePart::Kind::kAttachment, "text/plain", "€ rates.txt"},
      {MessagePart::Kind::kAttachment, "application/octet-stream", "Résumé.bin"},
  };
  ASSERT_EQ(message->parts.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(i);
    const MessagePart& part = message->parts[i];
    // Part numbers count from 0 and equal the index in parts.
    EXPECT_EQ(part.number, static_cast<int>(i));
    EXPECT_EQ(part.kind, expected[i].kind);
    EXPECT_EQ(part.mediaType, expected[i].mediaType);
    EXPECT_EQ(text::U8(part.fileName), expected[i].fileName);
  }
  EXPECT_EQ(message->parts[2].data.substr(0, 8), "%PDF-1.4");
  EXPECT_EQ(message->parts[2].data.back(), '\n');
  EXPECT_EQ(message->parts[3].data, "EUR rates \xE2\x82\xAC");
  // The length is passed because a string built from the pointer alone would stop at the leading
  // zero byte and come out empty.
  EXPECT_EQ(message->parts[4].data, std::string("\x00\x01\x02\x03\x04", 5));

  // A second run over the same bytes must give the same parts in the same order, so an index taken
  // from one result also fits another.
  Result<FlattenedMessage> again = FlattenMimeMessage(bytes);
  ASSERT_TRUE(again.ok());
  ASSERT_EQ(again->parts.size(), message->parts.size());
  for (std::size_t i = 0; i < again->parts.size(); ++i) {
    EXPECT_EQ(again->parts[i].fileName, message->parts[i].fileName);
    EXPECT_EQ(again->parts[i].data, message->parts[i].data);
    EXPECT_EQ(again->parts[i].text, message->parts[i].text);
  }
}

// A message of attachments part1.txt ... partN.txt, each holding "content i"; the boundary is
// declared the way the case says, since GMime takes it in several forms.
std::string ManyParts(std::size_t count, const std::string& contentType = "multipart/mixed; boundary=\"b0\"") {
  // The delimiter lines use b0 whatever contentType says, so a caller's value has to declare that
  // boundary in some form. The preamble stands before the first delimiter and is not a part.
  std::string bytes = "From: a@example.org\r\nSubject: parts\r\nMIME-Version: 1.0\r\nContent-Type: " + contentType +
                      "\r\n\r\npreamble\r\n";
  for (std::size_t i = 1; i <= count; ++i) {
    const std::string n = std::to_string(i);
    // By the MIME rules the CRLF before a delimiter line belongs to the delimiter, so the first
    // part holds exactly "content 1" with no line end.
    bytes += "--b0\r\nContent-Type: text/plain\r\nContent-Disposition: attachment; filename=\"part" + n +
             ".txt\"\r\n\r\ncontent " + n + "\r\n";
  }
  return bytes + "--b0--\r\n";
}

// GMime spends kilobytes on every part it builds: a message of tiny parts is read up to the
// part limit, however its boundary was declared; a message within it loses nothing.
TEST_F(MimeDecoder, PartsPastTheLimitAreNotRead) {
  struct Case {
    const char* name;
    std::size_t parts;
    std::string contentType;
    std::size_t read;
    bool leftOut;
  };
  // A count equal to the limit loses nothing; one more is enough to set partsLeftOut. The last
  // three rows declare the same b0 after a comment, in two pieces, and on a folded line with the
  // type in mixed case.
  const Case cases[] = {
      {"exactly the limit", kMaxMessageParts, "multipart/mixed; boundary=\"b0\"", kMaxMessageParts, false},
      {"one more", kMaxMessageParts + 1, "multipart/mixed; boundary=\"b0\"", kMaxMessageParts, true},
      {"far more", 3 * kMaxMessageParts, "multipart/mixed; boundary=\"b0\"", kMaxMessageParts, true},
      {"boundary after a comment", 2 * kMaxMessageParts, "multipart/mixed; boundary=(c)b0", kMaxMessageParts, true},
      {"boundary in RFC 2231 pieces", 2 * kMaxMessageParts, "multipart/mixed; boundary*0=\"b\"; boundary*1=\"0\"",
       kMaxMessageParts, true},
      {"type folded onto a second line", 2 * kMaxMessageParts, "\r\n Multipart/Mixed; boundary=b0", kMaxMessageParts,
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Result<FlattenedMessage> message = FlattenMimeMessage(ManyParts(c.parts, c.contentType));
    ASSERT_TRUE(message.ok());
    ASSERT_EQ(message->parts.size(), c.read);
    EXPECT_EQ(message->partsLeftOut, c.leftOut);
    EXPECT_EQ(text::U8(message->parts.front().fileName), "part1.txt");
    EXPECT_EQ(message->parts.front().data, "content 1");
    const std::string last = std::to_string(c.read);
    EXPECT_EQ(text::U8(message->parts.back().fileName), "part" + last + ".txt");
    // "content " has 8 characters, so for a last part numbered 12 the first 10 are compared.
    // Whatever might follow them in the last part read is left open, while the first part must
    // match in full.
    EXPECT_EQ(message->parts.back().data.substr(0, 8 + last.size()), "content " + last);
  }
}

// Lines that start with "--" open parts only in a message of parts: a long text keeps them all.
TEST_F(MimeDecoder, ATextOfManyDashedLinesIsReadWhole) {
  std::string bytes = "From: a@example.org\r\nContent-Type: text/plain\r\n\r\n";
  // The loop includes its upper bound, so it writes 2 * kMaxMessageParts + 1 lines numbered from
  // 0, and the last line carries the number 2 * kMaxMessageParts.
  for (std::size_t i = 0; i <= 2 * kMaxMessageParts; ++i) bytes += "-- line " + std::to_string(i) + "\r\n";
  Result<FlattenedMessage> message = FlattenMimeMessage(bytes);
  ASSERT_TRUE(message.ok());
  EXPECT_FALSE(message->partsLeftOut);
  const auto lines = TextLines(message->body);
  ASSERT_EQ(lines.size(), 2 * kMaxMessageParts + 1);
  EXPECT_EQ(text::U8(lines.back()), "-- line " + std::to_string(2 * kMaxMessageParts));
}

// Zero bytes of input are a success with an empty result, not an error, just like a message with
// headers but no body.
TEST_F(MimeDecoder, EmptyMessagesDecodeToNothing) {
  for (std::string bytes : {std::string(), ReadSample("empty_body.eml")}) {
    Result<FlattenedMessage> message = FlattenMimeMessage(bytes);
    ASSERT_TRUE(message.ok());
    EXPECT_TRUE(message->parts.empty());
    EXPECT_TRUE(TextLines(message->body).empty());
  }
}

TEST(TextLines, SplitsAtAnyLineEnd) {
  // CRLF counts as one line end, and a line end at the very end opens no further line: "a\r\n\r\n"
  // gives "a" and one empty line, not two. The extra parentheses keep the commas in the braces
  // from splitting the macro's arguments.
  EXPECT_EQ(TextLines(u"a\r\nb\nc\rd"), (std::vector<std::u16string>{u"a", u"b", u"c", u"d"}));
  EXPECT_EQ(TextLines(u"a\r\n\r\n"), (std::vector<std::u16string>{u"a", u""}));
  EXPECT_TRUE(TextLines(u"").empty());
}

}  // namespace
}  // namespace bf::mail
