/*
 * Tests ThemeVariables, an ordered list of key and value pairs in which a key may occur more than
 * once and an occurrence is picked by its number, counted from 0. The same pairs are reachable
 * through List() and through the rows of a list model, and many tests compare the two sides after
 * a change. HoldRows freezes the values the rows show until ReleaseRows or a change that moves
 * rows. Changes are recorded for undo unless made while opening; EditStep gathers those made
 * during its lifetime into one undo step, and UpkeepStep adds its own to the last recorded step.
 */
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>

#include <functional>
#include <map>

#include "designer/model/edit_step.h"
#include "designer/model/theme_variables.h"
#include "designer/model/variable_rows.h"

namespace kestrine::document {
namespace {

using Pairs = std::vector<TThemeVariable>;

}  // namespace

// Stands outside the unnamed namespaces because GoogleTest finds a printer by argument-dependent
// lookup, which does not see into an unnamed namespace. Without it, a failed comparison would show
// the pairs as raw bytes.
void PrintTo(const TThemeVariable& pair, std::ostream* out) {
  *out << qPrintable(pair.key) << "=" << qPrintable(pair.value);
}

namespace {

void Fill(ThemeVariables& document, const Pairs& pairs) {
  for (const auto& pair : pairs) document.AppendVariable(pair.key, pair.value);
}

// Compares the document's list with its rows and then returns the list, so one call checks both.
// Use it after ReleaseRows: held rows may differ from the list by design.
Pairs Both(ThemeVariables& document) {
  EXPECT_EQ(document.List(), document.RowPairs()) << "list and rows out of step";
  return document.List();
}

// Keys match without regard to case. A value comes back in lower case unless its key is case-kept.
// The colour fallback stands in for an occurrence that is not there, not for an empty value:
// topcolor occurrence 0 is "" and occurrence 1 is "FFFFFF".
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
  for (const char* key : {"names", "caption_font_small", "thumbnail", "sound_error"})
    EXPECT_FALSE(ThemeVariables::IsCaseKeptKey(key)) << key;
}

// The refused "NAME" shows that uniqueness ignores case, and a third argument of true overrides
// the refusal. Six pairs remain: two names, two picture ids and two mailbox values.
TEST(AddVariable, RefusesSecondUniqueKeyButNotFamilies) {
  ThemeVariables document;
  EXPECT_TRUE(document.AddVariable("name", "A"));
  EXPECT_FALSE(document.AddVariable("NAME", "B"));
  EXPECT_TRUE(document.AddVariable("NAME", "B", true));
  EXPECT_TRUE(document.AddVariable("additional_image_id_small", "0"));
  EXPECT_TRUE(document.AddVariable("additional_image_id_small", "1"));
  EXPECT_TRUE(document.AddVariable("manualmailbox_x", "1"));
  EXPECT_TRUE(document.AddVariable("manualmailbox_x", "2"));
  EXPECT_EQ(document.CountVariable("Name"), 2);
  EXPECT_EQ(Both(document).size(), 6u);
}

TEST(SetVariable, CreateFillsGapsOnBothSides) {
  ThemeVariables document;
  Fill(document, {{"manualmailbox_positionx_caption", "10"}});
  // Occurrence 2 is asked for while just occurrence 0 exists, so occurrence 1 is created empty to
  // keep the numbering without holes: one pair becomes three.
  document.SetVariable("manualmailbox_positionx_caption", "40", true, 2);
  EXPECT_EQ(document.GetVariable("manualmailbox_positionx_caption", 2), "40");
  EXPECT_EQ(document.GetVariable("manualmailbox_positionx_caption", 1), "");
  EXPECT_EQ(Both(document).size(), 3u);
}

TEST(SetVariable, HeldRowsKeepThePressTimeValues) {
  ThemeVariables document;
  Fill(document, {{"style", "automatic"}, {"additional_textx_small", "10"}});
  // From here the rows show the values of this moment. SetVariable changes the document behind
  // them, so style reads "manual" in the list and "automatic" in the rows and the model until the
  // release.
  document.HoldRows();
  document.SetVariable("style", "manual");
  document.SetVariable("additional_textx_small", "25");
  EXPECT_EQ(document.GetVariable("style"), "manual");
  EXPECT_EQ(document.GetVariableRow("style"), "automatic");
  EXPECT_EQ(document.Rows().index(0, VariableRows::kValueColumn).data().toString(), "automatic");
  document.SetVariableRow("additional_textx_small", "30");  // shown at once, snapshot included
  EXPECT_EQ(document.GetVariableRow("additional_textx_small"), "30");
  EXPECT_EQ(document.GetVariable("additional_textx_small"), "30");
  document.ReleaseRows();
  EXPECT_EQ(document.GetVariableRow("style"), "manual");
  EXPECT_EQ(document.Rows().index(0, VariableRows::kValueColumn).data().toString(), "manual");
  document.SetVariable("missing", "x");  // no create: nothing changes
  EXPECT_EQ(Both(document).size(), 2u);
}

TEST(SetVariable, CreatingWhileHeldShowsTheNewRow) {
  ThemeVariables document;
  Fill(document, {{"name", "T"}});
  document.HoldRows();
  // Creating occurrence 1 of an absent key adds two rows, an empty occurrence 0 and the one
  // holding "12", so the count goes from 1 to 3. The model has the new rows at once, but reading
  // the value through the rows still gives "".
  document.SetVariable("manualmailbox_positionx_caption_small", "12", true, 1);
  EXPECT_TRUE(document.RowsHeld());
  EXPECT_EQ(document.Rows().rowCount(), 3);
  EXPECT_EQ(document.GetVariableRow("manualmailbox_positionx_caption_small", 1), "") << "not there at the press";
  EXPECT_EQ(document.GetVariable("manualmailbox_positionx_caption_small", 1), "12");
  document.InsertRow(0, "first", "1");  // a row moved under the snapshot ends it
  EXPECT_FALSE(document.RowsHeld());
  EXPECT_EQ(Both(document).size(), 4u);
}

// Gives 1 + 3 * count pairs. Object i is made of the i-th occurrence of each key, so the keys
// carry no number of their own. The _large list has ids but no urls, so the two modes differ in
// the keys they hold.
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
  // The argument is a prefix that covers both the ids and the urls, in _small and _large alike.
  // Taking out object 1 leaves p0.png and p2.png, and the id of the latter drops from 2 to 1 so
  // that ids stay equal to positions.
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
  document.DeleteVariable("flyouttable_", -1);
  EXPECT_EQ(Both(document), (Pairs{{"name", "T"}}));
}

// Out of order in several ways: ids follow their urls and start at 7, and the plain key accounts
// lies behind a caption key. Both picture objects are complete, so sorting has nothing to pad.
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
  document.SortVariables();
  EXPECT_EQ(Both(document), expected);
}

TEST(SortVariables, TextObjectsBeforePicturesDockedBeforeUndocked) {
  ThemeVariables document;
  Fill(document, {{"additional_imageurl_large", "u.png"}, {"additional_image_id_large", "0"},
                  {"additional_image_id_small", "0"}, {"additional_imageurl_small", "d.png"},
                  {"additional_text_text_large", "Hi"}, {"additional_text_id_large", "0"},
                  {"Style", "MANUAL"}, {"style", "auto"}});
  // Two spellings of a unique key collapse into the first one met: "Style" keeps its spelling, its
  // value is lowered from "MANUAL" to "manual", and the later "style" is dropped. Among the
  // objects the kind counts before the mode, so the undocked text stands before the docked
  // picture.
  document.SortVariables();
  const Pairs expected{{"Style", "manual"},
                       {"additional_text_id_large", "0"}, {"additional_text_text_large", "Hi"},
                       {"additional_image_id_small", "0"}, {"additional_imageurl_small", "d.png"},
                       {"additional_image_id_large", "0"}, {"additional_imageurl_large", "u.png"}};
  EXPECT_EQ(Both(document), expected);
}

// Every occurrence of every key, in occurrence order: what a save must keep.
std::map<QString, QStringList> Occurrences(const Pairs& pairs) {
  std::map<QString, QStringList> occurrences;
  for (const auto& pair : pairs) occurrences[AsciiLower(pair.key)] << pair.value;
  return occurrences;
}

// The number is appended to the stem so that occurrences can be told apart: count 3 and stem "1"
// give "10", "11", "12". An empty stem gives the bare numbers used as ids.
Pairs Repeated(const QString& key, int count, const QString& stem) {
  Pairs pairs;
  for (int i = 0; i < count; ++i) pairs.push_back({key, stem + QString::number(i)});
  return pairs;
}

Pairs Joined(std::initializer_list<Pairs> parts) {
  Pairs joined{{"name", "T"}};
  for (const Pairs& part : parts) joined.insert(joined.end(), part.begin(), part.end());
  return joined;
}

// Groups whose keys occur unequally often: a save keeps every occurrence, and pads only a
// shorter key of the same list (an extra object missing a key), never the other mode's list.
TEST(SortVariables, KeepsEveryOccurrenceOfUnevenGroups) {
  const auto backgrounds = [](int docked, int undocked) {
    return Joined({Repeated("background_url_small", docked, "d"), Repeated("background_width_small", docked, "1"),
                   Repeated("background_height_small", docked, "2"), Repeated("background_url_large", undocked, "u"),
                   Repeated("background_width_large", undocked, "3"),
                   Repeated("background_height_large", undocked, "4")});
  };
  // Three rows, two axes and two modes make twelve keys. With 2 docked and 3 undocked entries that
  // is 6 * 2 + 6 * 3 = 30 pairs, and none may be added to even out the modes.
  const auto mailboxes = [](int docked, int undocked) {
    Pairs pairs;
    for (const char* row : {"caption", "unread", "total"})
      for (const char* axis : {"x", "y"})
        for (const auto& [mode, count] : {std::pair{"small", docked}, std::pair{"large", undocked}})
          for (const auto& pair : Repeated(QString("manualmailbox_position%1_%2_%3").arg(axis, row, mode), count, "7"))
            pairs.push_back(pair);
    return Joined({pairs});
  };
  // Three picture objects, the second one written without its y position.
  const Pairs pictureWithoutY = Joined({Repeated("additional_image_id_small", 3, ""),
                                        Repeated("additional_imageurl_small", 3, "p"),
                                        Repeated("additional_imagex_small", 3, "1"),
                                        Repeated("additional_imagey_small", 2, "2")});
  // Occurrences are counted by key alone, so a y left out of one object shows as a missing third
  // occurrence: the stored values 20 and 21 stay first and second, and the padding comes last.
  Pairs paddedPictures = pictureWithoutY;
  paddedPictures.push_back({"additional_imagey_small", ""});

  struct Case { const char* what; Pairs input; Pairs expected; };
  const Case cases[] = {
      {"1 docked, 3 undocked backgrounds", backgrounds(1, 3), backgrounds(1, 3)},
      {"3 docked, 1 undocked backgrounds", backgrounds(3, 1), backgrounds(3, 1)},
      {"2 docked, 3 undocked mailboxes", mailboxes(2, 3), mailboxes(2, 3)},
      {"picture object without y", pictureWithoutY, paddedPictures},
  };
  for (const Case& c : cases) {
    ThemeVariables document;
    Fill(document, c.input);
    document.SortVariables();
    auto expected = Occurrences(c.expected);
    for (const char* id : {"additional_image_id_small"})
      if (expected.count(id)) expected[id] = {"0", "1", "2"};  // renumbered
    EXPECT_EQ(Occurrences(Both(document)), expected) << c.what;
    const Pairs once = Both(document);
    document.SortVariables();
    EXPECT_EQ(Both(document), once) << c.what << ": a second sort changes nothing";
  }
}

// Each object's keys stay together, id first, even when one object lacks a key.
TEST(SortVariables, UnevenObjectRecordsStayTogether) {
  ThemeVariables document;
  Fill(document, {{"additional_image_id_small", "0"}, {"additional_imageurl_small", "a.png"},
                  {"additional_imagex_small", "5"}, {"additional_imagey_small", "6"},
                  {"additional_image_id_small", "1"}, {"additional_imageurl_small", "b.png"},
                  {"additional_imagex_small", "7"}});
  // The input is already written object by object, and the last object has no y. Seven pairs
  // become eight: the empty y closes the second record, and no value moves from one object to the
  // other.
  document.SortVariables();
  const Pairs expected{{"additional_image_id_small", "0"}, {"additional_imageurl_small", "a.png"},
                       {"additional_imagex_small", "5"}, {"additional_imagey_small", "6"},
                       {"additional_image_id_small", "1"}, {"additional_imageurl_small", "b.png"},
                       {"additional_imagex_small", "7"}, {"additional_imagey_small", ""}};
  EXPECT_EQ(Both(document), expected);
}

TEST(RowEditing, RowsAreTheDocument) {
  ThemeVariables document;
  document.InsertRow(0, "Caption_Font_Small", "Segoe UI");
  document.InsertRow(0, "Name", "Blue");
  EXPECT_EQ(Both(document), (Pairs{{"Name", "Blue"}, {"Caption_Font_Small", "Segoe UI"}}));
  EXPECT_EQ(document.GetVariable("caption_font_small"), "segoe ui");
  // Replaced before row 0 is removed, as the removal moves this pair from row 1 to row 0.
  document.ReplaceRow(1, "caption_font_large", "Arial");
  document.RemoveRow(0);
  EXPECT_EQ(Both(document), (Pairs{{"caption_font_large", "Arial"}}));
}

TEST(ModifiedFlag, ChangesMarkUnlessOpeningAndUndoReachesTheCleanPoint) {
  ThemeVariables document;
  int changes = 0;
  std::vector<bool> marks;
  QObject::connect(&document, &ThemeVariables::changed, [&] { ++changes; });
  QObject::connect(&document, &ThemeVariables::modifiedChanged, [&](bool modified) { marks.push_back(modified); });
  // While opening, appended pairs are neither a modification nor an undo step; the whole of it
  // sends changed once.
  document.SetOpening(true);
  document.AppendVariable("name", "A");
  document.SetOpening(false);
  EXPECT_FALSE(document.Modified());
  EXPECT_EQ(document.UndoStack().count(), 0);
  document.SetVariable("name", "A");  // the same value: no change
  EXPECT_FALSE(document.Modified());
  document.SetVariable("name", "B");
  EXPECT_TRUE(document.Modified());
  // Ties the unmodified state to the current place in the history, so coming back to that place by
  // undo or redo clears the flag, and going past it in either direction sets it again.
  document.SetModified(false);  // saved
  document.SetVariable("name", "C");
  EXPECT_TRUE(document.Modified());
  document.UndoStack().undo();
  EXPECT_FALSE(document.Modified());
  EXPECT_EQ(document.GetVariable("name"), "B");
  document.UndoStack().undo();
  EXPECT_TRUE(document.Modified());
  EXPECT_EQ(document.GetVariable("name"), "A");
  document.UndoStack().redo();
  document.UndoStack().redo();
  EXPECT_EQ(document.GetVariable("name"), "C");
  // The marks run: B true, saved false, C true, undo to B false, undo to A true, redo to B false,
  // redo to C true. The seven changes are the opening, two edits, two undos and two redos; saving
  // sends none.
  EXPECT_EQ(marks, (std::vector<bool>{true, false, true, false, true, false, true}));
  EXPECT_EQ(changes, 7);
}

TEST(ModifiedFlag, NewThemeCountsAsChangedWithoutHistory) {
  ThemeVariables document;
  document.AppendVariable("name", "A");
  // Clearing the history also makes the present state the unmodified one, which is why the flag
  // has to be set afterwards; set that way it leaves nothing to undo.
  document.ClearHistory();
  EXPECT_FALSE(document.Modified());
  document.SetModified(true);
  EXPECT_TRUE(document.Modified());
  EXPECT_FALSE(document.UndoStack().canUndo());
}

TEST(OccurrenceOfRow, CountsSameKeyAbove) {
  ThemeVariables document;
  Fill(document, {{"manualmailbox_x", "1"}, {"name", "n"}, {"ManualMailbox_X", "2"}});
  // Row 2 has one row above it with the same key once case is ignored, so it is occurrence 1.
  // Passing that number on makes the write reach the second value and leaves the first at "1".
  EXPECT_EQ(document.OccurrenceOfRow(2), 1);
  document.Rows().setData(document.Rows().index(2, VariableRows::kValueColumn), "5");
  document.SetVariable(document.Row(2).key, document.Row(2).value, false, document.OccurrenceOfRow(2));
  EXPECT_EQ(document.GetVariable("manualmailbox_x", 1), "5");
  EXPECT_EQ(document.GetVariable("manualmailbox_x", 0), "1");
}

TEST(EditStep, GroupsChangesIntoOneCommand) {
  ThemeVariables document;
  Fill(document, PictureObjects(2));
  document.ClearHistory();
  {
    EditStep step(document, QStringLiteral("Replicate item"));
    document.SetVariable("additional_imageurl_small", "x.png", false, 1);
    document.AddVariable("additional_image_id_small", "9");
    {
      // Nested steps join the outermost one, which pushes when it goes out of scope. Deleting
      // object 0 removes p0.png, so the "x.png" set as occurrence 1 becomes occurrence 0, the
      // value read after the redo.
      EditStep inner(document, QStringLiteral("inner"));
      document.DeleteVariable("additional_image", 0);
    }
    EXPECT_EQ(document.UndoStack().count(), 0) << "pushed before the step ended";
  }
  ASSERT_EQ(document.UndoStack().count(), 1);
  EXPECT_EQ(document.UndoStack().undoText(), "Replicate item");
  document.UndoStack().undo();
  EXPECT_EQ(Both(document), PictureObjects(2));
  document.UndoStack().redo();
  EXPECT_EQ(document.GetVariable("additional_imageurl_small", 0), "x.png");
  { EditStep unchanged(document, QStringLiteral("nothing")); }
  {
    // The step is judged by where the document ends up: T to U and back to T leaves no difference,
    // so nothing is pushed and the count stays 1.
    EditStep back(document, QStringLiteral("there and back"));
    document.SetVariable("name", "U");
    document.SetVariable("name", "T");
  }
  EXPECT_EQ(document.UndoStack().count(), 1);
}

TEST(EditStep, DiscardRevertsAndPushesNothing) {
  ThemeVariables document;
  Fill(document, PictureObjects(2));
  document.ClearHistory();
  {
    EditStep outer(document, QStringLiteral("outer"));
    document.SetVariable("name", "Kept");
    {
      EditStep dialog(document, QStringLiteral("dialog"));
      document.DeleteVariable("additional_image", -1);
      document.AppendVariable("extra", "1");
      // Goes back to the state in which this inner step began, not the outer one: the deleted
      // pictures return and "extra" goes, while "Kept" stays and is pushed by outer.
      dialog.Discard();
    }
    Pairs expected = PictureObjects(2);
    expected[0].value = "Kept";
    EXPECT_EQ(Both(document), expected);
  }
  EXPECT_EQ(document.UndoStack().count(), 1);
  {
    EditStep cancelled(document, QStringLiteral("cancelled"));
    document.DeleteVariable("additional_image", -1);
    cancelled.Discard();
  }
  EXPECT_EQ(document.UndoStack().count(), 1);
  EXPECT_EQ(document.GetVariable("name"), "Kept");
}

// What the document does to itself (a save's normalisation) joins the last recorded step: undo
// right after it takes back the author's last edit and lands exactly where that edit began, redo
// comes back to the normalised document. The upkeep here shifts rows and rewrites a value, so the
// step it joins must be rebuilt, not just extended.
TEST(UpkeepStep, JoinsTheLastStepWhateverTheHistory) {
  const Pairs opened{{"name", "A"}, {"b_key", "1"}, {"c_key", "2"}};
  // Inserting at row 0 moves the rows that earlier steps refer to down by one, and b_key changes
  // value as well. The step ends, and joins the history, when the lambda returns.
  const auto upkeep = [](ThemeVariables& document) {
    UpkeepStep step(document);
    document.InsertRow(0, "a_key", "0");
    document.SetVariable("b_key", "fixed");
  };
  struct Case {
    const char* name;
    std::function<void(ThemeVariables&)> history;  // what happened after opening
    int steps;         // recorded afterwards
    bool modified;     // right after the upkeep
    bool canRedo;
    Pairs afterUndo;   // one undo after the upkeep; nothing when there is nothing to undo
  };
  const Case cases[] = {
      {"after an edit", [](ThemeVariables& d) { d.SetVariable("c_key", "3"); }, 1, true, false, opened},
      {"after an edit that was saved",
       [](ThemeVariables& d) {
         d.SetVariable("c_key", "3");
         d.SetModified(false);
       },
       1, true, false, opened},
      {"after two edits",
       [](ThemeVariables& d) {
         d.SetVariable("name", "B");
         d.SetVariable("c_key", "3");
       },
       2, true, false, {{"name", "B"}, {"b_key", "1"}, {"c_key", "2"}}},
      {"after an undo, whose redo no longer fits",
       [](ThemeVariables& d) {
         d.SetVariable("c_key", "3");
         d.SetVariable("name", "B");
         // The undo leaves the c_key step recorded and the name step waiting for redo. The upkeep
         // joins the first and drops the second, hence one step and no redo.
         d.UndoStack().undo();
       },
       1, true, false, opened},
      {"with nothing to undo", [](ThemeVariables&) {}, 0, true, false, {}},
      {"with everything undone",
       [](ThemeVariables& d) {
         d.SetVariable("c_key", "3");
         // With no step left to join, the upkeep changes the document without recording anything:
         // the count is 0, redo is gone and the document still counts as modified.
         d.UndoStack().undo();
       },
       0, true, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ThemeVariables document;
    document.SetOpening(true);
    Fill(document, opened);
    document.SetOpening(false);
    c.history(document);
    const QString undoText = document.UndoStack().undoText();
    upkeep(document);
    const Pairs normalised = Both(document);
    EXPECT_EQ(normalised[0], (TThemeVariable{"a_key", "0"}));
    EXPECT_EQ(document.UndoStack().count(), c.steps);
    EXPECT_EQ(document.UndoStack().undoText(), undoText) << "the step keeps the author's name";
    EXPECT_EQ(document.Modified(), c.modified);
    EXPECT_EQ(document.UndoStack().canRedo(), c.canRedo);
    document.SetModified(false);  // written
    if (c.afterUndo.empty()) {
      EXPECT_FALSE(document.UndoStack().canUndo());
      continue;
    }
    document.UndoStack().undo();
    EXPECT_EQ(Both(document), c.afterUndo);
    EXPECT_TRUE(document.Modified());
    document.UndoStack().redo();
    EXPECT_EQ(Both(document), normalised);
    EXPECT_FALSE(document.Modified()) << "redo returns to the saved state";
  }
}

// Inside an author's step the upkeep is simply part of it; an upkeep that changes nothing leaves
// the history, redo included, alone.
TEST(UpkeepStep, InsideAStepOrWithoutChangeRecordsNothingOfItsOwn) {
  ThemeVariables document;
  Fill(document, {{"name", "A"}, {"b_key", "1"}});
  document.ClearHistory();
  {
    EditStep step(document, QStringLiteral("Rename"));
    document.SetVariable("name", "B");
    // Locals end in reverse order, so the upkeep closes before the step around it and its change
    // becomes part of "Rename".
    UpkeepStep upkeep(document);
    document.SetVariable("b_key", "fixed");
  }
  ASSERT_EQ(document.UndoStack().count(), 1);
  document.SetVariable("name", "C");
  document.UndoStack().undo();
  { UpkeepStep unchanged(document); document.SetVariable("b_key", "fixed"); }
  EXPECT_TRUE(document.UndoStack().canRedo());
  document.UndoStack().undo();
  EXPECT_EQ(Both(document), (Pairs{{"name", "A"}, {"b_key", "1"}}));
}

// A step keeps only the stretch that differs, so its size follows the edit, not the theme.
TEST(DifferenceOf, TheStretchBetweenSharedEnds) {
  const Pairs abc{{"a", "1"}, {"b", "2"}, {"c", "3"}};
  struct Case {
    const char* name;
    Pairs after;
    int first, oldCount, newCount;
  };
  const Case cases[] = {
      {"same", abc, 3, 0, 0},
      {"one value", {{"a", "1"}, {"b", "9"}, {"c", "3"}}, 1, 1, 1},
      {"appended", {{"a", "1"}, {"b", "2"}, {"c", "3"}, {"d", "4"}}, 3, 0, 1},
      {"removed first", {{"b", "2"}, {"c", "3"}}, 0, 1, 0},
      {"inserted middle", {{"a", "1"}, {"x", ""}, {"b", "2"}, {"c", "3"}}, 1, 0, 1},
      {"emptied", {}, 0, 3, 0},
      {"repeated pair removed", {{"a", "1"}, {"b", "2"}}, 2, 1, 0},
  };
  for (const Case& c : cases) {
    // The difference starts after the shared beginning and stops before the shared end. For
    // "inserted middle" one pair is shared at the front and two at the back, so old is 3 - 1 - 2 =
    // 0 and new is 4 - 1 - 2 = 1. Equal lists share their three pairs, so first is 3.
    const ListDifference d = DifferenceOf(abc, c.after);
    EXPECT_EQ(d.first, c.first) << c.name;
    EXPECT_EQ(d.oldCount, c.oldCount) << c.name;
    EXPECT_EQ(d.newCount, c.newCount) << c.name;
  }
}

// The key list's model stays consistent through every kind of change, including whole-list
// replacements (sorting, undo) and the press-time snapshot.
TEST(VariableRows, ModelStaysConsistentThroughEveryChange) {
  ThemeVariables document;
  // Listens to the model's signals and checks its consistency as they arrive; Fatal aborts the run
  // at the first breach.
  QAbstractItemModelTester tester(&document.Rows(), QAbstractItemModelTester::FailureReportingMode::Fatal);
  Fill(document, kWorkedExample);
  document.SortVariables();
  document.InsertRow(3, "Key", "v");
  document.ReplaceRow(3, "key2", "w");
  document.Rows().setData(document.Rows().index(0, VariableRows::kValueColumn), "4");
  document.DeleteVariable("additional_image", 0);
  document.HoldRows();
  document.SetVariable("flyout_width", "500");
  document.SetVariable("manualmailbox_positionx_caption_small", "1", true, 0);
  document.ReleaseRows();
  while (document.UndoStack().canUndo()) document.UndoStack().undo();
  // The first Fill was made outside opening and so is recorded: undoing as far as possible ends in
  // an empty document, and the redo below starts from there.
  EXPECT_EQ(Both(document), Pairs{});
  while (document.UndoStack().canRedo()) document.UndoStack().redo();
  EXPECT_EQ(document.GetVariable("flyout_width"), "500");
  EXPECT_EQ(document.Rows().rowCount(), document.RowCount());
  for (int row = 0; row < document.RowCount(); ++row) {
    EXPECT_EQ(document.Rows().index(row, VariableRows::kKeyColumn).data().toString(), document.List()[row].key);
    EXPECT_EQ(document.Rows().index(row, VariableRows::kValueColumn).data().toString(), document.List()[row].value);
  }
  document.Clear();
  EXPECT_EQ(document.Rows().rowCount(), 0);
  // Reading a file is one reset of the key list, however many pairs it brings.
  int resets = 0, inserts = 0, changes = 0;
  QObject::connect(&document, &ThemeVariables::changed, [&] { ++changes; });
  QObject::connect(&document.Rows(), &QAbstractItemModel::modelReset, [&] { ++resets; });
  QObject::connect(&document.Rows(), &QAbstractItemModel::rowsInserted, [&] { ++inserts; });
  // Ten appended pairs and a sort reach the model's listeners as a single reset, without a signal
  // for inserted rows, and the document's own changed is sent once.
  document.SetOpening(true);
  Fill(document, kWorkedExample);
  document.SortVariables();
  document.SetOpening(false);
  EXPECT_EQ(resets, 1);
  EXPECT_EQ(inserts, 0);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(document.Rows().rowCount(), document.RowCount());
  EXPECT_EQ(document.Rows().index(0, VariableRows::kKeyColumn).data().toString(), document.List()[0].key);
}

}  // namespace
}  // namespace kestrine::document
