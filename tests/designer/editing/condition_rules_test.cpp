// The condition editor's rules over real theme variables: loading into the boxes, storing back,
// the description sentence and the checks on "Ok".
#include <gtest/gtest.h>

#include "designer/editing/condition_rules.h"
#include "designer/model/placeholders.h"
#include "designer/model/theme_variables.h"
#include "tests/designer/model/item_fixture.h"

namespace kestrine::texts {
namespace {

// The result is the position that ConditionBoxes::ifEntry holds. The search starts at 1 because
// entry 0 is the empty one, and an unknown token gives -1.
int IfEntryOf(const char* token) {
  const QStringList entries = IfEntries();
  for (int i = 1; i < entries.size(); ++i)
    if (TokenOfEntry(entries[i]) == QLatin1String(token)) return i;
  return -1;
}

// Does the same for factors and operators, whose entries look like "% (modulo)" with the token in
// front. An empty token is not searched for: the callers use 0 for it themselves.
int EntryOf(const QStringList& entries, const char* token) {
  for (int i = 1; i < entries.size(); ++i)
    if (TokenOfChoice(entries[i]) == QLatin1String(token)) return i;
  return -1;
}

TEST(Placeholders, ListsHoldTheVocabularyInOrder) {
  QStringList caption = CaptionPlaceholderEntries();
  ASSERT_EQ(caption.size(), 41);
  EXPECT_EQ(caption.first(), "%c% = Mailbox name");
  EXPECT_EQ(caption.last(), "%env_[EnvironmentVariable]% = Display Environment Variable");
  // removeDuplicates returns how many entries it dropped, so 0 means that all 41 are distinct.
  EXPECT_EQ(caption.removeDuplicates(), 0);
  // The description has an equals sign of its own in "1,5h=90minutes", so the token must end
  // before the first one.
  EXPECT_EQ(TokenOfEntry("%nM% = Minutes to next update (total, 1,5h=90minutes)"), "%nM%");
  EXPECT_EQ(TokenOfEntry(caption.last()), "%env_[EnvironmentVariable]%");

  const QStringList condition = IfEntries();
  ASSERT_EQ(condition.size(), 43);
  EXPECT_EQ(condition[0], "");
  const int status = IfEntryOf("%ms%");
  EXPECT_EQ(condition[status], "%ms% = Mailbox status (0=Ready, 1=Queued, 2=Updating, 3=Error)");
  EXPECT_EQ(condition[status + 1], "%mpe% = Mailbox Permanent Error (0=No Error, 1=Error)");
  EXPECT_EQ(TokenOfChoice("% (modulo)"), "%");
  EXPECT_EQ(DescriptionOfChoice("between (is between)"), "is between");
}

TEST(ConditionRules, EveryOperatorRoundTrips) {
  for (const char* op : {"=", "<", ">", "!=", "between", ""}) {
    SCOPED_TRACE(op);
    // The fields are function, key, factor, factor value, operator, value, second value, cursor
    // and click action, in that order.
    ConditionVariables stored{"hide", "%t%", "*", "2", op, "10", "", "wait", "%checknow%"};
    // A second value is stored for "between" alone. Loading drops it for other operators, so
    // setting it for all of them would break the round trip.
    if (QLatin1String(op) == QLatin1String("between")) stored.value2 = "20";
    const ConditionBoxes boxes = LoadCondition(stored);
    // The empty operator has to select entry 0, which EntryOf does not look at.
    EXPECT_EQ(boxes.op, *op ? EntryOf(OperatorEntries(), op) : 0);
    EXPECT_EQ(StoreCondition(boxes), stored);
  }
}

TEST(ConditionRules, StatusAndPermanentErrorShowWordsAndStoreDigits) {
  struct Case {
    const char* key;
    const char* op;
    const char* value;
    const char* value2;
    const char* shown;
    const char* shown2;
  };
  // The words depend on the key: 1 is "Queued" for %ms% and "Permanent Error" for %mpe%. The %u%
  // case shows that the same digit stays a plain number for other keys.
  const Case cases[] = {
      {"%ms%", "between", "1", "3", "Queued", "Error"},
      {"%ms%", "=", "0", "", "Ready", ""},
      {"%mpe%", "=", "1", "", "Permanent Error", ""},
      {"%mpe%", "!=", "0", "", "No Permanent Error", ""},
      {"%u%", "=", "1", "", "1", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key + std::string(" ") + c.value);
    const ConditionVariables stored{"show", c.key, "", "", c.op, c.value, c.value2, "default", ""};
    const ConditionBoxes boxes = LoadCondition(stored);
    EXPECT_EQ(boxes.value, c.shown);
    EXPECT_EQ(boxes.value2, c.shown2);
    EXPECT_EQ(StoreCondition(boxes), stored);
  }
  // Words typed in any case store their digit.
  ConditionBoxes typed = LoadCondition({"show", "%ms%", "", "", "between", "", "", "", ""});
  typed.value = "queued";
  typed.value2 = "ERROR";
  // The digits are the positions from the entry's own text, where Queued is 1 and Error is 3,
  // whatever the case of the typed word.
  EXPECT_EQ(StoreCondition(typed).value, "1");
  EXPECT_EQ(StoreCondition(typed).value2, "3");
}

TEST(ConditionRules, LoadingFindsStoredTextsAndKeepsEmptyOnesEmpty) {
  // Unlike the key's token, the cursor is found in any case, so "HAND" selects "hand".
  ConditionBoxes boxes = LoadCondition({"show", "%lY%", "%", "7", "!=", "x", "ignored", "HAND", ""});
  EXPECT_EQ(boxes.ifEntry, IfEntryOf("%lY%")) << "tokens are case-sensitive";
  EXPECT_EQ(boxes.factor, EntryOf(FactorEntries(), "%"));
  EXPECT_EQ(OperatorEntries()[boxes.op], "!= (is not equal)");
  EXPECT_EQ(CursorEntries()[boxes.cursor], "hand");
  EXPECT_EQ(boxes.value2, "") << "only \"between\" has a second value";

  boxes = LoadCondition({"", "", "", "", "", "", "", "pointer", ""});
  EXPECT_EQ(boxes.function, 0);
  EXPECT_EQ(boxes.ifEntry, 0);
  EXPECT_EQ(boxes.factor, 0) << "an empty factor is no factor, not the last entry";
  EXPECT_EQ(boxes.op, 0) << "an empty operator is no operator";
  // A cursor name that is not in the list gives -1, which keeps it apart from entry 0.
  EXPECT_EQ(boxes.cursor, -1);
}

TEST(ConditionRules, DescriptionSaysWhatTheSettingsDo) {
  ConditionBoxes boxes;
  // Function 1 is "show" and 2 is "hide", while 0 stands for none.
  boxes.function = 1;
  boxes.ifEntry = IfEntryOf("%u%");
  boxes.op = EntryOf(OperatorEntries(), ">");
  boxes.value = "0";
  boxes.cursor = static_cast<int>(CursorEntries().indexOf("hand"));
  // A known action token is described in words, here "open flyout", while the path used further
  // down is named after "execute".
  boxes.onclick = "%flyout%";
  EXPECT_EQ(DescribeCondition(boxes),
            "Show object if Unread Count for mailbox is greater than 0. If mouse is over this object change mouse "
            "cursor to hand. If mouse is clicked over this object then open flyout");
  EXPECT_EQ(StoreCondition(boxes), (ConditionVariables{"show", "%u%", "", "", ">", "0", "", "hand", "%flyout%"}));

  ConditionBoxes between;
  between.function = 2;
  between.ifEntry = IfEntryOf("%t%");
  between.factor = EntryOf(FactorEntries(), "%");
  between.factorValue = "5";
  between.op = EntryOf(OperatorEntries(), "between");
  between.value = "1";
  between.value2 = "3";
  // With cursor entry 0 the sentence about the mouse cursor is left out entirely.
  between.cursor = 0;
  between.onclick = "/usr/bin/run-me";
  EXPECT_EQ(DescribeCondition(between),
            "Hide object if Total Count for mailbox modulo 5 is between 1 and 3. If mouse is clicked over this object "
            "then execute /usr/bin/run-me");
}

TEST(ConditionRules, OkIsRefusedForDivisionByZeroAndQuestionedWhenIncomplete) {
  struct Case {
    const char* name;
    int function;
    const char* ifToken;
    const char* factor;
    const char* factorValue;
    const char* op;
    const char* value;
    ConditionCheck check;
  };
  // Dividing or taking the modulo needs a number other than 0, so an empty factor value and the
  // word "abc" count as division by zero. Entirely empty boxes are valid, because an item needs no
  // condition, but a lone value without the rest is incomplete.
  const Case cases[] = {
      {"complete", 1, "%u%", "", "", ">", "0", ConditionCheck::Valid},
      {"all empty", 0, nullptr, "", "", "", "", ConditionCheck::Valid},
      {"division by 0", 1, "%u%", "/", "0", ">", "0", ConditionCheck::DivisionByZero},
      {"division by nothing", 1, "%u%", "/", "", ">", "0", ConditionCheck::DivisionByZero},
      {"modulo by a word", 1, "%u%", "%", "abc", ">", "0", ConditionCheck::DivisionByZero},
      {"modulo by 2", 1, "%u%", "%", "2", "=", "0", ConditionCheck::Valid},
      {"no operator", 1, "%u%", "", "", "", "0", ConditionCheck::Incomplete},
      {"only a value", 0, nullptr, "", "", "", "5", ConditionCheck::Incomplete},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ConditionBoxes boxes;
    boxes.function = c.function;
    // The null token stands for no selection, which is entry 0 and not the -1 of a failed search.
    boxes.ifEntry = c.ifToken ? IfEntryOf(c.ifToken) : 0;
    boxes.factor = *c.factor ? EntryOf(FactorEntries(), c.factor) : 0;
    boxes.factorValue = c.factorValue;
    boxes.op = *c.op ? EntryOf(OperatorEntries(), c.op) : 0;
    boxes.value = c.value;
    EXPECT_EQ(CheckCondition(boxes), c.check);
  }
}

TEST(ConditionRules, RemoveKeepsCursorAndClick) {
  const ConditionBoxes loaded = LoadCondition({"show", "%u%", "+", "1", "=", "3", "", "help", "%mailclient%"});
  const ConditionBoxes removed = RemoveCondition(loaded);
  // The function and everything that makes up the comparison are emptied, which is why the check
  // below finds the result valid.
  EXPECT_EQ(StoreCondition(removed), (ConditionVariables{"", "", "", "", "", "", "", "help", "%mailclient%"}));
  EXPECT_EQ(CheckCondition(removed), ConditionCheck::Valid);
}

TEST(ConditionRules, VariablesAreReadAndWrittenAtTheItemsOccurrenceWithoutCreatingKeys) {
  document::ThemeVariables document;
  canvas::testing::AddPicture(document, "_small");
  canvas::testing::AddPicture(document, "_small", {{"additional_Image_onclick", "/opt/Tools/Run.sh"}});
  document.AddVariable("additional_text_id_small", "0");  // a text without condition keys
  // The prefix and the suffix surround the name of each condition key, as in
  // "additional_image_condition_key_small". The number selects the occurrence of that key, so 1
  // means the second picture.
  const ConditionTarget picture{"additional_image_", "_small", 1};

  ConditionVariables variables = ReadConditionVariables(document, picture);
  EXPECT_EQ(variables.onclick, "/opt/Tools/Run.sh") << "a program path keeps its case";
  variables = {"show", "%S1%", "", "", "=", "hello", "", "hand", "/opt/Tools/Other.sh"};
  WriteConditionVariables(document, picture, variables);
  EXPECT_EQ(ReadConditionVariables(document, picture), variables);
  EXPECT_EQ(document.GetVariable("additional_image_condition_key_small", 1), "%S1%");
  // The first picture has the same keys, so this shows that the write did not land on its rows.
  EXPECT_EQ(document.GetVariable("additional_image_condition_small", 0), "");

  const int before = document.RowCount();
  // The text item has no condition rows, so the filled-in variables have nowhere to go and the row
  // count stays the same.
  WriteConditionVariables(document, {"additional_text_", "_small", 0}, variables);
  EXPECT_EQ(document.RowCount(), before);
}

}  // namespace
}  // namespace kestrine::texts
