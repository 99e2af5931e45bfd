/*
 * Checks three layers: a cipher on UTF-16 units with the scrambled text form built on it, lists
 * cut at a fixed separator, and typed values kept in the user registry. Texts go in through the
 * engine's write calls and come back both through its reads and raw from the registry, so the
 * stored units are checked as well as the decoded result. The byte, ASCII and piecewise forms are
 * held against the whole-text ones. The store tests share one store for the whole run, so each
 * works under key or account names of its own.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/store/engine_store.h"
#include "engine/store/installation.h"
#include "engine/store/scramble.h"
#include "platform/store/registry.h"
#include "platform/text/utf.h"
#include "tests/support/store_answers.h"

using namespace ostrel::store;
using bf::testing::Found;
using bf::testing::Succeeded;

namespace {

// The engine's store lives in a private config folder for this test program.
class EngineStoreEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    // An array and not a pointer to the literal, because mkdtemp writes the chosen name over the
    // X's in place.
    char pattern[] = "/tmp/bf-engine-store-XXXXXX";
    m_folder = ::mkdtemp(pattern);
    ::setenv("XDG_CONFIG_HOME", m_folder.c_str(), 1);
  }
  void TearDown() override { std::system(("rm -rf '" + m_folder + "'").c_str()); }
  std::string m_folder;
};

// Registered while statics are initialised, so that SetUp has pointed XDG_CONFIG_HOME at the
// private folder before the first test body touches the store. GoogleTest owns the object and
// deletes it.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new EngineStoreEnvironment);

}  // namespace

TEST(ComplementCipher, MapsEachUnitAndIsItsOwnInverse) {
  EXPECT_EQ(ComplementCipher(u"", 1234), u"");
  // A unit c becomes key - c - 1 modulo 65536. Here the key's low half is 0xC0A7 and 'a' is 0x61,
  // which gives 0xC045; applying the same step again gives 0x61 back.
  EXPECT_EQ(ComplementCipher(u"a", 0x3D96C0A7), std::u16string(1, char16_t(0xC0A7 - 0x61 - 1)));
  // The last unit, 0xFFFF, makes the subtraction wrap: 77777 has the low half 12241, and 12241 -
  // 65535 - 1 is 12241 again modulo 65536.
  const std::u16string text = u"p\u00e4ss\u20ac\uffff";
  EXPECT_EQ(ComplementCipher(ComplementCipher(text, 77777), 77777), text);
  // Only the low 16 bits act.
  EXPECT_EQ(ComplementCipher(text, 0x10005), ComplementCipher(text, 5));
}

// The header is "ENC" and four decimal digits, both under the installation's key. The digits name
// the value key that the text after them is under, so a reader needs nothing but the
// installation's key to start.
TEST(Scramble, RoundTripsWithAHeaderOfSevenUnits) {
  for (const std::u16string& text : {std::u16string(), std::u16string(u"secret"), std::u16string(u"\u00e9\u20ac")}) {
    const std::u16string stored = ScrambleValue(text);
    EXPECT_EQ(stored.size(), text.size() + 7);
    EXPECT_EQ(ComplementCipher(stored.substr(0, 3), Installation().engineKey), u"ENC");
    const std::u16string digits = ComplementCipher(stored.substr(3, 4), Installation().engineKey);
    const int key = std::stoi(std::string(digits.begin(), digits.end()));
    // The bounds keep the key at exactly four digits, which the fixed header length relies on.
    EXPECT_GE(key, 3000);
    EXPECT_LE(key, 7999);
    EXPECT_EQ(UnscrambleValue(stored), text);
  }
}

TEST(Scramble, PlainTextPassesThroughAndBadDigitsMeanKeyZero) {
  EXPECT_EQ(UnscrambleValue(u"plain value"), u"plain value");
  EXPECT_EQ(UnscrambleValue(u""), u"");
  // The marker is right but "ab12" is no number, so the text must be read with key 0. Under that
  // key each unit is simply inverted: 'x', 0x78, is stored as 0xFF87.
  const std::u16string header = ComplementCipher(u"ENCab12", Installation().engineKey);
  EXPECT_EQ(UnscrambleValue(header + ComplementCipher(u"xyz", 0)), u"xyz");
}

// The stored form made and read in one pass over its bytes agrees with the text forms, for
// scrambled texts and for plain ones that other writers left.
TEST(Scramble, StoredBytesAgreeWithTheTextForms) {
  // Lays units out as the registry holds them, low byte first: 'a' becomes the bytes 61 00.
  auto bytesOf = [](std::u16string_view units) {
    std::string bytes;
    for (const char16_t unit : units) bytes += {static_cast<char>(unit & 0xFF), static_cast<char>(unit >> 8)};
    return bytes;
  };
  const std::u16string texts[] = {u"", u"a", u"1\tbf%%_:\t2", std::u16string(1, u'\xD800') + u"\xFFFF\x0001"};
  for (const auto& text : texts) {
    const std::string stored = ScrambledBytes(text);
    ASSERT_EQ(stored.size(), 2 * (7 + text.size()));
    EXPECT_EQ(UnscrambleBytes(stored), text);
    EXPECT_TRUE(AreScrambledBytesOf(stored, text));
    EXPECT_FALSE(AreScrambledBytesOf(stored, text + u"x"));
    // This holds for the empty text too: its plain form has no bytes, while its scrambled form
    // still has the 14 of the header.
    EXPECT_FALSE(AreScrambledBytesOf(bytesOf(text), text));  // plain, not scrambled
    const std::u16string scrambled = ScrambleValue(text);
    EXPECT_EQ(UnscrambleBytes(bytesOf(scrambled)), text);
    EXPECT_TRUE(AreScrambledBytesOf(bytesOf(scrambled), text));
    EXPECT_EQ(UnscrambleBytes(bytesOf(u"plain " + text)), u"plain " + text);
  }
  if (!texts[2].empty()) {
    // Both texts have the same length and differ in the last unit alone, so the sizes cannot give
    // the answer away.
    EXPECT_FALSE(AreScrambledBytesOf(ScrambledBytes(u"1\tbf%%_:\t3"), texts[2]));
  }
}

// JoinList closes each item with the separator, and SplitList adds one more before it cuts. A
// joined list therefore yields an extra empty item, a text without separators yields itself, and
// the empty text yields no items at all.
TEST(Lists, SplitGivesTheItemsPlusOneFinalEmptyItem) {
  using Items = std::vector<std::u16string>;
  EXPECT_EQ(JoinList({}), u"");
  EXPECT_EQ(SplitList(u""), Items{});
  EXPECT_EQ(SplitList(ListSeparator), (Items{u"", u""}));
  EXPECT_EQ(SplitList(JoinList({u"a", u"b"})), (Items{u"a", u"b", u""}));
  EXPECT_EQ(SplitList(u"just one"), Items{u"just one"});
  EXPECT_EQ(JoinList({u"a"}), std::u16string(u"a") + std::u16string(ListSeparator));
  // The separator appended before cutting completes one the text left unfinished.
  EXPECT_EQ(SplitList(u"x\tbf%%_:"), Items{u"x"});
  // The second item ends in a shorter stump, "\tbf%%". The appended separator starts with a tab
  // where "_" would have to follow, so the stump is not completed and stays part of the item.
  EXPECT_EQ(SplitList(u"x\tbf%%_:\ty\tbf%%"), (Items{u"x", u"y\tbf%%"}));
}

// Reading a value as another kind converts nothing: the text "42" is no integer, and the answer is
// the same fallback a missing value gets.
TEST(EngineStore, KindsGiveTheirFallbacks) {
  WriteString(u"AsText", u"42", u"Kinds");
  WriteInteger(u"AsNumber", 42, u"Kinds");
  EXPECT_EQ(ReadInteger(u"AsText", u"Kinds"), 0);
  EXPECT_EQ(ReadString(u"AsNumber", u"Kinds"), u"");
  EXPECT_EQ(ReadFloat(u"AsNumber", u"Kinds"), 0.0);
  WriteFloat(u"When", 45000.25, u"Kinds");
  // 45000.25 has an exact binary form, so plain equality is enough.
  EXPECT_EQ(ReadFloat(u"When", u"Kinds"), 45000.25);
  EXPECT_EQ(ReadString(u"Never", u"Kinds"), u"");
}

TEST(EngineStore, StringsAreStoredScrambledAndEmptyTextKeepsItsHeader) {
  WriteString(u"Password", u"hunter2", u"ServerList", u"acc");
  WriteString(u"Empty", u"", u"ServerList", u"acc");
  auto& registry = bf::store::Registry::User();
  const bf::store::KeyPath path{u"Software", u"Brindlefold", u"Ostrel", u"ServerList", u"acc"};
  // Read past the engine, straight from the registry, since ReadString would hide whether the text
  // was scrambled.
  const auto stored = Found(registry.GetValue(path, u"Password", false))->AsString();
  EXPECT_EQ(stored->find(u"hunter2"), std::u16string::npos);
  // Seven units are the header alone. A stored empty text thus differs from a missing value in the
  // registry, although ReadString answers both with an empty text.
  EXPECT_EQ(Found(registry.GetValue(path, u"Empty", false))->AsString()->size(), 7u);
  EXPECT_EQ(ReadString(u"Password", u"ServerList", u"acc"), u"hunter2");
  EXPECT_EQ(ReadString(u"Empty", u"ServerList", u"acc"), u"");
  // A plain string written by another program reads back unchanged.
  ASSERT_TRUE(Succeeded(registry.SetValue(path, u"Foreign", bf::store::Value::String(u"plain"))));
  EXPECT_EQ(ReadString(u"Foreign", u"ServerList", u"acc"), u"plain");
}

// Two account names are needed: the read creates the key it looks in, so after it the same name
// could no longer show that ValueExists creates none.
TEST(EngineStore, ReadingAMissingAccountLeavesAnEmptyKeyButValueExistsDoesNot) {
  EXPECT_FALSE(ValueExists(u"Address", u"ServerList", u"ghost1"));
  EXPECT_FALSE(
      bf::testing::Present(bf::store::Registry::User().KeyExists({u"Software", u"Brindlefold", u"Ostrel", u"ServerList", u"ghost1"})));
  EXPECT_EQ(ReadString(u"Address", u"ServerList", u"ghost2"), u"");
  const auto names = ListSubKeys(u"ServerList");
  // Searched for and not compared as a whole list, because other tests keep their accounts under
  // ServerList as well.
  EXPECT_NE(std::find(names.begin(), names.end(), u"ghost2"), names.end());
  EXPECT_EQ(std::find(names.begin(), names.end(), u"ghost1"), names.end());
}

TEST(EngineStore, DeleteAndMoveKeys) {
  WriteInteger(u"Identifier", 3, u"Moves", u"from");
  EXPECT_FALSE(DeleteKey(u"Moves", u"missing"));
  // Moving a key that does not exist counts as success, and the next line shows that it makes no
  // "free" key. Only a target already taken, as "other" is below, makes the move fail.
  EXPECT_TRUE(MoveKey(u"missing", u"free", u"Moves"));
  EXPECT_EQ(ListSubKeys(u"Moves"), std::vector<std::u16string>{u"from"});
  EXPECT_TRUE(MoveKey(u"from", u"to", u"Moves"));
  EXPECT_EQ(ReadInteger(u"Identifier", u"Moves", u"to"), 3);
  WriteInteger(u"x", 1, u"Moves", u"other");
  EXPECT_FALSE(MoveKey(u"to", u"other", u"Moves"));
  EXPECT_TRUE(DeleteKey(u"Moves"));
  EXPECT_TRUE(ListSubKeys(u"Moves").empty());
}

// ASCII texts made into their stored form and compared with stored bytes piece by piece, cut
// anywhere, agree with the whole-value forms, whichever value key the stored bytes use.
TEST(Scramble, AsciiPiecesAgreeWithTheWholeStoredForm) {
  const std::string texts[] = {"", "a", "1\tbf%%_:\t2\tbf%%_:\t", "12 0000000a5f3b2c1d\tbf%%_:\t"};
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    const std::u16string wide(text.begin(), text.end());
    const ScrambledAscii form(text);
    std::string whole(form.Size(), '\0');
    form.Fill(0, whole);
    EXPECT_EQ(whole.size(), ScrambledBytes(wide).size());
    EXPECT_EQ(UnscrambleBytes(whole), wide);
    EXPECT_TRUE(AreScrambledBytesOf(whole, wide));
    // Offsets and lengths count bytes, so odd ones cut a unit in half, and an empty piece at the
    // very end is allowed. The longest text has 27 characters and 68 stored bytes, which makes
    // 2,415 pieces.
    for (std::size_t offset = 0; offset <= whole.size(); ++offset) {
      for (std::size_t length = 0; offset + length <= whole.size(); ++length) {
        std::string piece(length, '\0');
        form.Fill(offset, piece);
        ASSERT_EQ(piece, whole.substr(offset, length)) << offset << "+" << length;
      }
    }

    // Compared in two pieces cut at every byte: stored under another key, stored for another
    // text, or stored plain.
    const std::string other = ScrambledBytes(wide);
    const std::string differing = ScrambledBytes(wide + u"x");
    std::string plain;
    // The text as unscrambled UTF-16, low byte first, as another program would have stored it.
    for (const char c : text) plain += {c, '\0'};
    struct Stored {
      const std::string* bytes;
      bool same;
    };
    for (const Stored stored : {Stored{&whole, true}, Stored{&other, true}, Stored{&differing, false}, Stored{&plain, false}}) {
      for (std::size_t cut = 0; cut <= stored.bytes->size(); ++cut) {
        // A comparison carries its place from one Take to the next, so each cut needs a fresh one.
        // Once Expect or Take answers false no more bytes are handed over, and Same must still
        // give the right verdict.
        ScrambledAsciiComparison comparison(text);
        if (comparison.Expect(stored.bytes->size()) && comparison.Take(std::string_view(*stored.bytes).substr(0, cut)))
          comparison.Take(std::string_view(*stored.bytes).substr(cut));
        EXPECT_EQ(comparison.Same(), stored.same) << cut;
      }
    }
  }
  // One unit off in the middle, under the same key.
  const std::string text = "1\tbf%%_:\t2\tbf%%_:\t";
  const ScrambledAscii form(text);
  std::string stored(form.Size(), '\0');
  form.Fill(0, stored);
  // Byte 20 is the low byte of unit 10, which is text unit 3 after the seven of the header: the
  // 'f' of the first separator. Flipping its lowest bit makes it decode as a neighbouring letter
  // while the size stays right, so only the content can tell.
  stored[20] ^= 1;
  ScrambledAsciiComparison comparison(text);
  EXPECT_TRUE(comparison.Expect(stored.size()));
  comparison.Take(stored);
  EXPECT_FALSE(comparison.Same());
}

// A long ASCII text written and compared in the store: read back as the text, recognised as
// unchanged whichever way it was written, and not written again when unchanged.
TEST(EngineStore, AsciiStringsAreStoredAsTheirText) {
  std::string text;
  // Comes to 508,890 characters, about a megabyte once stored, so the value is far longer than one
  // registry piece.
  for (int i = 0; i < 40000; ++i) text += std::to_string(i) + "\tbf%%_:\t";
  const std::u16string wide(text.begin(), text.end());
  WriteAsciiString(u"FullUidList", text, u"ServerList", u"ascii");
  EXPECT_EQ(ReadString(u"FullUidList", u"ServerList", u"ascii"), wide);
  EXPECT_TRUE(StringIs(u"FullUidList", text, u"ServerList", u"ascii"));
  EXPECT_FALSE(StringIs(u"FullUidList", text + "1", u"ServerList", u"ascii"));
  EXPECT_FALSE(StringIs(u"FullUidList", text.substr(1), u"ServerList", u"ascii"));
  // A missing value is not the empty text here, unlike in ReadString, which gives the same result
  // for both.
  EXPECT_FALSE(StringIs(u"Missing", "", u"ServerList", u"ascii"));

  auto& registry = bf::store::Registry::User();
  const bf::store::KeyPath path{u"Software", u"Brindlefold", u"Ostrel", u"ServerList", u"ascii"};
  const auto before = Found(registry.GetValue(path, u"FullUidList", false));
  WriteAsciiString(u"FullUidList", text, u"ServerList", u"ascii");
  // Compares raw bytes because the text could not show a rewrite: the same text under another
  // value key reads alike but is stored differently.
  EXPECT_EQ(Found(registry.GetValue(path, u"FullUidList", false))->data, before->data);

  WriteString(u"Wide", wide, u"ServerList", u"ascii");
  EXPECT_TRUE(StringIs(u"Wide", text, u"ServerList", u"ascii"));
  const auto wideBefore = Found(registry.GetValue(path, u"Wide", false));
  // The value was scrambled by WriteString. To leave it alone, the comparison must take the value
  // key from the stored header and not from a form of its own.
  WriteAsciiString(u"Wide", text, u"ServerList", u"ascii");
  EXPECT_EQ(Found(registry.GetValue(path, u"Wide", false))->data, wideBefore->data);

  // A much shorter text takes the long one's place, and nothing of the old tail may show.
  WriteAsciiString(u"FullUidList", "7\tbf%%_:\t", u"ServerList", u"ascii");
  EXPECT_EQ(ReadString(u"FullUidList", u"ServerList", u"ascii"), u"7\tbf%%_:\t");
}

// A long value read piece by piece reads as ReadString reads it, whoever wrote it and whatever
// it holds (lone surrogates and pairs cut between pieces included).
TEST(EngineStore, LongStringsReadInPiecesAsWholeReadsDo) {
  // Four units first put a surrogate pair across the first cut (the stored form's header is seven
  // units, a piece holds 32,768); a lone surrogate, as scrambled text may hold, comes later.
  std::u16string longText = u"abcd";
  // Each round adds five units: one accented letter, two for the emoji, a space and a letter. Text
  // unit 32,760 is 4 + 6,551 * 5 + 1, the first half of an emoji, and with the header before it
  // that is the last unit of the first piece.
  for (int i = 0; i < 30000; ++i) longText += u"\u00e9\U0001F600 " + std::u16string(1, static_cast<char16_t>(u'a' + i % 26));
  longText += std::u16string(1, u'\xDC00') + u"x";
  ASSERT_EQ(longText[bf::store::Registry::kValuePieceBytes / 2 - 7 - 1], u'\xD83D');
  auto& registry = bf::store::Registry::User();
  const bf::store::KeyPath path{u"Software", u"Brindlefold", u"Ostrel", u"ServerList", u"long"};
  WriteString(u"Wide", longText, u"ServerList", u"long");
  WriteString(u"Empty", u"", u"ServerList", u"long");
  WriteAsciiString(u"Ascii", "1\tbf%%_:\t2\tbf%%_:\t", u"ServerList", u"long");
  ASSERT_TRUE(Succeeded(registry.SetValue(path, u"Plain", bf::store::Value::String(longText))));
  ASSERT_TRUE(Succeeded(registry.SetValue(path, u"Odd", bf::store::Value::Binary("abc"))));
  // Replaces the binary value just written with a string of an odd byte count, so that its last
  // unit is only half there.
  ASSERT_TRUE(Succeeded(registry.SetValue(path, u"Odd", bf::store::ValueKind::String, std::string(70001, 'x'))));
  WriteInteger(u"Number", 7, u"ServerList", u"long");
  for (const char16_t* name : {u"Wide", u"Empty", u"Ascii", u"Plain", u"Odd", u"Number", u"Missing"}) {
    SCOPED_TRACE(bf::text::U8(name));
    EXPECT_EQ(ReadLongStringAsUtf8(name, u"ServerList", u"long"), bf::text::U8(ReadString(name, u"ServerList", u"long")));
  }
  // The loop above only shows that the two readers agree; this ties them to the text that was
  // written.
  EXPECT_EQ(ReadLongStringAsUtf8(u"Wide", u"ServerList", u"long"), bf::text::U8(longText));
}

// A list held as UTF-8 is cut where its UTF-16 form is, whatever characters its items hold.
TEST(Lists, Utf8ViewsCutWhereTheWideViewsCut) {
  const std::u16string texts[] = {u"", std::u16string(ListSeparator), JoinList({u"1 a\u00e9", u"2 \U0001F600", u""}),
                                  u"x\tbf%%_:", u"x\tbf%%_:\ty\tbf%%", u"just one"};
  for (const std::u16string& text : texts) {
    SCOPED_TRACE(bf::text::U8(text));
    const std::string utf8 = bf::text::U8(text);
    std::vector<std::string> expected;
    for (const auto item : SplitListViews(text)) expected.push_back(bf::text::U8(item));
    // The views point into utf8, which has to outlive them. Cutting by bytes is sound because the
    // separator is ASCII, and no byte of a longer UTF-8 sequence is an ASCII one.
    const std::vector<std::string_view> views = SplitListViews(std::string_view(utf8));
    EXPECT_EQ(std::vector<std::string>(views.begin(), views.end()), expected);
  }
}
