/*
 * Pins the engine's lenient number reading with a table of texts and expected values run through
 * one loop, and its decimal output with a few single checks.
 */
#include "engine/accounts/number_text.h"

#include <gtest/gtest.h>

namespace ostrel::accounts {
namespace {

struct NumberCase {
  const char16_t* text;
  std::int32_t value;
};
// In " - 5" the space after the sign ends the number before any digit. The minimum is written as a
// subtraction because 2147483648 does not fit an int.
constexpr NumberCase kNumberCases[] = {
    {u"995", 995},          {u"995x", 995},         {u"abc", 0},           {u"", 0},
    {u"  42", 42},          {u"-7", -7},            {u"+7", 7},            {u"$1F", 31},
    {u"0x1f", 31},          {u"0X10", 16},          {u"-$10", -16},        {u" - 5", 0},
    {u"2147483647", 2147483647}, {u"2147483648", 214748364}, {u"-2147483648", -2147483647 - 1},
    {u"$FFFFFFFF", -1},     {u"0x", 0},             {u"12 34", 12},
};

TEST(ReadLenientInteger, ReadsTheValidLeadingPart) {
  for (const auto& c : kNumberCases) {
    // The pointer difference is the row's index, which identifies a failing case.
    SCOPED_TRACE(testing::Message() << "case " << (&c - kNumberCases));
    EXPECT_EQ(ReadLenientInteger(c.text), c.value);
  }
}

TEST(DecimalText, HasNoLeadingZeros) {
  EXPECT_EQ(DecimalText(0), u"0");
  EXPECT_EQ(DecimalText(-12), u"-12");
  EXPECT_EQ(DecimalText(1000), u"1000");
}

}  // namespace
}  // namespace ostrel::accounts
