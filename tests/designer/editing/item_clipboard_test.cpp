// Items through the clipboard's two forms, over real documents: what a copy carries, what a paste
// adds (mode, ids, offsets, missing keys), and what is refused when a clipboard comes from
// elsewhere.
#include <gtest/gtest.h>

#include "designer/editing/item_clipboard.h"
#include "designer/model/theme_file_writer.h"
#include "designer/model/theme_variables.h"
#include "tests/designer/model/item_fixture.h"
#include "tests/designer/support/qt_printers.h"

namespace kestrine::canvas {
namespace {

using document::ThemeVariables;
using testing::AddPicture;
using testing::AddText;

// Docked items are stored under keys ending in "_small", undocked ones under "_large"; the same
// item keys exist once per mode.
const QString kSmall = "_small";
const QString kLarge = "_large";

// The two forms a copy puts on the clipboard, each read back as a paste reads it.
CopiedItems ThroughMime(const CopiedItems& items) { return ItemsFromMimeData(ItemsToMimeData(items)).value(); }
// The same mode serves writing and reading, because the text form carries the mode's suffix in its
// key names and the reader picks items by that suffix. A paste into the other mode therefore still
// reads with the mode copied from.
CopiedItems ThroughText(const CopiedItems& items, GadgetMode mode) {
  return ItemsFromText(ItemsToText(items, mode), mode).value();
}

TEST(ItemClipboard, APasteAddsTheItemsToTheModeShownRenumberedAndMovedIntoView) {
  ThemeVariables source;
  AddText(source, kSmall, {{"additional_text", "first"}});
  AddText(source, kSmall, {{"additional_text", "Second"}, {"additional_textx", "40"}, {"additional_texty", "7"}});
  AddPicture(source, kSmall, {{"additional_imageurl", "Pics/Star.png"}, {"additional_imagex", "3"}});
  // Text 1 is chosen rather than text 0, so a copy that ignored the index would bring "first"
  // instead of "Second".
  const std::vector<ObjectRef> chosen{{okText, 1}, {okPicture, 0}};
  const CopiedItems copied = CopyItems(source, GadgetMode::Docked, chosen, "/themes/From/theme.xml");
  ASSERT_EQ(copied.items.size(), 2u);
  EXPECT_EQ(copied.themeFile, "/themes/From/theme.xml");
  EXPECT_EQ(ThroughMime(copied).themeFile, "/themes/From/theme.xml");
  EXPECT_EQ(PictureFiles(copied), QStringList{"Pics/Star.png"});

  // Both forms must give the same paste, so each round starts with a fresh target and ends in the
  // same checks.
  for (const bool asText : {false, true}) {
    SCOPED_TRACE(asText ? "as text" : "in our format");
    ThemeVariables target;
    AddText(target, kLarge, {{"additional_text", "already there"}});
    AddText(target, kSmall);  // the other mode's items are not counted
    const CopiedItems pasted = asText ? ThroughText(copied, GadgetMode::Docked) : ThroughMime(copied);
    // The last argument is the shift added to both coordinates: x 40 becomes 60, y 7 becomes 27,
    // and the picture's x 3 becomes 23.
    const std::vector<ObjectRef> added = PasteItems(target, GadgetMode::Undocked, pasted, 20);
    // The returned references use the target's numbering. One large text is already there, so the
    // pasted text becomes 1; there is no large picture, so the pasted one becomes 0, even though a
    // small text exists too.
    EXPECT_EQ(added, (std::vector<ObjectRef>{{okText, 1}, {okPicture, 0}}));
    EXPECT_EQ(target.CountVariable("additional_text_id_large"), 2);
    EXPECT_EQ(target.GetVariable("additional_text_id_large", 1), "1");
    EXPECT_EQ(target.GetVariable("additional_text_large", 1), "Second");
    EXPECT_EQ(target.GetVariable("additional_textx_large", 1), "60");
    EXPECT_EQ(target.GetVariable("additional_texty_large", 1), "27");
    // This looks at the row itself instead of asking GetVariable, so the path is compared exactly
    // as the document holds it, capitals included.
    EXPECT_EQ(target.List()[static_cast<std::size_t>(target.RowOfKey("additional_imageurl_large"))].value, "Pics/Star.png");
    EXPECT_EQ(target.GetVariable("additional_imagex_large"), "23");
    // A paste into the large mode must leave the small one as it was: one text and no picture.
    EXPECT_EQ(target.CountVariable("additional_text_id_small"), 1);
    EXPECT_EQ(target.CountVariable("additional_image_id_small"), 0);
  }
}

// An anchored coordinate counts from the opposite edge, so moving the copy right or down on screen
// means subtracting the shift. With x 30, y 50 and a shift of 10, a plain picture goes to 40, 60
// and a "bottom+right" one to 20, 40. On a replicated picture the anchor has no effect, so "right"
// with "yes" moves as a plain one does, to 40, 60.
TEST(ItemClipboard, AnAnchoredCopyMovesTheWayItIsDrawn) {
  struct Case {
    const char* anchor;
    const char* replicate;
    const char* x;
    const char* y;
  };
  const Case cases[] = {
      {"", "", "40", "60"},          {"right", "", "20", "60"},      {"bottom", "", "40", "40"},
      {"bottom+right", "", "20", "40"}, {"right", "yes", "40", "60"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.anchor) + "/" + c.replicate);
    ThemeVariables document;
    AddPicture(document, kSmall,
               {{"additional_imagex", "30"}, {"additional_imagey", "50"}, {"additional_image_anchor", c.anchor},
                {"additional_image_replicate", c.replicate}});
    const std::vector<ObjectRef> one{{okPicture, 0}};
    // Copy and paste happen in one document, so the original stays at occurrence 0 and the checks
    // read the copy at 1. The empty last argument of CopyItems means no theme file is named.
    PasteItems(document, GadgetMode::Docked, CopyItems(document, GadgetMode::Docked, one, {}), 10);
    EXPECT_EQ(document.GetVariable("additional_imagex_small", 1), c.x);
    EXPECT_EQ(document.GetVariable("additional_imagey_small", 1), c.y);
  }
}

TEST(ItemClipboard, AnItemFromAnOlderThemeGetsTheKeysItLacks) {
  // The item has just a text and an x. Its id, y, alignment and the rest of the set have to be
  // filled in by the paste.
  const CopiedItems old = ItemsFromText("<additional_text_small>Hello</additional_text_small>\n"
                                        "<additional_textx_small>5</additional_textx_small>\n",
                                        GadgetMode::Docked)
                              .value();
  ThemeVariables document;
  // The first text has the full key set. If the paste added just the two keys it was given,
  // occurrence 1 of the other keys would be absent, and later items would read their values from
  // the wrong row.
  AddText(document, kSmall);
  PasteItems(document, GadgetMode::Docked, old, 10);
  EXPECT_EQ(document.GetVariable("additional_text_small", 1), "Hello");
  EXPECT_EQ(document.GetVariable("additional_textx_small", 1), "15");
  // A missing y counts as 0 before the shift, hence 10, while the given x goes from 5 to 15.
  EXPECT_EQ(document.GetVariable("additional_texty_small", 1), "10");
  EXPECT_EQ(document.GetVariable("additional_text_align_small", 1), "left");
  EXPECT_EQ(document.GetVariable("additional_text_id_small", 1), "1");
  // Every key of the set has one occurrence per item, so the next item placed stays in step.
  EXPECT_EQ(document.CountVariable("additional_text_onclick_small"), 2);
}

TEST(ItemClipboard, AWholeThemeFileAsTextGivesTheItemsOfTheModeShown) {
  ThemeVariables theme;
  theme.AddVariable("name", "Whole");
  AddText(theme, kSmall, {{"additional_text", "docked"}});
  AddPicture(theme, kSmall);
  AddText(theme, kLarge, {{"additional_text", "undocked"}});
  QStringList lines;
  for (const QString& line : document::ThemeFileLines(theme.List())) lines << line;
  // Windows line ends are used on purpose: a stray carriage return must not end up in a value or
  // stop a line from being recognised.
  const QString file = lines.join("\r\n");
  const CopiedItems undocked = ItemsFromText(file, GadgetMode::Undocked).value();
  ASSERT_EQ(undocked.items.size(), 1u);
  EXPECT_EQ(undocked.items[0].family, ItemFamily::Text);
  // The same text yields two items for the docked mode, a text and a picture, and one for the
  // undocked mode. The "name" line belongs to no item and is passed over without refusing the
  // rest.
  EXPECT_EQ(ItemsFromText(file, GadgetMode::Docked)->items.size(), 2u);
  EXPECT_TRUE(undocked.themeFile.isEmpty()) << "text names no theme to take pictures from";
}

TEST(ItemClipboard, WhatIsNoItemOfOursIsRefusedWithItsReason) {
  // One character over the limit, the shortest length that has to be refused.
  const std::string longValue(kMaxItemValueLength + 1, 'x');
  struct Case {
    const char* name;
    QByteArray mime;
  };
  // The strings are raw, so the \n in "a line break" reaches the JSON parser as an escape and
  // becomes a real line break in the value. "a key twice" differs in capitals alone, which shows
  // that key names are compared without regard to case.
  const Case cases[] = {
      {"no JSON", "additional_text"},
      {"another version", R"({"kestrine-items":2,"items":[]})"},
      {"no items", R"({"kestrine-items":1,"items":[]})"},
      {"an unknown kind", R"({"kestrine-items":1,"items":[{"family":"sound","keys":[["additional_text","x"]]}]})"},
      {"a key of another family", R"({"kestrine-items":1,"items":[{"family":"text","keys":[["name","x"]]}]})"},
      {"the other family's key", R"({"kestrine-items":1,"items":[{"family":"text","keys":[["additional_imageurl","x"]]}]})"},
      {"no key name", R"({"kestrine-items":1,"items":[{"family":"text","keys":[["additional_text<b>","x"]]}]})"},
      {"a line break", R"({"kestrine-items":1,"items":[{"family":"text","keys":[["additional_text","a\nb"]]}]})"},
      {"a key twice", R"({"kestrine-items":1,"items":[{"family":"text","keys":[["additional_text","a"],["Additional_Text","b"]]}]})"},
      {"a value too long", QByteArray(R"({"kestrine-items":1,"items":[{"family":"text","keys":[["additional_text",")") +
                                         QByteArray::fromStdString(longValue) + "\"]]}]}"},
      {"no keys", R"({"kestrine-items":1,"items":[{"family":"text","keys":[]}]})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bf::Result<CopiedItems> items = ItemsFromMimeData(c.mime);
    // The assertion must come before message(), which is asked for the reason of a refusal and so
    // needs a failed result.
    ASSERT_FALSE(items.ok());
    EXPECT_FALSE(items.message().empty());
  }
  // In the last text the key has neither "_small" nor "_large", so it belongs to no mode and
  // yields no item.
  for (const char* text : {"", "just some words", "<name>theme</name>\n<additional_text>no mode</additional_text>"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(ItemsFromText(text, GadgetMode::Docked).ok());
  }
}

TEST(ItemClipboard, DeletingSeveralItemsRemovesEachOnceWhateverTheOrder) {
  ThemeVariables document;
  for (const char* text : {"a", "b", "c", "d"}) AddText(document, kSmall, {{"additional_text", text}});
  AddPicture(document, kSmall);
  AddPicture(document, kLarge);
  // Text 1 is listed twice and the caption is not an item that can be deleted. Taking the list
  // literally would go wrong: removing 1 leaves a, c, d, then 3 no longer exists, and the second 1
  // removes c. The correct outcome is a and c.
  const std::vector<ObjectRef> chosen{{okText, 1}, {okPicture, 0}, {okText, 3}, {okText, 1}, {okCaption, 0}};
  DeleteItems(document, GadgetMode::Docked, chosen);
  EXPECT_EQ(document.CountVariable("additional_text_id_small"), 2);
  EXPECT_EQ(document.GetVariable("additional_text_small", 0), "a");
  EXPECT_EQ(document.GetVariable("additional_text_small", 1), "c");
  EXPECT_EQ(document.GetVariable("additional_text_id_small", 1), "1");
  EXPECT_EQ(document.CountVariable("additional_image_id_small"), 0);
  EXPECT_EQ(document.CountVariable("additional_image_id_large"), 1);
}

TEST(ItemClipboard, PicturesRenamedOnTheWayAreNamedByTheItemsThatUseThem) {
  ThemeVariables document;
  AddPicture(document, kSmall, {{"additional_imageurl", "star.png"}});
  AddPicture(document, kSmall, {{"additional_imageurl", "star.png"}});
  AddPicture(document, kSmall, {{"additional_imageurl", "moon.png"}});
  const std::vector<ObjectRef> all{{okPicture, 0}, {okPicture, 1}, {okPicture, 2}};
  CopiedItems items = CopyItems(document, GadgetMode::Docked, all, "/t/theme.xml");
  // A file used by two items is listed once, at the place of its first use.
  EXPECT_EQ(PictureFiles(items), (QStringList{"star.png", "moon.png"}));
  RenamePictureFile(items, "star.png", "star 2.png");
  // If the rename changed just the first user, the old name would still be listed and there would
  // be three entries instead of two.
  EXPECT_EQ(PictureFiles(items), (QStringList{"star 2.png", "moon.png"}));
}

}  // namespace
}  // namespace kestrine::canvas
