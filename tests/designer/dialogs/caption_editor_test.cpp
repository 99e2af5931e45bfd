// The caption editor driven through its widgets: the placeholder list, adding tokens, the sample
// rendering, the limit and its unit, and the ways of closing.
#include <gtest/gtest.h>

#include <optional>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "designer/dialogs/caption_editor.h"
#include "designer/render/sample_text.h"
#include "tests/designer/support/modal_script.h"
#include "tests/support/combo_keys.h"

namespace kestrine::texts {
namespace {

using kestrine::testing::ModalRun;
using kestrine::testing::WhileModal;

// Checks the caption editor from the outside: keys and mouse clicks go to widgets found by object
// name, and the result is what EditCaption hands back. Each test gives Edit a script that runs
// while the dialog is open; Edit then returns the edited caption, or an empty optional when the
// edit was dropped. Widget texts seen on the way are copied to locals inside the script, because
// the expectations run after the dialog has returned. The script has to close the dialog itself,
// and m_run.leftOpen tells whether it did.
class CaptionEditorTest : public ::testing::Test {
 protected:
  template <class T>
  T* Child(const char* name) {
    // ASSERT_NE needs a function returning void, so EXPECT_NE is used: a wrong name is reported,
    // and the null pointer still goes to the caller.
    T* child = m_editor.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
  }
  void Click(const char* button) { QTest::mouseClick(Child<QPushButton>(button), Qt::LeftButton); }
  // Selects all and deletes before typing, because keyClicks with an empty text sends no key: the
  // empty limit case below would otherwise keep its old "3".
  void Retype(const char* field, const QString& text) {
    QLineEdit* edit = Child<QLineEdit>(field);
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
  }
  void SelectEntry(const QString& entry) {
    EXPECT_TRUE(kestrine::testing::ChooseEntry(Child<QComboBox>("ComboBox1"), entry)) << entry.toStdString();
  }
  std::optional<CaptionEdit> Edit(const CaptionEdit& edit, std::function<void()> script) {
    return WhileModal(m_editor, m_run, std::move(script), [&] { return m_editor.EditCaption(edit); });
  }

  TCaptionEditor m_editor;
  ModalRun m_run;
};

TEST_F(CaptionEditorTest, ListKeepsItsEntriesAcrossOpenings) {
  // The same editor is opened three times. If each opening added the entries again, the count
  // below would be 123 instead of 41.
  for (int opening = 0; opening < 3; ++opening) Edit({"x", "", LimitKind::Characters}, [&] { Click("Button1"); });
  QComboBox* list = Child<QComboBox>("ComboBox1");
  EXPECT_EQ(list->count(), 41);
  EXPECT_EQ(list->itemText(0), "%c% = Mailbox name");
  EXPECT_FALSE(list->itemData(1, Qt::ToolTipRole).toString().isEmpty());
}

TEST_F(CaptionEditorTest, AddAppendsTheSelectedTokenAndThePreviewFollows) {
  // The editor receives a pointer, so these counts have to stay alive for the whole Edit call
  // below.
  const canvas::SampleCounts counts = canvas::SampleCounts::Fixed(1);
  m_editor.SetSampleCounts(&counts);
  QString preview;
  const std::optional<CaptionEdit> edit = Edit({"", "", LimitKind::Characters}, [&] {
    Click("Button2");  // nothing selected: nothing added
    // This entry holds a second equals sign, in 1,5h=90minutes, yet just %nM% may reach the
    // pattern. The selection survives a click on Button2, so two clicks append the token twice.
    SelectEntry("%nM% = Minutes to next update (total, 1,5h=90minutes)");
    Click("Button2");
    Click("Button2");
    SelectEntry("%u% = Unread Count for mailbox");
    Click("Button2");
    preview = Child<QLabel>("Preview")->text();
    Click("Button1");
  });
  EXPECT_EQ(edit->pattern, "%nM%%nM%%u%");
  EXPECT_EQ(preview, "003");
}

TEST_F(CaptionEditorTest, EnvironmentTokenIsInsertedLiterally) {
  const std::optional<CaptionEdit> edit = Edit({"Home: ", "", LimitKind::Characters}, [&] {
    // The token goes after the text already there, and its bracketed part stays in the pattern as
    // written.
    SelectEntry("%env_[EnvironmentVariable]% = Display Environment Variable");
    Click("Button2");
    Click("Button1");
  });
  EXPECT_EQ(edit->pattern, "Home: %env_[EnvironmentVariable]%");
}

TEST_F(CaptionEditorTest, LimitAndItsUnitComeBackAsChosen) {
  struct Case {
    LimitKind given;
    const char* typedLimit;
    bool switchUnit;
    LimitKind result;
  };
  // Key Down leads from Characters to Pixels and Key Up leads back, so the switching cases cover
  // both directions. The last case empties the limit and leaves the unit alone.
  const Case cases[] = {
      {LimitKind::Characters, "12", true, LimitKind::Pixels},
      {LimitKind::Pixels, "80", true, LimitKind::Characters},
      {LimitKind::Pixels, "", false, LimitKind::Pixels},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typedLimit);
    QString preview;
    // The edit starts with limit "3", which no case types, so a result or preview that ignored the
    // typing would show up.
    const std::optional<CaptionEdit> edit = Edit({"abcdef", "3", c.given}, [&] {
      Retype("Edit2", c.typedLimit);
      if (c.switchUnit) QTest::keyClick(Child<QComboBox>("ComboBox2"), c.given == LimitKind::Pixels ? Qt::Key_Up : Qt::Key_Down);
      preview = Child<QLabel>("Preview")->text();
      Click("Button1");
    });
    EXPECT_FALSE(m_run.leftOpen);
    EXPECT_EQ(edit->limit, c.typedLimit);
    EXPECT_EQ(edit->kind, c.result);
    // An empty limit means all six letters; toInt would make it 0, and left(0) gives an empty
    // text. The limits 12 and 80 exceed the length, so "abcdef" is expected there too.
    EXPECT_EQ(preview, QString("abcdef").left(*c.typedLimit ? QString(c.typedLimit).toInt() : 6));
  }
}

TEST_F(CaptionEditorTest, ATypedLimitThatIsNoNumberIsRefusedWithItsReason) {
  QString reason;
  bool openAfterOk = false, openAfterClosing = false;
  const std::optional<CaptionEdit> edit = Edit({"abc", "", LimitKind::Characters}, [&] {
    Retype("Edit2", "abc");
    Click("Button1");
    // Visibility is read right after each attempt, because the script later closes the dialog with
    // a valid limit.
    openAfterOk = m_editor.isVisible();
    m_editor.close();  // the close box keeps the edit, as Ok does, and refuses it alike
    openAfterClosing = m_editor.isVisible();
    reason = Child<QLabel>("LimitProblem")->text();
    Retype("Edit2", "7");
    Click("Button1");
  });
  EXPECT_TRUE(openAfterOk);
  EXPECT_TRUE(openAfterClosing);
  EXPECT_FALSE(m_run.leftOpen);
  EXPECT_FALSE(reason.isEmpty());
  ASSERT_TRUE(edit);
  EXPECT_EQ(edit->limit, "7");

  // Esc and Cancel drop the edit, a limit that is no number included.
  for (const bool escape : {true, false}) {
    const std::optional<CaptionEdit> dropped = Edit({"abc", "", LimitKind::Characters}, [&] {
      Retype("Edit1", "changed");
      Retype("Edit2", "abc");
      // Escape goes to the dialog itself, not to the field typed in last.
      if (escape) QTest::keyClick(&m_editor, Qt::Key_Escape);
      else Click("CancelButton");
    });
    EXPECT_FALSE(m_run.leftOpen) << escape;
    EXPECT_FALSE(dropped) << escape;
  }

  // A limit the theme already held is handed back untouched.
  const std::optional<CaptionEdit> untouched = Edit({"abc", "12px", LimitKind::Characters}, [&] { Click("Button1"); });
  // "12px" is no number either, yet Ok accepts it because it was given and not typed, whereas the
  // typed "abc" above was refused.
  EXPECT_FALSE(m_run.leftOpen);
  EXPECT_EQ(untouched->limit, "12px");
}

TEST_F(CaptionEditorTest, ClosingTheWindowKeepsTheEditLikeOk) {
  const std::optional<CaptionEdit> edit = Edit({"old", "", LimitKind::Characters}, [&] {
    // Button1 is not clicked here: close() alone has to deliver the new pattern, with %t% kept as
    // a token.
    Retype("Edit1", "new %t%");
    m_editor.close();
  });
  EXPECT_EQ(edit->pattern, "new %t%");
}

}  // namespace
}  // namespace kestrine::texts
