// The plain header reader must give exactly what the MIME decoder gives for every header it
// takes, and take the headers most mail has.
#include "platform/mail/plain_header.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <random>
#include <string>
#include <vector>

#include "platform/mail/mime_decoder.h"
#include "platform/text/utf.h"

namespace bf::mail {
namespace {

// Every field of a decoded header in one text, so that a difference shows whole.
std::string Describe(const MessageHeader& h) {
  auto address = [](const MailAddress& a) { return "[" + text::U8(a.name) + "|" + text::U8(a.address) + "]"; };
  std::string text = "from " + address(h.from) + " to";
  for (const auto& a : h.to) text += " " + address(a);
  text += " cc";
  for (const auto& a : h.cc) text += " " + address(a);
  text += " subject [" + text::U8(h.subject) + "]";
  // The date fields count only when hasDate is set, so two headers without a date compare equal
  // whatever those fields hold. dateUtc is shown beside the local time, so a wrong instant shows
  // up as well as a wrong conversion.
  if (h.hasDate) {
    const LocalDateTime& d = h.date;
    text += " date " + std::to_string(d.year) + "-" + std::to_string(d.month) + "-" + std::to_string(d.day) + " " +
            std::to_string(d.hour) + ":" + std::to_string(d.minute) + ":" + std::to_string(d.second) + " utc " +
            std::to_string(h.dateUtc);
  } else {
    text += " no date";
  }
  // The priority is shown as the number of its enumerator.
  text += " type [" + h.contentType + "] " + h.mediaType + " priority " + std::to_string(static_cast<int>(h.priority));
  return text;
}

// Makes line ends visible in failure messages, where a stray CR or a missing LF would otherwise be
// lost; other bytes pass unchanged.
std::string Shown(std::string_view bytes) {
  std::string shown;
  for (const char c : bytes) shown += c == '\r' ? std::string("\\r") : c == '\n' ? std::string("\\n") : std::string(1, c);
  return shown;
}

// The MIME decoder's reading of bytes, or why it failed.
std::string MimeReading(std::string_view bytes) {
  const Result<MessageHeader> decoded = DecodeMessageHeader(bytes);
  // Describe starts with "from ", so a failure text never equals it: a header the plain reader
  // takes but the MIME decoder refuses shows up as a difference.
  return decoded ? Describe(*decoded) : "failed: " + decoded.message();
}

// The process zone for one test: the readers agree on the local zone while TZ is unset.
class ZoneScope {
 public:
  // A null zone unsets TZ, whereas "" sets it to an empty value, which the tests treat as a
  // different case. tzset makes the C library take up the change.
  explicit ZoneScope(const char* zone) {
    // The old value is copied before setenv runs, since the pointer from getenv may not outlive a
    // change of the environment.
    if (const char* old = std::getenv("TZ")) m_old = old;
    if (zone) ::setenv("TZ", zone, 1);
    else ::unsetenv("TZ");
    ::tzset();
  }
  // Puts back the value found on entry, so scopes can be nested: an inner one returns to the zone
  // of the outer one.
  ~ZoneScope() {
    if (m_old) ::setenv("TZ", m_old->c_str(), 1);
    else ::unsetenv("TZ");
    ::tzset();
  }

 private:
  // Empty when TZ was not set at all, which is kept apart from TZ set to an empty string.
  std::optional<std::string> m_old;
};

// Expects bare LF line ends, since it does not look for a CR already there: "\r\n" would become
// "\r\r\n".
std::string Crlf(std::string_view lines) {
  std::string out;
  for (const char c : lines) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return out;
}

TEST(PlainHeader, ReadsCommonHeadersAsTheMimeDecoderDoes) {
  ZoneScope zone(nullptr);
  // No expected values are written here: the MIME decoder's reading of the same bytes is the
  // reference. Among the cases are names in odd case, a time without seconds, a zone followed by a
  // comment and an empty To.
  const std::string cases[] = {
      // What the test server's fill writes.
      "From: Filler <filler@example.org>\nTo: anna@localhost\nSubject: Message 7\n"
      "Date: Thu, 05 Mar 2009 14:07:00 +0000\nMessage-ID: <fill7@example.org>\n\n",
      "From: carol@example.net\nTo: anna@example.org\nSubject: Plain and simple\n"
      "Date: Mon, 1 Jun 2015 08:05:09 +0000\nX-MSMail-Priority: High\nMessage-ID: <plain-ascii@example.org>\n\n",
      "From: \"Newsletter\" <news@example.com>\nTo: anna@example.org\nSubject: Alternative parts\n"
      "Date: Tue, 15 Jul 2014 09:00:00 +0930\nMIME-Version: 1.0\n"
      "Content-Type: multipart/alternative; boundary=\"alt-boundary\"\n\n",
      // A list mail: received lines, folded receivers, a folded content type, priorities.
      "Return-Path: <list-bounces@lists.example.org>\n"
      "Received: from mx.example.org (mx.example.org [192.0.2.1])\n\tby mail.example.com; Mon, 21 Dec 2026\n"
      "From: \"Smith, John\" <john.smith@example.org>\n"
      "To: dev@lists.example.org,\n Ann Lee <ann.lee@example.com>, <bob@example.net>\n"
      "Cc: O'Neil <o'neil+tag@sub.example.co.uk>,\n\t\"\" <empty@example.org>\n"
      "Subject: Re: [dev] Build broken (again)   \n"
      "Date: Mon, 21 Dec 2026 09:15:42 -0800 (PST)\n"
      "Content-Type: text/plain;\n\tcharset=\"us-ascii\"; format=flowed\n"
      "X-Priority: 2 (High)\nImportance: low\n\n",
      "from: a@x.example\nSUBJECT: a long subject\n folded\tonce\nDATE: 1 Jan 2030 00:00 +1400\n"
      "content-type: Multipart/Mixed; boundary=abc\n\n",
      "To: \n\n",
  };
  for (const std::string& lines : cases) {
    const std::string bytes = Crlf(lines);
    SCOPED_TRACE(Shown(bytes));
    const std::optional<MessageHeader> plain = DecodePlainHeader(bytes);
    // Being taken at all is part of the test; an empty optional would be a correct answer
    // elsewhere but not for these headers, and must not be dereferenced below.
    ASSERT_TRUE(plain.has_value());
    EXPECT_EQ(Describe(*plain), MimeReading(bytes));
  }
}

TEST(PlainHeader, LeavesOtherHeadersToTheMimeDecoder) {
  ZoneScope zone(nullptr);
  // An empty optional means that the header is left to the MIME decoder, not that it is wrong.
  // Each case should hold one reason only, so that it tests that reason: 30 Feb 2027 carries "Tue"
  // because the day it would roll over to, 2 March, is a Tuesday, and so the weekday is not what
  // gives it away.
  const char* const cases[] = {
      "Subject: =?utf-8?q?Gr=C3=BC=C3=9Fe?=\n\n",           // an encoded word
      "Subject: Caf\xc3\xa9\n\n",                             // 8-bit text
      "From: John (work) <john@example.org>\n\n",             // a comment
      "To: undisclosed-recipients:;\n\n",                     // a group
      "From: \"a \\\"b\\\"\" <a@example.org>\n\n",            // a quoted pair
      "From: J.R. \"Bob\" Dobbs <bob@example.org>\n\n",       // words and a quoted string mixed
      "From: Bob\n Jones <bob@example.org>\n\n",              // a fold inside a name
      "From: a@xn--bcher-kva.example\n\n",                    // an internationalised domain
      "From: \"a\"@example.org\n\n",                          // a quoted local part
      "To: a@example.org,\n\n",                               // a list ending in a comma
      "Subject: one\nSubject: two\n\n",                       // a field given twice
      "Subject: a\n \nDate: Mon, 21 Dec 2026 10:00:00 +0000\n\n",  // a blank fold
      "not a field\nSubject: x\n\n",                          // a line that is not a field
      "Subject : x\n\n",                                      // a blank in a field name
      "Date: Mon, 21 Dec 2026 10:00:00\n\n",                  // no zone
      "Date: Mon, 21 Dec 26 10:00:00 +0000\n\n",              // a two-digit year
      "Date: Fri, 21 Dec 2026 10:00:00 +0000\n\n",            // a weekday that does not fit
      "Date: Mon, 21 Dec 2026 10:00:00 GMT\n\n",              // a zone by name
      "Date: Tue, 30 Feb 2027 10:00:00 +0000\n\n",            // no such day
      "Content-Type: text\n\n",                               // no subtype
      "Content-Type: text/plain(flowed)\n\n",                 // a comment
      "Content-Type: text/plain; name=\"=?utf-8?q?a?=\"\n\n", // an encoded word
  };
  for (const char* lines : cases) {
    const std::string bytes = Crlf(lines);
    SCOPED_TRACE(Shown(bytes));
    EXPECT_FALSE(DecodePlainHeader(bytes).has_value());
  }
  // Line ends other than CRLF, and a block cut inside a line.
  for (const std::string bytes : {"Subject: x\n\n", "Subject: x\r\rFrom: a@b.c\r\n\r\n", "Subject: x"}) {
    // These bytes skip Crlf on purpose, as their line ends are what is tested.
    SCOPED_TRACE(Shown(bytes));
    EXPECT_FALSE(DecodePlainHeader(bytes).has_value());
  }
  // A date is read here in a zone of the system's database; with rules in TZ, another
  // database or no such zone it is the MIME decoder's, and a header without one is not.
  const std::string dated = Crlf("Date: Mon, 21 Dec 2026 10:00:00 +0000\n\n");
  // A colon before a zone name is accepted, while a colon before a path, in the next list, is not.
  for (const char* readAlike : {"Europe/Berlin", ":UTC", "America/Argentina/Buenos_Aires"}) {
    ZoneScope zone(readAlike);
    EXPECT_TRUE(DecodePlainHeader(dated).has_value()) << readAlike;
  }
  for (const char* other : {"XST-5:30", "CET-1CEST,M3.5.0,M10.5.0/3", ":/usr/share/zoneinfo/UTC", "right/UTC",
                            "No/Such_Zone", "../zoneinfo/UTC", ""}) {
    // The zone changes on each pass within one process, so the reader has to follow TZ from call
    // to call; an answer kept from an earlier zone would fail here.
    ZoneScope zone(other);
    EXPECT_FALSE(DecodePlainHeader(dated).has_value()) << other;
    EXPECT_TRUE(DecodePlainHeader(Crlf("Subject: x\n\n")).has_value()) << other;
  }
}

// Headers put together from pieces, many of them odd or wrong: whatever the plain reader
// takes, it reads as the MIME decoder does.
class HeaderMaker {
 public:
  // A fixed seed gives the same headers on every run of one build. The standard leaves the
  // algorithm of uniform_int_distribution open, so another library may make others from the same
  // seed.
  explicit HeaderMaker(unsigned seed) : m_random(seed) {}

  // Draws the fields, shuffles them, joins them with CRLF and now and then damages the result. The
  // pieces hold their own folds, so a field may span several lines.
  std::string Header() {
    std::vector<std::string> fields;
    // The field text is an argument and so is made before the chance is drawn: a field that is
    // dropped has still used up random numbers.
    auto maybe = [&](int percent, const std::string& field) {
      if (Chance(percent)) fields.push_back(field);
    };
    // Below(3) gives none, one or two mailboxes, so a From with no address or with two also
    // occurs.
    maybe(90, Name("From") + ":" + Blank() + AddressList(Below(3)));
    maybe(80, Name("To") + ":" + Blank() + AddressList(Below(4)));
    maybe(30, Name("Cc") + ":" + Blank() + AddressList(Below(4)));
    maybe(85, Name("Subject") + ":" + Blank() + Choose(kSubjects, kOddSubjects));
    maybe(85, Name("Date") + ":" + Blank() + Date());
    maybe(40, Name("Content-Type") + ":" + Blank() + Choose(kContentTypes, kOddContentTypes));
    maybe(15, Name("X-Priority") + ": " + Choose(kPriorities, kOddPriorities));
    maybe(15, Name("Importance") + ": " + Choose(kPriorities, kOddPriorities));
    maybe(15, Name("X-MSMail-Priority") + ": " + Choose(kPriorities, kOddPriorities));
    for (int extra = Below(3); extra > 0; --extra) fields.push_back(Pick(kOtherFields));
    // Now and then repeats a field, as a doubled field is one of the things the plain reader
    // leaves alone. The test for empty comes first because Below needs at least 1.
    if (Chance(5) && !fields.empty()) fields.push_back(fields[Below(static_cast<int>(fields.size()))]);
    std::shuffle(fields.begin(), fields.end(), m_random);
    std::string header;
    for (const std::string& field : fields) header += field + "\r\n";
    // The closing blank line is added even when no field was drawn, so Damaged gets at least two
    // bytes.
    header += "\r\n";
    return Damaged(header);
  }

 private:
  // For each piece the usual forms, then odd and wrong ones, taken now and then.
  static constexpr const char* kLocals[] = {"a", "john.doe", "x_y+z", "o'neil", "A.B", "we=ird", "q?x", "-x", "UPPER",
                                            "1234"};
  // Odd does not mean that the plain reader must refuse the piece: it may take it as long as it
  // then reads it as the MIME decoder does. The same goes for the other odd lists.
  static constexpr const char* kOddLocals[] = {"a..b", ".a", "a.", "a b", "\"q\"", "a(b)"};
  static constexpr const char* kDomains[] = {"example.org", "EXAMPLE.com", "a-b.c", "localhost", "x.y.z", "-bad.org",
                                             "mail.example.co.uk"};
  // The empty entry gives an address that ends in "@".
  static constexpr const char* kOddDomains[] = {"a_b.org", "xn--bcher-kva.example", "[192.0.2.1]",
                                                "Sub.XN--Example.org", "trailing.", "example..org", ""};
  static constexpr const char* kPhrases[] = {"John", "John Smith", "John  Smith", "J.R. Dobbs", "Tab\tName", "A1",
                                             "O'Neil", "John Q. Public", "x=y", "Mr. X", "a.b. c"};
  static constexpr const char* kOddPhrases[] = {"..", ". a", "a (c)", "Smith, John", "=?utf-8?q?J=C3=B6rg?=", "a@b",
                                                "x .y", "a\"b"};
  static constexpr const char* kQuoted[] = {"\"Smith, John\"", "\"\"", "\"Q\"", "\"x@y\"", "\"a<b>\"",
                                            "\"()\"", "\"Tab\tIn\"", "\"two  spaces\"", "\"a.b\""};
  static constexpr const char* kOddQuoted[] = {"\" Q \"", "\"a\\\"b\"", "\"=?utf-8?q?a?=\"", "\"open"};
  // Folds occur after a comma here; in the odd list below a fold or a blank stands where the comma
  // is missing.
  static constexpr const char* kSeparators[] = {", ", ",", ",\r\n ", " ,\r\n\t", " , ", ",  "};
  static constexpr const char* kOddSeparators[] = {"\r\n ", ",, ", ";", " "};
  // The last entry holds "=?" without being an encoded word, so a bare search for those two
  // characters is put to the test as well.
  static constexpr const char* kSubjects[] = {"Message 7", "  spaced  out  ", "a\r\n b", "tab\there", "",
                                              "Re: [list] (x) <y>", "trailing\t", "Fwd: \"quoted\" \\ back",
                                              "x =? y"};
  static constexpr const char* kOddSubjects[] = {"=?utf-8?q?x?=", "a\r\n \r\n b", "caf\xc3\xa9", "a\x01b"};
  // Blanks around ";" and "=", a missing blank and a folded parameter are among the usual forms.
  static constexpr const char* kContentTypes[] = {
      "text/plain", "text/plain; charset=us-ascii", "multipart/alternative;\r\n\tboundary=\"b1\"",
      "Multipart/Mixed; boundary=abc", "message/rfc822", "text/html; charset=\"utf-8\"; format=flowed",
      "application/octet-stream; name=\"a b.pdf\"", "TEXT/HTML ; charset = utf-8", "image/png;name=x.png"};
  static constexpr const char* kOddContentTypes[] = {
      "text", "text/plain(c)", "text/plain;", "multipart/mixed; boundary=\"a\\\"b\"",
      "text/plain; charset=utf-8 x", "multipart/mixed; boundary=\"unterminated", "text/plain; =x", "/plain"};
  static constexpr const char* kPriorities[] = {"1", "2 (High)", "5", "0", "high", "Urgent", "non-urgent",
                                                "Lowest", "x", " 3\r\n (Normal)", "normal"};
  static constexpr const char* kOddPriorities[] = {"=?us-ascii?q?high?="};
  // Fields that Describe does not show under their own names. Several hold addresses, which may
  // appear in from, to or cc only if the MIME decoder puts them there too.
  static constexpr const char* kOtherFields[] = {
      "Message-ID: <x@y.example>", "Received: from x\r\n\tby y; Mon, 21 Dec 2026", "Reply-To: r@r.example",
      "Resent-To: z@z.example", "Sender: s@s.example", "MIME-Version: 1.0", "X-Mailer: Test 1.0",
      "Bcc: hidden@b.example", "Resent-From: rf@r.example", "X-Empty:", "X-Odd: caf\xc3\xa9"};
  // Starts at Sunday because tm_wday counts from Sunday as 0; the months below follow tm_mon, with
  // January as 0.
  static constexpr const char* kWeekdays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  static constexpr const char* kZones[] = {"+0000", "-0000", "+0530", "-1200", "+1400", "-0800", "+1245", "+0100"};
  static constexpr const char* kOddZones[] = {"+1459", "+1500", "+0060", "GMT", "UT", "EST", "+01", "+2359", "0100"};
  static constexpr const char* kAfterZone[] = {"", " (UTC)", " (Pacific Standard Time)", "  ", "\t(CET)"};
  static constexpr const char* kOddAfterZone[] = {" x", " (a (b))", " (open", " ()x"};

  // The distribution includes both ends, hence n - 1: Below(3) gives 0, 1 or 2. n must be at least
  // 1.
  int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_random); }
  bool Chance(int percent) { return Below(100) < percent; }
  // N is deduced from a named array or from a braced list written in the call. An entry given
  // several times is drawn that much more often.
  template <std::size_t N>
  std::string Pick(const char* const (&items)[N]) {
    return items[Below(static_cast<int>(N))];
  }
  // A usual form mostly, an odd one now and then.
  template <std::size_t N, std::size_t M>
  std::string Choose(const char* const (&usual)[N], const char* const (&odd)[M]) {
    // Below(100) < 6 holds for 0 to 5, so about 6 pieces in 100 are odd. The rate is low because
    // one header is made of many pieces, and a single odd one can be enough to have it refused.
    return Chance(6) ? Pick(odd) : Pick(usual);
  }
  // One blank comes up four times in seven; no blank, two blanks and a tab once each.
  std::string Blank() { return Pick({" ", " ", " ", " ", "", "  ", "\t"}); }
  // In about one name in ten the case of each letter is drawn anew, as in "sUbJEcT", since field
  // names are matched without regard to case.
  std::string Name(std::string name) {
    if (Chance(10))
      for (char& c : name) c = Chance(50) ? text::AsciiUpperChar(c) : text::AsciiLowerChar(c);
    return name;
  }
  std::string Address() { return Choose(kLocals, kOddLocals) + "@" + Choose(kDomains, kOddDomains); }
  // The five forms are equally likely: a bare address, one in angle brackets, a phrase before it,
  // a quoted name before it, and a phrase with wider blanks around it.
  std::string Mailbox() {
    switch (Below(5)) {
      case 0: return Address();
      case 1: return "<" + Address() + ">";
      case 2: return Choose(kPhrases, kOddPhrases) + Blank() + "<" + Address() + ">";
      case 3: return Choose(kQuoted, kOddQuoted) + Blank() + "<" + Address() + ">";
      default: return Pick({"", " "}) + Choose(kPhrases, kOddPhrases) + Pick({" ", "  "}) + "<" + Address() + ">" + Pick({"", " "});
    }
  }
  // A separator stands before each mailbox but the first. The trailing comma can also follow an
  // empty list, which leaves a field of just a comma.
  std::string AddressList(int count) {
    std::string list;
    for (int i = 0; i < count; ++i) list += (i ? Choose(kSeparators, kOddSeparators) : "") + Mailbox();
    if (Chance(3)) list += ",";
    return list;
  }
  // Pads only, never cuts: 7 gives "07", 24 stays "24". A year therefore has to be reduced with %
  // 100 first.
  std::string TwoDigits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }
  std::string Date() {
    // Mostly 1971 to 2037, as Below(67) ends at 66; otherwise 1960 to 2049, to reach past both
    // ends.
    const int year = Chance(90) ? 1971 + Below(67) : 1960 + Below(90);
    const int month = Below(12);
    // Days up to 28 exist in every month. The rarer draw up to 31 can make a day that does not
    // exist, such as 30 February.
    const int day = 1 + Below(Chance(90) ? 28 : 31);
    std::tm parts{};
    parts.tm_year = year - 1900, parts.tm_mon = month, parts.tm_mday = day;
    // timegm rolls a day that does not exist over into the next month, so the weekday below is
    // that of the rolled day: for 30 Feb 2027 it is that of 2 March. The text still uses the day
    // and month as drawn.
    const std::time_t midnight = ::timegm(&parts);
    std::tm known{};
    ::gmtime_r(&midnight, &known);
    std::string date;
    // One weekday in ten is drawn at random and is then mostly wrong, though it can hit the right
    // one.
    if (Chance(80)) date += std::string(kWeekdays[Chance(90) ? known.tm_wday : Below(7)]) + "," + Pick({" ", " ", "", "  "});
    date += (Chance(50) ? TwoDigits(day) : std::to_string(day)) + Pick({" ", " ", " ", "  ", "\t"});
    date += Chance(95) ? std::string(kMonths[month]) : text::AsciiLower(kMonths[month]);
    date += " " + (Chance(95) ? std::to_string(year) : TwoDigits(year % 100));
    // Rarely the hour is 24 to 26, and the minute can then reach 61; both are out of range and
    // test the limits.
    date += " " + TwoDigits(Chance(97) ? Below(24) : 24 + Below(3)) + ":" + TwoDigits(Below(Chance(97) ? 60 : 62));
    if (Chance(80)) date += ":" + TwoDigits(Below(Chance(97) ? 60 : 62));
    if (Chance(97)) date += " " + Choose(kZones, kOddZones);
    // The text after the zone is added even when the zone was left out, so a comment can follow
    // the time directly.
    return date + Choose(kAfterZone, kOddAfterZone);
  }
  std::string Damaged(std::string header) {
    if (!Chance(5)) return header;
    // Lies between 0 and size - 1, so erase and insert below stay within the header.
    const std::size_t at = static_cast<std::size_t>(Below(static_cast<int>(header.size())));
    switch (Below(6)) {
      case 0: return header.insert(at, "\xe9");
      case 1: return header.erase(at, 1);
      // The header ends in CRLF, so the search finds one. The new line goes in after the first
      // line, which can also be in the middle of a folded field.
      case 2: return header.insert(header.find("\r\n") + 2, "no colon here\r\n");
      case 3: return header.insert(at, "\n");
      // With at equal to 0 this leaves no bytes at all.
      case 4: return header.substr(0, at);
      // The block now starts with its closing blank line, so the fields come after the end of the
      // header.
      default: return "\r\n" + header;
    }
  }

  // The single source of all draws: one draw more or less in any method changes every header made
  // after it.
  std::mt19937 m_random;
};

TEST(PlainHeader, AgreesWithTheMimeDecoderOnMadeUpHeaders) {
  ZoneScope zone(nullptr);
  HeaderMaker maker(20261221);
  int taken = 0, failures = 0;
  constexpr int kHeaders = 12000;
  for (int i = 0; i < kHeaders; ++i) {
    const std::string bytes = maker.Header();
    const std::optional<MessageHeader> plain = DecodePlainHeader(bytes);
    // Leaving a header to the MIME decoder is allowed here; the count after the loop sees to it
    // that this does not happen too often.
    if (!plain) continue;
    ++taken;
    EXPECT_EQ(Describe(*plain), MimeReading(bytes)) << Shown(bytes);
    // HasFailure stays true once a check has failed, so the loop ends at the seventh header taken
    // after the first failure and the output stays short.
    if (::testing::Test::HasFailure() && ++failures == 8) break;
  }
  // Most made-up headers hold something odd; enough of them are plain to cover every path.
  EXPECT_GT(taken, kHeaders / 10);
}

// The local time of an instant, in zones with daylight saving, half and quarter hours and
// offsets past twelve hours, over the whole range of years taken.
TEST(PlainHeader, LocalTimeIsTheMimeDecodersInEveryZone) {
  std::mt19937 random(7);
  for (const char* name : {"Europe/Berlin", "America/New_York", "Australia/Lord_Howe", "Asia/Kolkata",
                           "Pacific/Chatham", "America/Sao_Paulo", "UTC"}) {
    ZoneScope zone(name);
    SCOPED_TRACE(name);
    for (int i = 0; i < 400; ++i) {
      // 1971-01-01 to 2037-12-31, and every hour around a daylight saving change in 2026.
      const std::int64_t utc = i < 100 ? 1774000000 + i * 3600
                                       : std::uniform_int_distribution<std::int64_t>(31536000, 2145916799)(random);
      const std::time_t instant = static_cast<std::time_t>(utc);
      char date[64];
      std::tm parts{};
      ::gmtime_r(&instant, &parts);
      // The instant is written in UTC with +0000, so turning it into local time is left to the
      // decoder. %b gives the English month names that mail needs in the C locale.
      std::strftime(date, sizeof date, "Date: %d %b %Y %H:%M:%S +0000\r\n\r\n", &parts);
      const Result<MessageHeader> decoded = DecodeMessageHeader(date);
      ASSERT_TRUE(decoded.ok() && decoded->hasDate) << date;
      // One side gets the bare number of seconds, the other the date text, so the comparison
      // covers the conversion to local time apart from the plain reader's parsing.
      const LocalDateTime mine = LocalTimeOf(utc), theirs = decoded->date;
      // std::tie takes references, which is why both results are kept in named variables first.
      EXPECT_EQ(std::tie(mine.year, mine.month, mine.day, mine.hour, mine.minute, mine.second),
                std::tie(theirs.year, theirs.month, theirs.day, theirs.hour, theirs.minute, theirs.second))
          << date;
    }
  }
}

}  // namespace
}  // namespace bf::mail
