/*
 * Checks the text helpers and one path helper against exact expected results. The tests cover
 * conversion between UTF-16, UTF-8 and Windows-1252, case mapping and comparison, a lenient reader
 * that takes a number from the start of a text, and strict parsers that accept the whole text or
 * nothing. Larger sets of cases sit in local tables that a loop runs through, so a new case is
 * usually one more row. The tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

#include "platform/os/paths.h"
#include "platform/text/codepage.h"
#include "platform/text/leading_integer.h"
#include "platform/text/utf.h"

using namespace bf::text;

TEST(Codepage, Windows1252BothWays) {
  const std::u16string text = u"caf\u00e9 \u20ac \u0160 \u2014 \u4e2d \U0001F600";
  // Characters without a byte in the code page turn into "?" and cannot come back, so the reverse
  // check below leaves those two out.
  const std::string bytes = ToCp1252(text);
  EXPECT_EQ(bytes, "caf\xe9 \x80 \x8a \x97 ? ?");  // the pair of surrogates is one character, one "?"
  EXPECT_EQ(FromCp1252("caf\xe9 \x80 \x8a \x97"), u"caf\u00e9 \u20ac \u0160 \u2014");
  // The five undefined bytes survive a round trip.
  EXPECT_EQ(ToCp1252(FromCp1252("\x81\x8d\x8f\x90\x9d")), "\x81\x8d\x8f\x90\x9d");
}

// This is plain truncation, not a code page: the euro sign U+20AC gives its low byte AC here,
// where ToCp1252 gives 80.
TEST(Codepage, ReplyBytesAreTheLowEightBits) {
  EXPECT_EQ(LowBytes(u"\u00e9"), "\xe9");
  EXPECT_EQ(LowBytes(u"\u20ac"), "\xac");
}

TEST(Utf, InvalidUtf8BecomesReplacementUnits) {
  // The literal is split because "\xffb" would be read as one hexadecimal escape that swallows the
  // b. In the broken inputs here each bad byte gives its own U+FFFD: E2 82, the start of a
  // three-byte character, gives two, not one.
  EXPECT_EQ(U16("a\xff" "b"), u"a\ufffdb");
  EXPECT_EQ(U16("\xc0\xaf"), u"\ufffd\ufffd");          // overlong
  EXPECT_EQ(U16("\xed\xa0\x80"), u"\ufffd\ufffd\ufffd");  // a surrogate spelled in UTF-8
  EXPECT_EQ(U16("\xe2\x82"), u"\ufffd\ufffd");          // cut short
  EXPECT_EQ(U8(U16("h\xc3\xa9 \xf0\x9f\x98\x80")), "h\xc3\xa9 \xf0\x9f\x98\x80");
  // A surrogate without its partner has no UTF-8 form, so it is written as EF BF BD, the bytes of
  // U+FFFD.
  EXPECT_EQ(U8(std::u16string(1, char16_t(0xD800))), "\xef\xbf\xbd");
}

TEST(Utf, CaseMappingIsPerUnitAndSimple) {
  // The sharp s U+00DF stays as it is: its full upper case is "SS", two units, and this mapping
  // turns one unit into one unit. Greek and Cyrillic letters do change.
  EXPECT_EQ(ToUpper(u"ab_\u00e9\u00df\u03b1\u044f"), u"AB_\u00c9\u00df\u0391\u042f");
  EXPECT_EQ(ToLower(u"AB\u00c9"), u"ab\u00e9");
  EXPECT_EQ(Trim(std::u16string_view(u"  x y \t")), u"x y");
}

// Both "/" and "\" end a folder part, control characters drop out, and leading dots and spaces go,
// so "...hidden" becomes "hidden". An empty result means that no name was left, and a caller has
// to be ready for it.
TEST(Paths, PlainFileNameKeepsNothingThatLeavesTheFolder) {
  struct Case { const char* in; const char* out; };
  const Case cases[] = {{"report.pdf", "report.pdf"}, {"../../evil.sh", "evil.sh"}, {"..", ""},
                        {"C:\\Users\\x\\a.txt", "a.txt"}, {"a\nb\x01.txt", "ab.txt"}, {" . ", ""},
                        {"/etc/passwd", "passwd"}, {"", ""}, {"...hidden", "hidden"}};
  for (const auto& c : cases) EXPECT_EQ(bf::os::PlainFileName(c.in), c.out) << c.in;
}

TEST(LeadingInteger, ReadsTheLeadingNumberUnderBothOverflowRules) {
  using bf::text::NumberOverflow;
  // The columns differ once the number leaves 32 bits. For "2147483648" the stopping rule leaves
  // off the last digit and gives 214748364, while clamping gives 2147483647. "$FFFFFFFF" is still
  // taken whole by the stopping rule, as the bit pattern of -1.
  struct Case { const char16_t* text; std::int32_t stopping; std::int32_t clamping; };
  // Text without a number gives 0, the same as a real 0. Leading spaces are skipped but a tab is
  // not, so "\t5" gives 0. The lowest value is spelled -2147483647 - 1 because 2147483648 does not
  // fit an int.
  const Case cases[] = {
      {u"", 0, 0},                 {u"abc", 0, 0},
      {u"  42px", 42, 42},         {u"-7", -7, -7},
      {u"+8", 8, 8},               {u"$1F", 31, 31},
      {u"0x10", 16, 16},           {u"$FFFFFFFF", -1, 2147483647},
      {u"2147483647", 2147483647, 2147483647},
      {u"2147483648", 214748364, 2147483647},
      {u"-2147483648", -2147483647 - 1, -2147483647 - 1},
      {u"-99999999999", -999999999, -2147483647 - 1},
      {u"12 34", 12, 12},          {u"\t5", 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(bf::text::U8(c.text));
    EXPECT_EQ(bf::text::ReadLeadingInteger(c.text, NumberOverflow::StopBeforeDigit), c.stopping);
    EXPECT_EQ(bf::text::ReadLeadingInteger(c.text, NumberOverflow::Clamp), c.clamping);
  }
}

TEST(StrictNumber, TheWholeTextIsTheNumberOrThereIsNone) {
  using std::nullopt;
  using namespace std::string_view_literals;
  struct Case {
    std::u16string_view text;
    std::optional<std::uint32_t> decimal;      // unsigned: no sign at all
    std::optional<std::int32_t> signedDecimal;  // one optional "+" or "-"
    std::optional<std::uint32_t> hexadecimal;
  };
  // One text can pass in one column and fail in another: "100000000" is a fine decimal, but as
  // hexadecimal it is 2^32, one too many for 32 bits. The row with the embedded NUL needs the sv
  // suffix, since a plain literal would end at the NUL and test just "1".
  const Case cases[] = {
      {u"", nullopt, nullopt, nullopt},
      {u"0", 0u, 0, 0u},
      {u"42", 42u, 42, 0x42u},
      {u"0000000000000000000000042", 42u, 42, 0x42u},  // leading zeros never overflow
      {u"+5", nullopt, 5, nullopt},
      {u"-5", nullopt, -5, nullopt},
      {u"-0", nullopt, 0, nullopt},
      {u"+", nullopt, nullopt, nullopt},
      {u"-", nullopt, nullopt, nullopt},
      {u"+-5", nullopt, nullopt, nullopt},
      {u"--5", nullopt, nullopt, nullopt},
      {u"4294967295", 4294967295u, nullopt, nullopt},
      {u"4294967296", nullopt, nullopt, nullopt},
      {u"2147483647", 2147483647u, 2147483647, nullopt},
      {u"2147483648", 2147483648u, nullopt, nullopt},
      {u"-2147483648", nullopt, -2147483647 - 1, nullopt},
      {u"-2147483649", nullopt, nullopt, nullopt},
      {u"99999999999999999999999", nullopt, nullopt, nullopt},
      {u"FFFFFFFF", nullopt, nullopt, 0xFFFFFFFFu},
      {u"ffffffff", nullopt, nullopt, 0xFFFFFFFFu},
      {u"100000000", 100000000u, 100000000, nullopt},
      {u"1e3", nullopt, nullopt, 0x1E3u},
      {u"1g", nullopt, nullopt, nullopt},
      {u"0x10", nullopt, nullopt, nullopt},  // the prefix is the caller's to take off
      {u"12x", nullopt, nullopt, nullopt},
      {u" 5", nullopt, nullopt, nullopt},
      {u"5 ", nullopt, nullopt, nullopt},
      {u"\t5", nullopt, nullopt, nullopt},
      {u"5\n", nullopt, nullopt, nullopt},
      {u"1\0002"sv, nullopt, nullopt, nullopt},
      {u"\u0661\u0662", nullopt, nullopt, nullopt},  // Arabic-Indic digits
      {u"\uff11", nullopt, nullopt, nullopt},        // fullwidth one
      {u"\u0131", nullopt, nullopt, nullopt},        // its low byte is "1"
      {u"\u0130", nullopt, nullopt, nullopt},        // its low byte is "0"
  };
  for (const auto& c : cases) {
    const std::u16string_view text = c.text;
    // Both overloads must agree on each row. The dotless i U+0131 becomes the bytes C4 B1 here, so
    // a parser that cuts units down to bytes would show up in the UTF-16 calls alone.
    const std::string bytes = U8(text);
    SCOPED_TRACE(bytes);
    EXPECT_EQ(ParseDecimal<std::uint32_t>(bytes), c.decimal);
    EXPECT_EQ(ParseDecimal<std::uint32_t>(text), c.decimal);
    EXPECT_EQ(ParseDecimal<std::int32_t>(bytes), c.signedDecimal);
    EXPECT_EQ(ParseDecimal<std::int32_t>(text), c.signedDecimal);
    EXPECT_EQ(ParseHexadecimal<std::uint32_t>(bytes), c.hexadecimal);
  }
}

TEST(StrictNumber, EachTypeEndsAtItsOwnLimit) {
  EXPECT_EQ(ParseDecimal<std::uint8_t>("255"), 255u);
  EXPECT_EQ(ParseDecimal<std::uint8_t>("256"), std::nullopt);
  // Signed types reach one further below zero than above it, so -128 fits where 128 does not.
  EXPECT_EQ(ParseDecimal<std::int8_t>("-128"), -128);
  EXPECT_EQ(ParseDecimal<std::int8_t>("128"), std::nullopt);
  EXPECT_EQ(ParseDecimal<std::uint64_t>("18446744073709551615"), 18446744073709551615u);
  EXPECT_EQ(ParseDecimal<std::uint64_t>("18446744073709551616"), std::nullopt);
  // The limit comes from numeric_limits because 9223372036854775808 does not fit a signed 64-bit
  // literal, even with a minus in front.
  EXPECT_EQ(ParseDecimal<std::int64_t>("-9223372036854775808"), std::numeric_limits<std::int64_t>::min());
  EXPECT_EQ(ParseDecimal<std::int64_t>("9223372036854775808"), std::nullopt);
  EXPECT_EQ(ParseHexadecimal<std::uint64_t>("FFFFFFFFFFFFFFFF"), std::numeric_limits<std::uint64_t>::max());
}

// This asks about form, not value: 26 nines count as digits although they are too large for a
// 64-bit number. Empty text does not count.
TEST(StrictNumber, DigitRunsAreRecognisedWhateverTheirLength) {
  struct Case { std::string_view text; bool digits; };
  const Case cases[] = {{"", false}, {"0", true}, {"99999999999999999999999999", true},
                        {"+1", false}, {"1a", false}, {" 1", false}, {"\xd9\xa1", false}};
  for (const auto& c : cases) EXPECT_EQ(IsDecimalDigits(c.text), c.digits) << c.text;
}

// Nothing is skipped before the run, neither sign nor space, and no digit at the start gives an
// empty result.
TEST(StrictNumber, LeadingDigitsAreTheRunOfDigitsAtTheStart) {
  EXPECT_EQ(LeadingDigits(std::string_view("123 FETCH")), "123");
  EXPECT_EQ(LeadingDigits(std::string_view("+12")), "");
  EXPECT_EQ(LeadingDigits(std::u16string_view(u"2009 14:07")), u"2009");
  EXPECT_EQ(LeadingDigits(std::u16string_view(u"\uff11")), u"");  // a fullwidth one is no ASCII digit
}

// Colour texts and dialog fields arrive as UTF-16: the same digits count there.
TEST(StrictNumber, Utf16DigitsReadAsTheirBytesDo) {
  // The two flags tell whether the characters are digits of that base, hexValue whether the number
  // also fits. "123456789" has nine hexadecimal digits, 36 bits, so both flags are true and there
  // is still no value.
  struct Case { std::u16string_view text; bool decimal, hexadecimal; std::optional<std::uint32_t> hexValue; };
  const Case cases[] = {
      {u"12", true, true, 0x12},          {u"fF80a0", false, true, 0xFF80A0}, {u"", false, false, std::nullopt},
      {u"+1", false, false, std::nullopt}, {u"FFG", false, false, std::nullopt},
      {u"\uff11", false, false, std::nullopt},  // fullwidth one
      {u"123456789", true, true, std::nullopt},  // beyond 32 bits
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(bf::text::U8(c.text));
    EXPECT_EQ(IsDecimalDigits(c.text), c.decimal);
    EXPECT_EQ(IsHexadecimalDigits(c.text), c.hexadecimal);
    EXPECT_EQ(ParseHexadecimal<std::uint32_t>(c.text), c.hexValue);
  }
  EXPECT_TRUE(EqualsIgnoringAsciiCase(std::u16string_view(u"Caption_Font"), std::u16string_view(u"caption_font")));
  EXPECT_FALSE(EqualsIgnoringAsciiCase(std::u16string_view(u"\u00e9"), std::u16string_view(u"\u00c9")));
}

TEST(Utf, AsciiCaseFoldingLeavesOtherBytesAlone) {
  // The bracketed characters are the direct neighbours of A-Z and a-z in ASCII, so a range check
  // that is off by one at either end would change one of them.
  const std::string mixed = "Content-Type: TEXT/html; caf\xc3\xa9 \xc3\x89 [@`{]";
  EXPECT_EQ(AsciiUpper(mixed), "CONTENT-TYPE: TEXT/HTML; CAF\xc3\xa9 \xc3\x89 [@`{]");
  EXPECT_EQ(AsciiLower(mixed), "content-type: text/html; caf\xc3\xa9 \xc3\x89 [@`{]");

  struct Case { std::string_view a, b; bool equal; };
  // The last bytes of é and É, A9 and 89, also differ by 32, so folding by flipping that bit
  // without checking for a letter would make them equal.
  const Case cases[] = {
      {"", "", true},         {"NIL", "nil", true},   {"nIl", "NiL", true},  {"NIL", "NILS", false},
      {"[", "{", false},      {"@", "`", false},      {"^", "~", false},     // 32 apart, not letters
      {"\xc3\xa9", "\xc3\x89", false},  // é and É: only ASCII letters fold
      {"BODY[]<0>", "body[]<0>", true},
  };
  for (const auto& c : cases) EXPECT_EQ(EqualsIgnoringAsciiCase(c.a, c.b), c.equal) << c.a << " / " << c.b;
}

TEST(Utf, StartAndEndIgnoringAsciiCase) {
  struct Case { std::string_view text, part; bool starts, ends; };
  // A part longer than the text matches at neither end, as "png" with ".png" shows, and an empty
  // part matches at both.
  const Case cases[] = {
      {"+OK ready", "+ok", true, false},   {"picture.PNG", ".png", false, true}, {"png", ".png", false, false},
      {"", "", true, true},               {"-ERR", "-err", true, true},         {"\xc3\xa9t\xc3\xa9", "\xc3\x89", false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StartsWithIgnoringAsciiCase(c.text, c.part), c.starts) << c.text << " / " << c.part;
    EXPECT_EQ(EndsWithIgnoringAsciiCase(c.text, c.part), c.ends) << c.text << " / " << c.part;
  }
}
