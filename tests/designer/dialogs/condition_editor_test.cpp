// The condition and event editor driven through its widgets on a real theme document: opening
// loads the item, "Ok" checks and stores, "Remove", the second value and the program picker.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "designer/dialogs/condition_editor.h"
#include "designer/model/theme_variables.h"
#include "tests/designer/model/item_fixture.h"
#include "tests/designer/support/modal_script.h"
#include "tests/support/combo_keys.h"

namespace kestrine::texts {
namespace {

using kestrine::testing::ModalRun;
using kestrine::testing::WhileModal;

// Checks the condition and event editor against a theme document: what it loads into its boxes,
// how it words the condition, and what it writes back. Edit opens the dialog on the document for
// one fixed item and runs a script that works the boxes; it returns true when the edit was stored.
// Results are then read from the document's variables through Stored or ReadConditionVariables.
// Questions and messages go to hooks set in SetUp, which collect them in m_said and answer with
// m_answer, so a script is not held up by a message box. The document lives as long as the test,
// so a later Edit starts from what an earlier one stored.
class ConditionEditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Two items are needed: the tests edit item 1, and item 0 shows whether a write went to the
    // wrong place.
    canvas::testing::AddText(m_document, "_small");
    canvas::testing::AddText(m_document, "_small");
    // The first hook answers a yes or no question with m_answer; the second just takes a message.
    // Both write to the same list, so its order is the order in which they were raised.
    m_editor.SetPrompts(
        [this](QWidget*, const QString& question) {
          m_said << question;
          return m_answer;
        },
        [this](QWidget*, const QString& message) { m_said << message; });
  }
  QComboBox* Box(const char* name) {
    QComboBox* box = m_editor.findChild<QComboBox*>(QString::fromLatin1(name));
    EXPECT_NE(box, nullptr) << name;
    return box;
  }
  void Click(const char* button) {
    QTest::mouseClick(m_editor.findChild<QPushButton*>(QString::fromLatin1(button)), Qt::LeftButton);
  }
  // Picks the entry that starts with text.
  void Choose(const char* box, const QString& text) {
    QComboBox* combo = Box(box);
    QString entry;
    // Stops at the first entry with the prefix, so list order decides between several. Without a
    // match the entry stays empty, and the expectation below names the box and the text.
    for (int i = 0; i < combo->count() && entry.isEmpty(); ++i)
      if (combo->itemText(i).startsWith(text)) entry = combo->itemText(i);
    EXPECT_TRUE(kestrine::testing::ChooseEntry(combo, entry)) << box << ": " << text.toStdString();
  }
  void Type(const char* box, const QString& text) {
    // Needs an editable box, since lineEdit() is null for a QComboBox that is not editable.
    QLineEdit* edit = Box(box)->lineEdit();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
  }
  QString Description() { return m_editor.findChild<QLabel*>("Label5")->text(); }
  // Builds the full variable name around the middle part: "condition_key" becomes
  // additional_text_condition_key_small. The default index 1 is the item m_target points to.
  QString Stored(const char* name, int n = 1) {
    return m_document.GetVariable(QString("additional_text_") + name + "_small", n);
  }
  bool Edit(std::function<void()> script) {
    return WhileModal(m_editor, m_run, std::move(script), [&] { return m_editor.EditConditions(m_document, m_target); });
  }

  document::ThemeVariables m_document;
  const ConditionTarget m_target{"additional_text_", "_small", 1};
  TConditionEditor m_editor;
  ModalRun m_run;
  // Grows over the whole test, so it has to be cleared before a second run is compared with an
  // exact list.
  QStringList m_said;
  // True stands for Yes, so a question does not stop Ok unless a test sets this to false.
  bool m_answer = true;
};

TEST_F(ConditionEditorTest, ChosenConditionIsDescribedAndStoredAtTheItem) {
  QString description, ifTip, operatorTip;
  ASSERT_TRUE(Edit([&] {
    Choose("ComboBox4", "Show");
    Choose("ComboBox1", "%u%");
    Choose("ComboBox2", ">");
    // The tips are read right after the choice, as they follow the selected entry.
    ifTip = Box("ComboBox1")->toolTip();
    operatorTip = Box("ComboBox2")->toolTip();
    Type("ComboBox3", "0");
    Choose("ComboBox8", "hand");
    Type("ComboBox9", "%flyout%");
    description = Description();
    Click("Button1");
  }));
  EXPECT_EQ(description,
            "Show object if Unread Count for mailbox is greater than 0. If mouse is over this object change mouse "
            "cursor to hand. If mouse is clicked over this object then open flyout");
  EXPECT_EQ(ifTip, "Unread Count for mailbox") << "the box tells what its token stands for";
  EXPECT_EQ(operatorTip, "is greater than");
  EXPECT_TRUE(m_said.isEmpty());
  // Reads the variables in the same order as the expected list below. They hold bare tokens such
  // as "show" and ">", not the wording shown in the boxes or the description.
  const QStringList stored{Stored("condition"), Stored("condition_key"), Stored("condition_operator"),
                           Stored("condition_value"), Stored("onmouseover_cursor"), Stored("onclick")};
  EXPECT_EQ(stored, QStringList({"show", "%u%", ">", "0", "hand", "%flyout%"}));
  EXPECT_EQ(Stored("condition", 0), "") << "the other item is untouched";
}

TEST_F(ConditionEditorTest, StatusBetweenRoundTripsThroughTheWords) {
  ASSERT_TRUE(Edit([&] {
    Choose("ComboBox4", "Hide");
    Choose("ComboBox1", "%ms%");
    Choose("ComboBox2", "between");
    Choose("ComboBox3", "Queued");
    Choose("ComboBox7", "Error");
    Click("Button1");
  }));
  // The boxes show words but the document holds numbers: "Queued" is stored as 1 and "Error" as 3.
  // The second opening has to turn them back into the same words.
  EXPECT_EQ(Stored("condition_value"), "1");
  EXPECT_EQ(Stored("condition_value2"), "3");

  QString value, value2;
  bool secondShown = false;
  Edit([&] {
    value = Box("ComboBox3")->currentText();
    value2 = Box("ComboBox7")->currentText();
    secondShown = Box("ComboBox7")->isVisible();
    Choose("ComboBox2", "=");  // away from "between": the second value goes
    // Joins the second value before and after the operator change, so "Error|" means it was loaded
    // as "Error" and then emptied.
    value2 = value2 + "|" + Box("ComboBox7")->currentText();
    Click("Button1");
  });
  EXPECT_EQ(value, "Queued");
  EXPECT_EQ(value2, "Error|");
  EXPECT_TRUE(secondShown);
  EXPECT_EQ(Stored("condition_value2"), "");
}

TEST_F(ConditionEditorTest, PermanentErrorListsItsOwnWords) {
  QStringList words;
  ASSERT_TRUE(Edit([&] {
    Choose("ComboBox4", "Show");
    Choose("ComboBox1", "%mpe%");
    Choose("ComboBox2", "=");
    for (int i = 0; i < Box("ComboBox3")->count(); ++i) words << Box("ComboBox3")->itemText(i);
    // The prefix does not match "No Permanent Error", so the second word is chosen. It is stored
    // as "1", its position in the list counted from 0.
    Choose("ComboBox3", "Permanent");
    Click("Button1");
  }));
  EXPECT_EQ(words, QStringList({"No Permanent Error", "Permanent Error"}));
  EXPECT_EQ(Stored("condition_value"), "1");
}

TEST_F(ConditionEditorTest, DivisionByZeroIsRefusedAndAnIncompleteConditionQuestioned) {
  // Builds the condition %t% / 0 = 1. It is complete apart from the divisor, so the message has to
  // be about the division and not about a missing part.
  Edit([&] {
    Choose("ComboBox4", "Show");
    Choose("ComboBox1", "%t%");
    Choose("ComboBox5", "/");
    Type("ComboBox6", "0");
    Choose("ComboBox2", "=");
    Type("ComboBox3", "1");
    Click("Button1");
  });
  EXPECT_TRUE(m_run.leftOpen);
  EXPECT_EQ(m_said, QStringList{"Division by zero, please refine your condition"});
  EXPECT_EQ(Stored("condition"), "") << "nothing written";

  // Without this the division message would still be in the list compared below.
  m_said.clear();
  m_answer = false;
  // The refused run stored nothing, so the dialog opens empty again and "Show" alone makes an
  // incomplete condition. Answering No keeps the dialog open.
  Edit([&] {
    Choose("ComboBox4", "Show");
    Click("Button1");
  });
  EXPECT_TRUE(m_run.leftOpen);
  EXPECT_EQ(m_said, QStringList{"Your condition is not valid, do you want to continue anyway?"});

  m_answer = true;
  EXPECT_TRUE(Edit([&] {
    Choose("ComboBox4", "Show");
    Click("Button1");
  }));
  EXPECT_EQ(Stored("condition"), "show") << "Yes stores it as it is";
}

TEST_F(ConditionEditorTest, RemoveEmptiesTheConditionAndKeepsTheEvents) {
  // Writes the item's variables directly, as a loaded theme would hold them. "HELP" is in capitals
  // on purpose: the box shows "help", and Ok stores it in that form.
  m_document.SetVariable("additional_text_condition_small", "show", false, 1);
  m_document.SetVariable("additional_text_condition_key_small", "%u%", false, 1);
  m_document.SetVariable("additional_text_condition_operator_small", "!=", false, 1);
  m_document.SetVariable("additional_text_onmouseover_cursor_small", "HELP", false, 1);
  m_document.SetVariable("additional_text_onclick_small", "%checknow%", false, 1);
  QString op, cursor;
  ASSERT_TRUE(Edit([&] {
    op = Box("ComboBox2")->currentText();
    cursor = Box("ComboBox8")->currentText();
    // Button2 empties the condition but leaves the dialog open; Button1 then stores the result.
    Click("Button2");
    Click("Button1");
  }));
  // The box shows the operator with its explanation, although the variable holds just "!=".
  EXPECT_EQ(op, "!= (is not equal)");
  EXPECT_EQ(cursor, "help");
  EXPECT_TRUE(m_said.isEmpty()) << "an empty condition is valid";
  EXPECT_EQ(Stored("condition"), "");
  EXPECT_EQ(Stored("condition_operator"), "");
  EXPECT_EQ(Stored("onmouseover_cursor"), "help");
  EXPECT_EQ(Stored("onclick"), "%checknow%");
}

TEST_F(ConditionEditorTest, ProgramPickerFillsTheClickActionAndClosingWritesNothing) {
  // The path has a space and capital letters, so a change of case or a cut at the space would show
  // in the stored action.
  m_editor.SetProgramPicker([](QWidget*) { return QString("/opt/Mail Tools/Open.sh"); });
  ASSERT_TRUE(Edit([&] {
    Click("Button3");
    Click("Button1");
  }));
  EXPECT_EQ(m_document.GetVariable("additional_text_onclick_small", 1), "/opt/Mail Tools/Open.sh");  // a program path keeps its case
  EXPECT_EQ(ReadConditionVariables(m_document, m_target).onclick, "/opt/Mail Tools/Open.sh");

  EXPECT_FALSE(Edit([&] {
    Type("ComboBox9", "%mailclient%");
    // Closing the window here drops the edit, unlike in the caption editor, so the path stored by
    // the first run must still be there.
    m_editor.close();
  }));
  EXPECT_EQ(ReadConditionVariables(m_document, m_target).onclick, "/opt/Mail Tools/Open.sh");
}

}  // namespace
}  // namespace kestrine::texts
