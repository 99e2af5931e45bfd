#include <gtest/gtest.h>

#include "platform/os/paths.h"
#include "platform/text/codepage.h"
#include "platform/text/leading_integer.h"
#include "platform/text/utf.h"

using namespace bf::text;

TEST(Codepage, Windows1252BothWays) {
  const std::u16string text = u"caf\u00e9 \u20ac \u0160 \u2014 \u4e2d \U0001F600";
  const std::string bytes = ToCp1252(text);
  EXPECT_EQ(bytes, "caf\xe9 \x80 \x8a \x97 ? ?");  // the pair of surrogates is one character, one "?"
  EXPECT_EQ(FromCp1252("caf\xe9 \x80 \x8a \x97"), u"caf\u00e9 \u20ac \u0160 \u2014");
  // The five undefined bytes survive a round trip.
  EXPECT_EQ(ToCp1252(FromCp1252("\x81\x8d\x8f\x90\x9d")), "\x81\x8d\x8f\x90\x9d");
}

TEST(Codepage, ReplyBytesAreTheLowEightBits) {
  EXPECT_EQ(LowBytes(u"\u00e9"), "\xe9");
  EXPECT_EQ(LowBytes(u"\u20ac"), "\xac");
}

TEST(Utf, InvalidUtf8BecomesReplacementUnits) {
  EXPECT_EQ(U16("a\xff" "b"), u"a\ufffdb");
  EXPECT_EQ(U16("\xc0\xaf"), u"\ufffd\ufffd");          // overlong
  EXPECT_EQ(U16("\xed\xa0\x80"), u"\ufffd\ufffd\ufffd");  // a surrogate spelled in UTF-8
  EXPECT_EQ(U16("\xe2\x82"), u"\ufffd\ufffd");          // cut short
  EXPECT_EQ(U8(U16("h\xc3\xa9 \xf0\x9f\x98\x80")), "h\xc3\xa9 \xf0\x9f\x98\x80");
  EXPECT_EQ(U8(std::u16string(1, char16_t(0xD800))), "\xef\xbf\xbd");
}

TEST(Utf, CaseMappingIsPerUnitAndSimple) {
  EXPECT_EQ(ToUpper(u"ab_\u00e9\u00df\u03b1\u044f"), u"AB_\u00c9\u00df\u0391\u042f");
  EXPECT_EQ(ToLower(u"AB\u00c9"), u"ab\u00e9");
  EXPECT_EQ(Trim(std::u16string_view(u"  x y \t")), u"x y");
}

TEST(Paths, PlainFileNameKeepsNothingThatLeavesTheFolder) {
  struct Case { const char* in; const char* out; };
  const Case cases[] = {{"report.pdf", "report.pdf"}, {"../../evil.sh", "evil.sh"}, {"..", ""},
                        {"C:\\Users\\x\\a.txt", "a.txt"}, {"a\nb\x01.txt", "ab.txt"}, {" . ", ""},
                        {"/etc/passwd", "passwd"}, {"", ""}, {"...hidden", "hidden"}};
  for (const auto& c : cases) EXPECT_EQ(bf::os::PlainFileName(c.in), c.out) << c.in;
}

TEST(LeadingInteger, ReadsTheLeadingNumberUnderBothOverflowRules) {
  using bf::text::NumberOverflow;
  struct Case { const char16_t* text; std::int32_t stopping; std::int32_t clamping; };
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
