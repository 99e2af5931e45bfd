#include "platform/mail/mailbox_name.h"

#include <gtest/gtest.h>

namespace bf::mail {
namespace {

struct NameCase {
  std::u16string_view name;
  std::string_view wire;
};

constexpr NameCase kNames[] = {
    {u"INBOX", "INBOX"},
    {u"Sent Items", "Sent Items"},
    {u"R&D", "R&-D"},
    {u"&&", "&-&-"},
    {u"Entwürfe", "Entw&APw-rfe"},
    {u"~peter/mail/\u53F0\u5317/\u65E5\u672C\u8A9E", "~peter/mail/&U,BTFw-/&ZeVnLIqe-"},
    {u"Gel\u00f6schte Elemente", "Gel&APY-schte Elemente"},
    {u"\U0001F4E7 Mail", "&2D3c5w- Mail"},
    {u"\u00e9\u00e8", "&AOkA6A-"},
    {u"", ""},
};

TEST(MailboxName, EncodesAndDecodesModifiedUtf7) {
  for (const NameCase& c : kNames) {
    SCOPED_TRACE(std::string(c.wire));
    EXPECT_EQ(EncodeMailboxName(c.name), c.wire);
    std::optional<std::u16string> decoded = DecodeMailboxName(c.wire);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(*decoded, c.name);
  }
}

TEST(MailboxName, RefusesWhatIsNotModifiedUtf7) {
  constexpr std::string_view kInvalid[] = {
      "Entw&APw",        // shift never closed
      "&AGE-",           // encodes "a", which must stand for itself
      "&APw/-",          // "/" is not in the modified alphabet
      "&APx-",           // padding bits not zero
      "&2D0-",           // lone high surrogate
      "Entw\xc3\xbcrfe",  // raw 8-bit
      "a\tb",            // control character
  };
  for (std::string_view wire : kInvalid) {
    SCOPED_TRACE(std::string(wire));
    EXPECT_FALSE(DecodeMailboxName(wire).has_value());
  }
}

}  // namespace
}  // namespace bf::mail
