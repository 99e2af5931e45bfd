// The Properties list of a canvas object over a real document: which keys, in which order, at
// which occurrence, and writing an edited value back there.
#include <gtest/gtest.h>

#include "designer/editing/object_properties.h"
#include "designer/model/theme_variables.h"
#include "tests/designer/model/item_fixture.h"

namespace kestrine::canvas {
namespace {

using document::ThemeVariables;

// The order of the rows is kept, so callers can check it along with the names.
QStringList KeysOf(const std::vector<PropertyRow>& rows) {
  QStringList keys;
  for (const PropertyRow& row : rows) keys << row.key;
  return keys;
}

TEST(ObjectProperties, ATextListsItsOwnModesKeysAtItsOccurrence) {
  ThemeVariables document;
  testing::AddText(document, "_small", {{"additional_textx", "5"}});
  testing::AddText(document, "_small", {{"additional_textx", "77"}, {"additional_text_font", "Mixed Case"}});
  testing::AddText(document, "_large");
  testing::AddPicture(document, "_small");
  document.AddVariable("caption_font_small", "x");

  // The second small text is asked for. The first one, the large text, the picture and the caption
  // key are there to be left out.
  const std::vector<PropertyRow> rows = ObjectProperties(document, {okText, 1, GadgetMode::Docked});
  const QStringList keys = KeysOf(rows);
  // 27 is the number of keys the fixture gives one small text. Listing both small texts would give
  // 54, and a key added to the fixture changes this number.
  EXPECT_EQ(keys.size(), 27) << keys.join(", ").toStdString();
  EXPECT_EQ(keys.first(), "additional_text_id_small");
  EXPECT_TRUE(keys.contains("additional_textx_small"));
  EXPECT_TRUE(keys.contains("additional_text_font_small"));
  for (const QString& key : keys) {
    EXPECT_TRUE(key.startsWith("additional_text")) << key.toStdString();
    EXPECT_TRUE(key.contains("small")) << key.toStdString();
  }
  // A key that is not listed gives "(missing)", which tells it apart from one listed with an empty
  // value.
  const auto valueOf = [&](const QString& key) {
    for (const PropertyRow& row : rows)
      if (row.key == key) return row.value;
    return QString("(missing)");
  };
  // 77 belongs to occurrence 1; a 5 here would mean the first text was read.
  EXPECT_EQ(valueOf("additional_textx_small"), "77");
  EXPECT_EQ(valueOf("additional_text_font_small"), "Mixed Case");
}

TEST(ObjectProperties, AMailboxRowListsItsStemAndWritesOccurrenceZero) {
  ThemeVariables document;
  document.AddVariable("caption_font_large", "a");
  document.AddVariable("unread_font_large", "b");
  document.AddVariable("unread_fontsize_large", "12");
  document.AddVariable("Unread_Align_Large", "left");
  document.AddVariable("unread_font_small", "c");
  testing::AddText(document, "_large");

  // The index 3 has no matching occurrence, since each row key exists once per mode; listing and
  // writing use that one.
  const MenuTarget row{okOtherUnread, 3, GadgetMode::Undocked};
  // The rows follow the order of the theme and show each key as the theme spells it, capitals
  // included.
  EXPECT_EQ(KeysOf(ObjectProperties(document, row)),
            QStringList({"unread_font_large", "unread_fontsize_large", "Unread_Align_Large"}));
  WriteProperty(document, row, "Unread_Align_Large", "Right");
  EXPECT_EQ(document.GetVariable("unread_align_large"), "right");
  // Editing changes existing keys and creates none, so a name the theme lacks leaves no trace.
  WriteProperty(document, row, "unread_offset_large", "4");  // not a key of the theme
  EXPECT_EQ(document.CountVariable("unread_offset_large"), 0);
}

TEST(ObjectProperties, AnItemsEditGoesToItsOwnOccurrence) {
  ThemeVariables document;
  for (int i = 0; i < 3; ++i) testing::AddPicture(document, "_small");
  // The neighbours must keep the fixture's "picture.png", which shows that the write did not fall
  // on occurrence 0.
  WriteProperty(document, {okPicture, 2, GadgetMode::Docked}, "additional_imageurl_small", "Sub/Pic.png");
  EXPECT_EQ(document.GetVariable("additional_imageurl_small", 2), "Sub/Pic.png");  // file names keep their case
  EXPECT_EQ(StoredValue(document, "additional_imageurl_small", 2), "Sub/Pic.png");
  EXPECT_EQ(document.GetVariable("additional_imageurl_small", 0), "picture.png");
  EXPECT_EQ(document.GetVariable("additional_imageurl_small", 1), "picture.png");
}

}  // namespace
}  // namespace kestrine::canvas
