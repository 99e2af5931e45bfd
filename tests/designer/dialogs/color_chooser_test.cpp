// The colour chooser driven through its widgets: given and typed colours, the bars, picture
// names, the border width, and the refusal of texts that are neither.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include "designer/dialogs/color_chooser.h"
#include "tests/designer/support/modal_script.h"

namespace kestrine::flyout {
namespace {

using kestrine::testing::ModalRun;
using kestrine::testing::WhileModal;

// Checks how the colour chooser keeps its text field, three colour bars, swatch and border width
// in step, and what it hands back. Modal tests go through Choose, which passes colour and width by
// reference, runs a script while the dialog is open and returns whether the choice was accepted.
// Tests that need no closing call load, act on the widgets and read values or the widgets
// directly. A script reads widget states before its closing click, and m_run.leftOpen reports a
// dialog that the script did not get closed.
class ColorChooserTest : public ::testing::Test {
 protected:
  template <class T>
  T* Child(const char* name) {
    T* child = m_chooser.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
  }
  void Click(const char* button) { QTest::mouseClick(Child<QPushButton>(button), Qt::LeftButton); }
  // Typing replaces the selected text by itself, so Backspace is needed just for an empty text,
  // where keyClicks sends nothing and the old value would stay.
  void Type(const char* text) {
    QLineEdit* edit = Child<QLineEdit>("Edit1");
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    if (*text == 0) QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, QString::fromLatin1(text));
  }
  // Reads the bars in the order red, green, blue, so the result compares directly with a QColor.
  QColor Bars() {
    return QColor(Child<QScrollBar>("ScrollBar1")->value(), Child<QScrollBar>("ScrollBar2")->value(),
                  Child<QScrollBar>("ScrollBar3")->value());
  }
  // One step up, as a click on the bar's arrow at its right end.
  void StepUp(const char* bar) {
    QScrollBar* scrollBar = Child<QScrollBar>(bar);
    QTest::mouseClick(scrollBar, Qt::LeftButton, {}, QPoint(scrollBar->width() - 3, scrollBar->height() / 2));
  }
  // The first bar stands for the three colour bars here.
  bool BarsEnabled() { return Child<QScrollBar>("ScrollBar1")->isEnabled(); }

  // Runs ChooseColor with the script as the author's part.
  bool Choose(QString& color, int& width, std::function<void()> script) {
    // Both variables are updated in place when the choice is accepted; after Cancel or a refusal
    // the tests expect the caller's values unchanged.
    return WhileModal(m_chooser, m_run, std::move(script), [&] { return m_chooser.ChooseColor(color, width); });
  }

  TColorChooser m_chooser;
  ModalRun m_run;
};

struct ChooserCase {
  const char* name;
  const char* given;
  // An empty string is not the same as null: it empties the field by hand, as in "emptied by
  // hand".
  const char* typed;  // typed into Edit1 over what was given; null for nothing typed
  QColor bars;
  bool barsEnabled;
  const char* result;
};

// A short colour is filled with zeros on the left, not doubled digit by digit: "FFF" becomes
// 000FFF, so red 0, green 15, blue 255. A picture sets the bars to black and disables them, while
// an empty text gives black bars that stay enabled. The given "bg" is neither colour nor picture,
// yet it comes back as it was.
const ChooserCase kChooserCases[] = {
    {"six-digit colour", "ff8000", nullptr, QColor(255, 128, 0), true, "FF8000"},
    {"short colour typed", "", "FFF", QColor(0, 15, 255), true, "000FFF"},
    {"colour typed over a picture", "bg.png", "00ff00", QColor(0, 255, 0), true, "00FF00"},
    {"picture name", "bg.png", nullptr, QColor(0, 0, 0), false, "bg.png"},
    {"picture in a subfolder typed", "ff0000", "tiles/blue.png", QColor(0, 0, 0), false, "tiles/blue.png"},
    {"empty", "", nullptr, QColor(0, 0, 0), true, ""},
    {"emptied by hand", "ff8000", "", QColor(0, 0, 0), true, ""},
    {"odd value passed in is returned untouched", "bg", nullptr, QColor(0, 0, 0), false, "bg"},
};

TEST_F(ColorChooserTest, OkReturnsTheBarsForAColourAndTheTextOtherwise) {
  for (const ChooserCase& c : kChooserCases) {
    SCOPED_TRACE(c.name);
    QString color = QString::fromLatin1(c.given);
    int width = kNoBorderWidth;
    QColor bars;
    bool barsEnabled = false;
    const bool chosen = Choose(color, width, [&] {
      // Tests the pointer and not the content, so the case with an empty text still reaches Type.
      if (c.typed) Type(c.typed);
      bars = Bars();
      barsEnabled = BarsEnabled();
      Click("Button3");
    });
    EXPECT_TRUE(chosen);
    EXPECT_FALSE(m_run.leftOpen);
    EXPECT_EQ(bars, c.bars);
    EXPECT_EQ(barsEnabled, c.barsEnabled);
    EXPECT_EQ(color, QString::fromLatin1(c.result));
    // No case touches the width, so the marker for "no width" has to survive Ok.
    EXPECT_EQ(width, kNoBorderWidth);
  }
}

TEST_F(ColorChooserTest, GivenColourIsShownInUpperCase) {
  m_chooser.load({"ff8000"});
  EXPECT_EQ(Child<QLineEdit>("Edit1")->text(), "FF8000");
}

TEST_F(ColorChooserTest, MovingTheBarsWritesTheColourAndTheSwatch) {
  QString color = "000000";
  int width = kNoBorderWidth;
  QString shown;
  QColor swatch;
  ASSERT_TRUE(Choose(color, width, [&] {
    // End takes red and blue to their maximum, 255 or FF. Green goes to its minimum with Home and
    // then one step up to 1, which gives FF01FF. Three different actions on the bars would reveal
    // swapped channels or a missing leading zero.
    QTest::keyClick(Child<QScrollBar>("ScrollBar1"), Qt::Key_End);
    QTest::keyClick(Child<QScrollBar>("ScrollBar3"), Qt::Key_End);
    QTest::keyClick(Child<QScrollBar>("ScrollBar2"), Qt::Key_Home);
    StepUp("ScrollBar2");
    shown = Child<QLineEdit>("Edit1")->text();
    swatch = Child<QWidget>("Panel1")->palette().color(QPalette::Window);
    Click("Button3");
  }));
  EXPECT_EQ(shown, "FF01FF");
  EXPECT_EQ(swatch, QColor(255, 1, 255));
  EXPECT_EQ(color, "FF01FF");
}

TEST_F(ColorChooserTest, TextThatIsNeitherColourNorPictureIsRefusedWithItsReason) {
  // "zz" is not hexadecimal and names no picture, and "FFFFFFF" has one digit too many. The paths
  // end in .png but leave the theme's folder: by climbing, by being absolute, or by entering one
  // folder and climbing two.
  const char* const refused[] = {"zz", "FFFFFFF", "../outside.png", "/etc/tile.png", "tiles/../../up.png"};
  for (const char* typed : refused) {
    SCOPED_TRACE(typed);
    QString color = "ff8000";
    int width = kNoBorderWidth;
    QString reason;
    Choose(color, width, [&] {
      Type(typed);
      Click("Button3");
      // The reason is read while the dialog is still open, after Ok has been refused.
      reason = Child<QLabel>("ColorProblem")->text();
    });
    EXPECT_TRUE(m_run.leftOpen) << "Ok closed the dialog";
    EXPECT_FALSE(reason.isEmpty());
    EXPECT_EQ(color, "ff8000");
  }
}

TEST_F(ColorChooserTest, ClearEmptiesAndCancelKeepsBothValues) {
  QString color = "ff8000";
  int width = 2;
  QString readout;
  bool readoutEnabled = false;
  EXPECT_FALSE(Choose(color, width, [&] {
    readoutEnabled = Child<QLabel>("Label2")->isEnabled();
    // The bar moves from 2 to 3 and the readout follows at once, but Button2 cancels, so the
    // caller's width stays 2.
    StepUp("ScrollBar4");
    readout = Child<QLabel>("Label2")->text();
    Click("Button2");
  }));
  EXPECT_TRUE(readoutEnabled);
  EXPECT_EQ(readout, "3px");
  EXPECT_EQ(color, "ff8000");
  EXPECT_EQ(width, 2);

  EXPECT_TRUE(Choose(color, width, [&] {
    // This run starts from 2 again, so one step gives 3; a width kept from the cancelled run would
    // give 4. Button4 empties the colour and accepts in one click, and the changed width is
    // returned with it.
    StepUp("ScrollBar4");
    Click("Button4");
  }));
  EXPECT_EQ(color, "");
  EXPECT_EQ(width, 3);
}

TEST_F(ColorChooserTest, WithoutAWidthTheWidthBarIsOff) {
  m_chooser.load({"ff8000", kNoBorderWidth});
  EXPECT_FALSE(Child<QScrollBar>("ScrollBar4")->isEnabled());
  EXPECT_FALSE(Child<QLabel>("Label2")->isEnabled());
  EXPECT_EQ(Child<QLabel>("Label2")->text(), "0px");
  // The readout shows 0px, but the value handed back is still kNoBorderWidth, so a missing width
  // does not turn into a width of zero.
  EXPECT_EQ(m_chooser.values().borderWidth, kNoBorderWidth);
}

TEST_F(ColorChooserTest, PicturePickedWithTheButtonReplacesTheTextUnlessRefused) {
  QString answer = "pics/tile.png";
  // The lambda holds answer by reference, so changing the variable later changes what the next
  // click on Button1 receives.
  m_chooser.SetPictureSource([&] { return answer; });
  m_chooser.load({"ff8000"});
  Click("Button1");
  EXPECT_EQ(Child<QLineEdit>("Edit1")->text(), "pics/tile.png");
  EXPECT_FALSE(BarsEnabled());
  EXPECT_EQ(m_chooser.values().color, "pics/tile.png");

  answer.clear();  // cancelled or refused by the source
  m_chooser.load({"ff8000"});
  // An empty answer must leave the text alone; the colour loaded just before stays, in upper case.
  Click("Button1");
  EXPECT_EQ(Child<QLineEdit>("Edit1")->text(), "FF8000");
}

}  // namespace
}  // namespace kestrine::flyout
