/*
 * Checks the functions that turn theme text into tab-separated replies, without starting the
 * engine. The small helpers for escaping, finding a tag, listing names and joining lines come
 * first, then the readers for variables, sounds and general information. Most checks are tables of
 * input and expected bytes. The variables and sounds readers are also compared with a literal
 * reference reader on random, mostly broken text, so both must be changed together when the format
 * changes.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "engine/themes/theme_reader.h"
#include "engine/themes/theme_text.h"
#include "tests/themes/reference_reader.h"

namespace ostrel::themes {
namespace {

struct TextCase {
  const char* name;
  std::string_view input;
  std::string_view expected;
};

// Replacing only the first occurrence is part of the expected output, so the second ampersand of
// a&b&c must stay bare.
TEST(XmlEscape, ReplacesOnlyTheFirstOfEachCharacter) {
  constexpr TextCase kCases[] = {
      {"plain", "abc", "abc"},
      {"one of each", "&<>\"", "&amp;&lt;&gt;&quot;"},
      {"two ampersands", "a&b&c", "a&amp;b&c"},
      {"two openings", "a<b<c", "a&lt;b<c"},
      {"empty", "", ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(XmlEscape(c.input), c.expected);
  }
}

TEST(ReadTag, FindsFirstElementAndEscapesIt) {
  struct TagCase {
    const char* name;
    std::string_view tag, text, expected;
  };
  // A tag that is never closed gives everything from its opening tag onward: z<a>x loses the z,
  // but keeps <a>, which is then escaped. The tag may be given with or without brackets, and a
  // missing tag gives an empty text, the same as an empty element.
  constexpr TagCase kCases[] = {
      {"simple", "a", "<a>x</a>", "x"},
      {"first of two", "a", "<a>1</a><a>2</a>", "1"},
      {"missing", "b", "<a>x</a>", ""},
      {"never closed: rest with the opening tag", "a", "z<a>x", "&lt;a&gt;x"},
      {"given with bracket", "<a>", "<a>x</a>", "x"},
      {"case matters", "A", "<a>x</a>", ""},
      {"value with ampersand", "n", "<n>A & B</n>", "A &amp; B"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ReadTag(c.tag, c.text), c.expected);
  }
}

// Only opening tags that begin with the prefix count, and a repeated name is listed again each
// time.
TEST(ListTagNames, ListsEveryOccurrenceInOrder) {
  const auto names = ListTagNames("sound_", "<sound_b>1</sound_b><x/><sound_a></sound_a><sound_b>2</sound_b>");
  EXPECT_EQ(names, (std::vector<std::string>{"sound_b", "sound_a", "sound_b"}));
  EXPECT_TRUE(ListTagNames("sound_", "<general><name>x</name></general>").empty());
}

// CR and LF are removed one by one in whatever order they come, so \n\r and a single \r vanish as
// well.
TEST(JoinLines, DropsLineEndsKeepsTabs) { EXPECT_EQ(JoinLines("<a>\r\n\t<b>1</b>\n\r</a>\r"), "<a>\t<b>1</b></a>"); }

// A theme as the designer writes it: a declaration, one unrooted <general> container with
// groups, object elements and repeated keys, values stored unescaped.
constexpr std::string_view kDesignerTheme =
    "<?xml version=\"1.0\" encoding=\"windows-1252\"?>"
    "<general>"
    "\t<accounts>999</accounts>"
    "\t<bottomcolor>0a1a2a</bottomcolor>"
    "\t<name>Tom & Jerry & Co</name>"
    "\t<colors>"
    "\t\t<condition_key_small><</condition_key_small>"
    "\t\t<caption_text_small>a<b<c</caption_text_small>"
    "\t\t<caption_format_small>[%u%>0]</caption_format_small>"
    "\t</colors>"
    "\t<additional>"
    "\t\t<additional_image_id_small>0</additional_image_id_small>"
    "\t\t<additional_image_id_small>1</additional_image_id_small>"
    "\t</additional>"
    "\t<empty></empty>"
    "</general>";

// The containers general, colors and additional are not emitted, repeated keys stay separate, and
// an empty element keeps its name with an empty value. The element with value a<b<c is missing
// from the result, because its content holds more than one opening bracket.
TEST(ReadThemeVariables, EmitsLeafElementsInFileOrder) {
  EXPECT_EQ(ReadThemeVariablesFromText(kDesignerTheme),
            "accounts\t999\t"
            "bottomcolor\t0a1a2a\t"
            "name\tTom &amp; Jerry & Co\t"
            "condition_key_small\t&lt;\t"
            "caption_format_small\t[%u%&gt;0]\t"
            "additional_image_id_small\t0\t"
            "additional_image_id_small\t1\t"
            "empty\t\t");
}

TEST(ReadThemeVariables, ValueEndingInBracketDoesNotHideLaterElements) {
  // The value x> puts two closing brackets' worth of syntax side by side in ></a>; the reader must
  // still find the end of a and go on to b.
  EXPECT_EQ(ReadThemeVariablesFromText("<a>x></a><b>y</b>"), "a\tx&gt;\tb\ty\t");
  EXPECT_EQ(ReadThemeVariablesFromText("<a>x>>y</a><b>z</b>"), "a\tx&gt;>y\tb\tz\t");
}

TEST(ReadThemeVariables, EmptyAndBrokenTexts) {
  // In the last case the second bracket becomes part of the name, giving "<x", and the value
  // begins with the closing bracket of the tag.
  constexpr TextCase kCases[] = {
      {"empty", "", ""},
      {"no tags", "just text", ""},
      {"unclosed last element", "<a>1</a><b>2", "a\t1\tb\t&lt;b&gt;2\t"},
      {"closing tag without end: content holds two openings", "<a>1</a", ""},
      {"lone brackets", "<<<>>><", ""},
      {"tag starting with bracket", "<<x>1</x>", "<x\t&gt;1\t"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // Each case is checked against the reference and against fixed bytes, so an error shared by
    // both readers still shows.
    EXPECT_EQ(ReadThemeVariablesFromText(c.input), reference::ReadThemeVariables(std::string(c.input)));
    EXPECT_EQ(ReadThemeVariablesFromText(c.input), c.expected);
  }
}

// Random texts over the characters the reader reacts to: the indexed reader must give the very
// bytes of the literal one, broken input included.
TEST(ReadThemeVariables, MatchesLiteralReaderOnRandomTexts) {
  constexpr std::string_view kPieces[] = {"<", ">", "/", "a", "b", "<a>", "</a>", "<b>", "</b>", "x", "\t",
                                          "&", "\"", "<sound_a>", "</sound_a>", "<<a>", "</"};
  // The seed is fixed and the standard defines the generator's output, so every run tests the same
  // texts. Taking remainders keeps that true, since the standard's distributions may differ
  // between libraries.
  std::mt19937 random(20240611);
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    const int length = static_cast<int>(random() % 40);
    for (int i = 0; i < length; ++i) text += kPieces[random() % std::size(kPieces)];
    // The trace prints the generated text on failure, and the ASSERTs below stop at the first
    // mismatch, which leaves one input to study.
    SCOPED_TRACE(text);
    ASSERT_EQ(ReadThemeVariablesFromText(text), reference::ReadThemeVariables(text));
    ASSERT_EQ(ReadThemeSoundsFromText(text), reference::ReadThemeSounds(text));
  }
}

// Sounds without a value are dropped here, whereas the variables reader reports empty elements.
TEST(ReadThemeSounds, ListsSoundsWithValues) {
  EXPECT_EQ(ReadThemeSoundsFromText("<sound_newmail>ding.wav</sound_newmail><sound_error></sound_error>"),
            "sound_newmail\tding.wav\t");
  EXPECT_EQ(ReadThemeSoundsFromText("<sound_newmail></sound_newmail>"), "");
}

TEST(AccountsField, KeepsZeroToFourteenOnly) {
  struct AccountsCase {
    std::string_view value, expected;
  };
  // The whole text must be digits, so a sign, a trailing space or a fraction gives 999. The
  // twenty-digit number does not fit 64 bits and must also end as 999 rather than wrap into the
  // range.
  constexpr AccountsCase kCases[] = {{"3", "3"},     {"0", "0"},     {"14", "14"},  {"15", "999"}, {"abc", "999"},
                                     {"-1", "999"},  {"2.5", "999"}, {"", "999"},   {"+3", "999"}, {"3 ", "999"},
                                     {"99999999999999999999", "999"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.value));
    EXPECT_EQ(AccountsField(c.value), c.expected);
  }
}

// An empty text still gives all five fields, so a caller can split the reply by position.
TEST(ReadThemeInfo, FieldsInOrderAndAccountsRule) {
  EXPECT_EQ(ReadThemeInfoFromText("<name>N</name><creator>C</creator><description>D & E</description>"
                                  "<thumbnail>t.png</thumbnail><accounts>15</accounts>"),
            "N\tC\tD &amp; E\tt.png\t999");
  EXPECT_EQ(ReadThemeInfoFromText(""), "\t\t\t\t999");
}

}  // namespace
}  // namespace ostrel::themes
