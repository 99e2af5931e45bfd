/*
 * Checks how ThemeVariables keeps a theme's key/value pairs twice, in a list (List, GetVariable,
 * SetVariable) and in rows (RowPairs, GetVariableRow, SetVariableRow), and when the two must
 * agree. The tests load a fresh document with Fill, change it and compare its whole content
 * through Both. A key may occur several times, and an occurrence number counted from 0 picks one
 * of them. SetVariable and SetVariableRow change one side each, so Both fits only where the sides
 * are expected to agree again.
 */
#include <gtest/gtest.h>

#include "designer/document/theme_variables.h"
#include "designer/document/variable_rows.h"

namespace kestrine::document {
namespace {

using Pairs = std::vector<TThemeVariable>;

// Appends without the duplicate check of AddVariable, so a test can load repeated keys such as two
// "flyouttable_a" in a chosen order. Both sides receive the pairs.
void Fill(ThemeVariables& document, const Pairs& pairs) {
  for (const auto& pair : pairs) document.AppendVariable(pair.key, pair.value);
}

// The comparison is an EXPECT, so the list is still returned and the caller's own check runs even
// when the sides differ.
Pairs Both(ThemeVariables& document) {
  EXPECT_EQ(document.List(), document.RowPairs()) << "list and rows out of step";
  return document.List();
}

TEST(GetVariable, ReadingRules) {
  ThemeVariables document;
  Fill(document, {{"caption_font_small", "Segoe UI"}, {"name", "My Theme"}, {"topcolor", ""}});
  struct Case { const char* key; int n; const char* expected; };
  const Case cases[] = {
      {"Caption_Font_Small", 0, "segoe ui"},  // key folded, value lower-cased
      {"name", 0, "My Theme"},                // case-kept key
      {"flyout_color", 0, "FFFFFF"},          // missing colour occurrence
      {"topcolor", 0, ""},                    // present but empty colour
      {"topcolor", 1, "FFFFFF"},
      {"caption_font_small", 1, ""},
      {"absent", 0, ""},
  };
  // Both readers must agree on the fallbacks too: "topcolor" occurrence 0 exists and is empty, so
  // it stays empty, while occurrence 1 does not exist and reads as FFFFFF.
  for (const Case& c : cases) {
    EXPECT_EQ(document.GetVariable(c.key, c.n), QString(c.expected)) << c.key << " " << c.n;
    EXPECT_EQ(document.GetVariableRow(c.key, c.n), QString(c.expected)) << c.key << " " << c.n;
  }
}

TEST(IsCaseKeptKey, WholeKeysAndParts) {
  for (const char* key : {"Name", "creator", "description", "flyout_message_download_info", "caption_text_small",
                          "additional_text_large", "status_text_error", "mailbox_condition_key_x",
                          "flyouttable_spanning_contentvalue"})
    EXPECT_TRUE(ThemeVariables::IsCaseKeptKey(key)) << key;
  // "names" fails although it begins with "name", so that key is matched as a whole.
  // "caption_font_small" fails where "caption_text_small" passes: the text part decides.
  for (const char* key : {"names", "caption_font_small", "thumbnail", "sound_error"})
    EXPECT_FALSE(ThemeVariables::IsCaseKeptKey(key)) << key;
}

TEST(AddVariable, RefusesSecondUniqueKeyButNotFamilies) {
  ThemeVariables document;
  EXPECT_TRUE(document.AddVariable("name", "A"));
  // Uniqueness ignores case, so "NAME" collides with "name". The third argument on the next call
  // lifts the check.
  EXPECT_FALSE(document.AddVariable("NAME", "B"));
  EXPECT_TRUE(document.AddVariable("NAME", "B", true));
  EXPECT_TRUE(document.AddVariable("additional_image_id_small", "0"));
  EXPECT_TRUE(document.AddVariable("additional_image_id_small", "1"));
  EXPECT_TRUE(document.AddVariable("manualmailbox_x", "1"));
  EXPECT_TRUE(document.AddVariable("manualmailbox_x", "2"));
  EXPECT_EQ(document.CountVariable("Name"), 2);
  // Two names, two picture ids and two manualmailbox_x make six; the refused call must have left
  // nothing on either side.
  EXPECT_EQ(Both(document).size(), 6u);
}

TEST(SetVariable, CreateFillsGapsOnBothSides) {
  ThemeVariables document;
  Fill(document, {{"manualmailbox_positionx_caption", "10"}});
  // With create on, asking for occurrence 2 when only occurrence 0 exists appends two pairs: an
  // empty occurrence 1 and then "40". Without the filler the new value would count as occurrence
  // 1.
  document.SetVariable("manualmailbox_positionx_caption", "40", true, 2);
  EXPECT_EQ(document.GetVariable("manualmailbox_positionx_caption", 2), "40");
  EXPECT_EQ(document.GetVariable("manualmailbox_positionx_caption", 1), "");
  EXPECT_EQ(Both(document).size(), 3u);
}

TEST(SetVariable, TouchesOneSideOnly) {
  ThemeVariables document;
  Fill(document, {{"style", "automatic"}});
  document.SetVariable("style", "manual");
  EXPECT_EQ(document.GetVariable("style"), "manual");
  EXPECT_EQ(document.GetVariableRow("style"), "automatic");
  document.SetVariableRow("style", "manual");
  EXPECT_EQ(document.GetVariableRow("style"), "manual");
  document.SetVariable("missing", "x");  // no create: nothing changes
  EXPECT_EQ(Both(document).size(), 1u);
}

// Builds one name and three pairs per object, two small and one large, so count 3 gives 10 pairs.
// Ids equal the object's number, which lets a test see renumbering.
Pairs PictureObjects(int count) {
  Pairs pairs{{"name", "T"}};
  for (int i = 0; i < count; ++i) {
    pairs.push_back({"additional_image_id_small", QString::number(i)});
    pairs.push_back({"additional_imageurl_small", QString("p%1.png").arg(i)});
    pairs.push_back({"additional_image_id_large", QString::number(i)});
  }
  return pairs;
}

TEST(DeleteVariable, RemovesOneObjectInBothModesAndRenumbers) {
  ThemeVariables document;
  Fill(document, PictureObjects(3));
  // The 1 is the object's number, not a row: its small and large keys go together. Object 2 then
  // takes id 1 but keeps p2.png, leaving 7 of the 10 pairs.
  document.DeleteVariable("additional_image", 1);
  const Pairs expected{{"name", "T"},
                       {"additional_image_id_small", "0"}, {"additional_imageurl_small", "p0.png"},
                       {"additional_image_id_large", "0"},
                       {"additional_image_id_small", "1"}, {"additional_imageurl_small", "p2.png"},
                       {"additional_image_id_large", "1"}};
  EXPECT_EQ(Both(document), expected);
}

TEST(DeleteVariable, AllOccurrencesOfAFamily) {
  ThemeVariables document;
  Fill(document, {{"flyouttable_a", "1"}, {"name", "T"}, {"FlyoutTable_b", "2"}, {"flyouttable_a", "3"}});
  // Occurrence -1 removes whatever starts with the given prefix, here three pairs including the
  // mixed-case one.
  document.DeleteVariable("flyouttable_", -1);
  EXPECT_EQ(Both(document), (Pairs{{"name", "T"}}));
}

// Out of order on purpose: urls stand before their ids, and the ids 7 and 9 do not count from 0,
// so sorting has to regroup and renumber.
const Pairs kWorkedExample{{"style", "automatic"},
                           {"name", "Blue"},
                           {"caption_text_small", "%c%"},
                           {"accounts", "3"},
                           {"additional_imageurl_small", "a.png"},
                           {"additional_image_id_small", "7"},
                           {"additional_imageurl_small", "b.png"},
                           {"additional_image_id_small", "9"},
                           {"flyout_width", "400"},
                           {"flyout_color", "ffffff"}};

TEST(SortVariables, WorkedExampleAndIdempotence) {
  ThemeVariables document;
  Fill(document, kWorkedExample);
  std::vector<int> steps;
  document.SortVariables([&](int step) { steps.push_back(step); });
  const Pairs expected{{"accounts", "3"},
                       {"name", "Blue"},
                       {"style", "automatic"},
                       {"caption_text_small", "%c%"},
                       {"flyout_color", "ffffff"},
                       {"flyout_width", "400"},
                       {"additional_image_id_small", "0"},
                       {"additional_imageurl_small", "a.png"},
                       {"additional_image_id_small", "1"},
                       {"additional_imageurl_small", "b.png"}};
  EXPECT_EQ(Both(document), expected);
  EXPECT_EQ(steps, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  // Sorting a sorted document must change nothing, and it has to work without a progress callback.
  document.SortVariables();
  EXPECT_EQ(Both(document), expected);
}

TEST(SortVariables, TextObjectsBeforePicturesDockedBeforeUndocked) {
  ThemeVariables document;
  Fill(document, {{"additional_imageurl_large", "u.png"}, {"additional_image_id_large", "0"},
                  {"additional_image_id_small", "0"}, {"additional_imageurl_small", "d.png"},
                  {"additional_text_text_large", "Hi"}, {"additional_text_id_large", "0"},
                  {"Style", "MANUAL"}, {"style", "auto"}});
  // Eight pairs go in and seven come out: "Style" and "style" are one key, so the first one
  // survives with its spelling, its value lower-cased to "manual".
  document.SortVariables();
  const Pairs expected{{"Style", "manual"},
                       {"additional_text_id_large", "0"}, {"additional_text_text_large", "Hi"},
                       {"additional_image_id_small", "0"}, {"additional_imageurl_small", "d.png"},
                       {"additional_image_id_large", "0"}, {"additional_imageurl_large", "u.png"}};
  EXPECT_EQ(Both(document), expected);
}

TEST(SyncVariablesFromList, FoldsListButKeepsRows) {
  ThemeVariables document;
  document.InsertRow(0, "Caption_Font_Small", "Segoe UI");
  document.InsertRow(0, "Name", "Blue");
  document.SyncVariablesFromList();
  // Both rows were inserted at 0, so the later one comes first. The list lower-cases the font
  // value but leaves "Blue", since name is a case-kept key.
  EXPECT_EQ(document.List(), (Pairs{{"name", "Blue"}, {"caption_font_small", "segoe ui"}}));
  EXPECT_EQ(document.RowPairs(), (Pairs{{"Name", "Blue"}, {"Caption_Font_Small", "Segoe UI"}}));
}

TEST(ModifiedFlag, RowChangesMarkUnlessOpening) {
  ThemeVariables document;
  int marks = 0;
  QObject::connect(&document, &ThemeVariables::rowsEdited, [&] { ++marks; });
  document.SetOpening(true);
  document.AppendVariable("name", "A");
  EXPECT_FALSE(document.Modified());
  document.SetOpening(false);
  document.SetVariable("name", "B");  // list only: no row text changed
  EXPECT_FALSE(document.Modified());
  document.SetVariableRow("name", "B");
  EXPECT_TRUE(document.Modified());
  // The append during opening and the list-only change raised no signal; the single mark comes
  // from SetVariableRow.
  EXPECT_EQ(marks, 1);
}

TEST(OccurrenceOfRow, CountsSameKeyAbove) {
  ThemeVariables document;
  Fill(document, {{"manualmailbox_x", "1"}, {"name", "n"}, {"ManualMailbox_X", "2"}});
  EXPECT_EQ(document.OccurrenceOfRow(2), 1);
  document.Rows().setData(document.Rows().index(2, VariableRows::kValueColumn), "5");
  // Copies the edited row into the list. The occurrence number leads to the second
  // manualmailbox_x; with 0 the first one would be overwritten instead.
  document.SetVariable(document.Row(2).key, document.Row(2).value, false, document.OccurrenceOfRow(2));
  EXPECT_EQ(document.GetVariable("manualmailbox_x", 1), "5");
  EXPECT_EQ(document.GetVariable("manualmailbox_x", 0), "1");
}

}  // namespace
}  // namespace kestrine::document
