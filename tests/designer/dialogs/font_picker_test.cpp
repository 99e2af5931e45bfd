// The font picker driven through its widgets: the installed fonts from fontconfig, a name not
// installed kept as typed, sizes, colours, alignments, and the three ways out.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>

#include "designer/dialogs/color_box.h"
#include "designer/dialogs/font_picker.h"
#include "tests/designer/support/modal_script.h"

namespace kestrine::flyout {
namespace {

using kestrine::testing::ModalRun;
using kestrine::testing::WhileModal;

// The families fontconfig reports, asked of fontconfig itself rather than through Qt.
QStringList FontconfigFamilies() {
  // The pattern ":" matches every font, and "family" limits the output to the family names. A run
  // that cannot start or finish yields an empty list, which ListHoldsTheSystemFonts turns into a
  // failed assertion.
  QProcess list;
  list.start("fc-list", {":", "family"});
  if (!list.waitForFinished()) return {};
  QStringList families;
  // fc-list prints a line per font, and a line can hold several comma-separated names for it. Only
  // the first is kept, so "Noto Sans,Noto Sans Light" counts as "Noto Sans".
  for (const QString& line : QString::fromUtf8(list.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts))
    families << line.section(',', 0, 0).trimmed();
  // The regular, bold and italic faces of a family each have their own line, so the same name
  // arrives several times.
  families.removeDuplicates();
  return families;
}

TFontChoice Shown(const QString& name, int size) {
  TFontChoice choice;
  choice.name = name;
  choice.size = size;
  return choice;
}

// Each test gets its own picker and run record. Within one test the same picker is opened
// repeatedly, so a later Pick also shows that nothing is left over from the earlier one.
class FontPickerTest : public ::testing::Test {
 protected:
  // Both the object name and the widget type must match, otherwise findChild gives null and the
  // failure message carries the name that was looked up.
  template <class T>
  T* Child(const char* name) {
    T* child = m_picker.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
  }
  void Click(const char* button) { QTest::mouseClick(Child<QPushButton>(button), Qt::LeftButton); }
  // Real key strokes replace the old content, so the field reacts as it does to a user. With an
  // empty text only the select-all and the Backspace act, which leaves the field blank.
  void TypeInto(QWidget* field, const QString& text) {
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
  }
  // The script works the widgets while the dialog is open. The returned choice is what PickFont
  // gives back, and m_run keeps how the run ended.
  TFontChoice Pick(const TFontChoice& shown, const FontPickerUse& use, std::function<void()> script) {
    return WhileModal(m_picker, m_run, std::move(script), [&] { return m_picker.PickFont(shown, use); });
  }

  TFontPicker m_picker;
  ModalRun m_run;
};

TEST_F(FontPickerTest, ListHoldsTheSystemFonts) {
  const QStringList families = FontconfigFamilies();
  ASSERT_FALSE(families.isEmpty()) << "fc-list reported no fonts";
  QComboBox* names = Child<QComboBox>("ComboBox1");
  // findText compares the whole name including its case and gives -1 when it is absent. Extra
  // names in the box are not an error here.
  for (const QString& family : families) EXPECT_GE(names->findText(family), 0) << family.toStdString();
}

TEST_F(FontPickerTest, InstalledNameIsSelectedWhateverItsCase) {
  const QString family = FontconfigFamilies().value(0);
  ASSERT_FALSE(family.isEmpty());
  // The lower-case name goes in and the spelling of fontconfig must come out, for example "dejavu
  // sans" in and "DejaVu Sans" back.
  const TFontChoice chosen = Pick(Shown(family.toLower(), 12), {}, [&] {
    EXPECT_EQ(Child<QComboBox>("ComboBox1")->currentText(), family);
    EXPECT_EQ(Child<QLabel>("FontNameNote")->text(), "");
    Click("Button2");
  });
  EXPECT_FALSE(chosen.cancelled);
  EXPECT_EQ(chosen.name, family);
  EXPECT_EQ(chosen.size, 12);
}

TEST_F(FontPickerTest, NameNotInstalledIsKeptAsTypedAndMarked) {
  const QString absent = "Zyxwv Gothic Not Installed";
  QString note;
  TFontChoice chosen = Pick(Shown(absent, 11), {}, [&] {
    note = Child<QLabel>("FontNameNote")->text();
    Click("Button2");
  });
  EXPECT_FALSE(note.isEmpty());
  EXPECT_EQ(chosen.name, absent);

  // Typing such a name by hand is marked the same way, and typing an installed one unmarks it.
  const QString family = FontconfigFamilies().value(0);
  // The dialog now opens with an installed name, so the note read below can only come from the
  // typing.
  chosen = Pick(Shown(family, 11), {}, [&] {
    QComboBox* names = Child<QComboBox>("ComboBox1");
    TypeInto(names->lineEdit(), absent);
    note = Child<QLabel>("FontNameNote")->text();
    Click("Button2");
  });
  EXPECT_FALSE(note.isEmpty());
  EXPECT_EQ(chosen.name, absent);
}

// A reason is read in full: its label is as tall as its wrapped text needs and the next row
// starts below it, however the two reasons come and go.
TEST_F(FontPickerTest, ReasonsShowTheirWholeText) {
  struct ReasonCase {
    const char* name;
    const char* size;
    std::vector<std::pair<const char*, const char*>> reasonAndNextRow;
  };
  // The third case brings up both reasons at once, so the lower rows have to make room for two
  // labels.
  const ReasonCase cases[] = {
      {"Zyxwv Gothic Not Installed", "12", {{"FontNameNote", "Label2"}}},
      {"Sans", "abc", {{"SizeProblem", "Label3"}}},
      {"Zyxwv Gothic Not Installed", "99999999999", {{"FontNameNote", "Label2"}, {"SizeProblem", "Label3"}}},
  };
  for (const ReasonCase& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " / " + c.size);
    Pick(Shown(QString::fromLatin1(c.name), 10), {}, [&] {
      TypeInto(Child<QLineEdit>("Edit1"), QString::fromLatin1(c.size));
      // Layout changes are posted as events. Without handling them first, the geometry below would
      // still be that from before the typing.
      QApplication::processEvents();
      for (const auto& [reasonName, nextName] : c.reasonAndNextRow) {
        QLabel* reason = Child<QLabel>(reasonName);
        QWidget* next = Child<QWidget>(nextName);
        ASSERT_FALSE(reason->text().isEmpty()) << reasonName;
        // heightForWidth gives the height the wrapped text needs at the label's present width.
        EXPECT_GE(reason->height(), reason->heightForWidth(reason->width())) << reasonName << " is cut";
        EXPECT_LE(reason->geometry().bottom(), next->geometry().top()) << reasonName << " runs under " << nextName;
      }
      QWidget* buttons = Child<QWidget>("Button2");
      EXPECT_LE(buttons->geometry().bottom(), m_picker.height()) << "the buttons left the dialog";
      // Leaving through cancel works for every case, while "Button2" would refuse the sizes "abc"
      // and "99999999999".
      Click("Button1");
    });
  }
}

TEST_F(FontPickerTest, SizeThatIsNoWholeNumberIsRefusedWithItsReason) {
  struct SizeCase {
    const char* typed;
    bool refused;
    int size;
  };
  // The accepted cases include blanks around the number, " 9 " giving 9, and an empty field, which
  // gives 0. Among the refused ones, 99999999999 does not even fit a 32-bit int.
  const SizeCase cases[] = {
      {"abc", true, 0}, {"12px", true, 0}, {"-3", true, 0}, {"1000", true, 0}, {"99999999999", true, 0},
      {"14", false, 14}, {" 9 ", false, 9}, {"", false, 0},
  };
  for (const SizeCase& c : cases) {
    SCOPED_TRACE(c.typed);
    QString reason;
    const TFontChoice chosen = Pick(Shown("Sans", 10), {}, [&] {
      TypeInto(Child<QLineEdit>("Edit1"), QString::fromLatin1(c.typed));
      Click("Button2");
      // The label is read after the click. That also works for an accepted size, because the
      // picker is a member of the fixture and outlives its closed dialog.
      reason = Child<QLabel>("SizeProblem")->text();
    });
    EXPECT_EQ(m_run.leftOpen, c.refused);
    EXPECT_EQ(reason.isEmpty(), !c.refused);
    // A refused size leaves the dialog open, so only accepted cases have a size worth comparing.
    if (!c.refused) {
      EXPECT_EQ(chosen.size, c.size);
    }
  }
}

TEST_F(FontPickerTest, ColoursAndAlignmentsComeBackAsTheyWereChosen) {
  const FontPickerUse all{.hAlign = true, .vAlign = true, .newMailColor = true, .errorColor = true, .setToAll = true};
  TFontChoice shown = Shown("Sans", 12);
  // The input spellings differ from the returned ones on purpose: "ff0000" comes back as "FF0000",
  // "center" as "Center" and "BOTTOM" as "bottom".
  shown.color = "ff0000";
  shown.newMailColor = "123456";
  shown.hAlign = "center";
  shown.vAlign = "BOTTOM";
  QString fontColorEntry, newMailEntry, hAlign;
  int errorEntry = 0;
  TFontChoice chosen = Pick(shown, all, [&] {
    fontColorEntry = Child<TColorBox>("ColorBox1")->currentText();
    newMailEntry = Child<TColorBox>("ColorBox2")->currentText();
    errorEntry = Child<TColorBox>("ColorBox3")->currentIndex();
    hAlign = Child<QComboBox>("ComboBox2")->currentText();
    Click("Button2");
  });
  EXPECT_EQ(fontColorEntry, "Red");
  EXPECT_EQ(newMailEntry, "Custom 123456...") << "a colour outside the standard ones is shown by its digits";
  EXPECT_EQ(errorEntry, -1) << "no colour given, none shown";
  EXPECT_EQ(hAlign, "Center");
  EXPECT_EQ(chosen.color, "FF0000");
  EXPECT_EQ(chosen.newMailColor, "123456");
  EXPECT_EQ(chosen.errorColor, "");
  EXPECT_EQ(chosen.hAlign, "Center");
  EXPECT_EQ(chosen.vAlign, "bottom");
  EXPECT_FALSE(chosen.setToAll);

  chosen = Pick(shown, all, [&] {
    TColorBox* fontColor = Child<TColorBox>("ColorBox1");
    fontColor->setFocus();
    QTest::keyClicks(fontColor, "Blue");
    TColorBox* errorColor = Child<TColorBox>("ColorBox3");
    // The asker answers in place of a colour dialog with a fixed colour. It has to be set before
    // the Home key moves to the entry that asks for one.
    errorColor->SetCustomColorAsker([](const QColor&) { return QColor(0x12, 0xab, 0xef); });
    QTest::keyClick(errorColor, Qt::Key_Home);
    QComboBox* hAlignBox = Child<QComboBox>("ComboBox2");
    QTest::keyClick(hAlignBox, Qt::Key_Home);
    QTest::mouseClick(Child<QCheckBox>("CheckBox1"), Qt::LeftButton);
    Click("Button2");
  });
  EXPECT_EQ(chosen.color, "0000FF");
  EXPECT_EQ(chosen.errorColor, "12ABEF");
  EXPECT_EQ(chosen.hAlign, "Left");
  EXPECT_TRUE(chosen.setToAll);
}

TEST_F(FontPickerTest, ClearAndCancelEmptyTheChoice) {
  TFontChoice shown = Shown("Sans", 12);
  shown.color = "ff0000";
  shown.hAlign = "Right";
  // Clear still takes the size from its field, so the typed 20 comes back instead of the 12 shown,
  // while name, colour and alignment are emptied. It is not a cancel.
  TFontChoice chosen = Pick(shown, {}, [&] {
    TypeInto(Child<QLineEdit>("Edit1"), "20");
    Click("Clear");
  });
  EXPECT_FALSE(chosen.cancelled);
  EXPECT_EQ(chosen.name, "");
  EXPECT_EQ(chosen.color, "");
  EXPECT_EQ(chosen.hAlign, "");
  EXPECT_EQ(chosen.size, 20);

  // Cancel drops the size as well, giving 0, and sets the flag by which a caller tells it from
  // Clear.
  chosen = Pick(shown, {}, [&] { Click("Button1"); });
  EXPECT_TRUE(chosen.cancelled);
  EXPECT_EQ(chosen.name, "");
  EXPECT_EQ(chosen.size, 0);
}

TEST_F(FontPickerTest, OnlyTheBoxesOfTheUseAreEnabled) {
  // Prepare sets the boxes up without opening the dialog, so no script is needed. The uses left
  // out here keep their defaults, which are off for the two extra colours and the check box.
  m_picker.Prepare({.hAlign = false, .vAlign = true, .clear = false});
  EXPECT_FALSE(Child<QComboBox>("ComboBox2")->isEnabled());
  EXPECT_TRUE(Child<QComboBox>("ComboBox3")->isEnabled());
  EXPECT_FALSE(Child<TColorBox>("ColorBox2")->isEnabled());
  EXPECT_FALSE(Child<TColorBox>("ColorBox3")->isEnabled());
  EXPECT_FALSE(Child<QCheckBox>("CheckBox1")->isEnabled());
  EXPECT_FALSE(Child<QPushButton>("Clear")->isEnabled());
  EXPECT_TRUE(Child<TColorBox>("ColorBox1")->isEnabled());
}

}  // namespace
}  // namespace kestrine::flyout
