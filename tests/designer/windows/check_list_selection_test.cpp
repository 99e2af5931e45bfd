// "Check theme" and the preview, through the shown window with real keys and clicks: a row
// about an item selects that item on the canvas (its frame drawn, the preview showing the mode
// the fault is about) as well as its key row; a row about no item, and a note about an item of
// the mode not shown, select the key row alone and leave the canvas as it was.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QTest>

#include <optional>

#include "designer/editing/item_selection.h"
#include "designer/model/theme_document.h"
#include "designer/windows/preview_canvas.h"
#include "tests/designer/windows/window_fixture.h"

namespace kestrine::canvas {
namespace {

using document::ThemeVariables;

class CheckListSelectionTest : public CanvasWindowTest {
 protected:
  void SetUp() override {
    CanvasWindowTest::SetUp();
    m_window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
  }

  // A saved theme whose problems name items of both modes, a mailbox row and the thumbnail:
  // the second docked picture's file is missing, the second undocked text tests an unknown
  // value, the first undocked text names a font no computer has, and the thumbnail is missing.
  void OpenThemeWithProblems() {
    const QString theme = m_designer.path() + "/Themes/Checked/theme.xml";
    ASSERT_TRUE(QDir().mkpath(QFileInfo(theme).path()));
    ThemeVariables document;
    document::NewThemeDocument(document);
    document.SetVariable("small_width", "320");
    document.SetVariable("thumbnail", "Thumb.png");
    for (int n = 0; n < 2; ++n) {
      document.AddVariable("additional_image_id_small", QString::number(n));
      document.AddVariable("additional_imageurl_small", n == 0 ? "Lost.png" : "Gone.png");
      document.AddVariable("additional_imagex_small", QString::number(200 + 40 * n));
      document.AddVariable("additional_imagey_small", "4");
      document.AddVariable("additional_text_id_large", QString::number(n));
      document.AddVariable("additional_text_large", "Item");
      document.AddVariable("additional_textx_large", QString::number(120 + 60 * n));
      document.AddVariable("additional_texty_large", "4");
      document.AddVariable("additional_text_font_large", n == 0 ? "No Such Font Anywhere" : "");
      document.AddVariable("additional_text_condition_key_large", n == 0 ? "" : "%nothing_known%");
    }
    ASSERT_TRUE(document::SaveThemeDocument(document, theme));
    m_window->OpenThemeFile(theme);
    ASSERT_EQ(m_window->ThemePath(), theme) << m_told.join("\n").toStdString();
    // A theme file cannot carry this; it is the document's own value, as a file opened from
    // elsewhere may give.
    m_window->Document().SetVariable("caption_text_small", "<b>x</b>");
    m_window->DrawAccountsCombo()->setCurrentIndex(2);
    m_window->ModeCombo()->setCurrentIndex(0);
  }

  // Theme > Check theme, from the keyboard.
  QListWidget* OpenCheckList() {
    m_window->activateWindow();
    QApplication::setActiveWindow(m_window.get());
    QTest::keyClick(m_window.get(), Qt::Key_T, Qt::AltModifier);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return nullptr;
    QTest::keyClick(menu, Qt::Key_C);
    auto* list = m_window->findChild<QListWidget*>("ProblemList");
    return list && list->isVisible() ? list : nullptr;
  }

  // The selection frame is painted just outside the object's left edge, half-way down.
  bool FrameShownAround(const ObjectRef& ref) const {
    const int drawn = FindDrawn(State().Objects, ref);
    if (drawn < 0) return false;
    const TSelectableObject& object = State().Objects[static_cast<std::size_t>(drawn)];
    const QRect onScreen = m_pane->Image1()->ToWidget(
        QRect(QPoint(object.Left, object.Top), QPoint(object.Right - 1, object.Bottom - 1)));
    const QImage shown = m_pane->Image1()->grab().toImage();
    const QColor outer = m_pane->Image1()->palette().color(QPalette::Active, QPalette::Highlight);
    return shown.pixelColor(onScreen.left() - 2, onScreen.center().y()) == outer;
  }
};

TEST_F(CheckListSelectionTest, ARowSelectsTheItemItNamesOnThePreview) {
  ASSERT_NO_FATAL_FAILURE(OpenThemeWithProblems());
  QListWidget* list = OpenCheckList();
  ASSERT_NE(list, nullptr);
  ThemeVariables& document = m_window->Document();
  struct Case {
    const char* line;
    const char* key;
    int occurrence;
    std::optional<ObjectRef> selected;  // none: the selection stays as it was
    int mode;                           // the mode shown afterwards: 0 docked, 1 undocked
  };
  const Case cases[] = {
      {"missing picture Gone.png (additional_imageurl_small, item 2)", "additional_imageurl_small", 1,
       ObjectRef{okPicture, 1}, 0},
      // A fault about the other mode's item shows that mode.
      {"condition of text 2 in undocked mode names no known value", "additional_text_condition_key_large", 1,
       ObjectRef{okText, 1}, 1},
      {"value of caption_text_small cannot be read back unchanged", "caption_text_small", 0, ObjectRef{okCaption, 0}, 0},
      // A note leaves the mode alone; its item is not shown, so only the key row is selected.
      {"Note: font 'no such font anywhere' is not installed here", "additional_text_font_large", 0, std::nullopt, 0},
      {"missing thumbnail Thumb.png (thumbnail)", "thumbnail", 0, std::nullopt, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const std::vector<ObjectRef> before = m_pane->Selection().Objects();
    const QList<QListWidgetItem*> rows = list->findItems(QString::fromUtf8(c.line), Qt::MatchExactly);
    ASSERT_EQ(rows.size(), 1);
    list->scrollToItem(rows.first());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(rows.first()).center());
    EXPECT_EQ(m_window->SelectedRow(), document.RowOfKey(c.key, c.occurrence));
    EXPECT_EQ(m_window->ModeCombo()->currentIndex(), c.mode);
    if (!c.selected) {
      EXPECT_EQ(m_pane->Selection().Objects(), before);
      continue;
    }
    EXPECT_EQ(m_pane->Selection().Objects(), std::vector<ObjectRef>{*c.selected});
    EXPECT_TRUE(FrameShownAround(*c.selected));
  }
}

// The list left open while another theme is made shows that theme's problems: the rows of the
// theme checked before would select unrelated keys of the new one.
TEST_F(CheckListSelectionTest, AListLeftOpenChecksTheThemeOpenedNext) {
  ASSERT_NO_FATAL_FAILURE(OpenThemeWithProblems());
  QListWidget* list = OpenCheckList();
  ASSERT_NE(list, nullptr);
  const QString gone = "missing picture Gone.png (additional_imageurl_small, item 2)";
  ASSERT_EQ(list->findItems(gone, Qt::MatchExactly).size(), 1);
  QTest::mouseClick(m_window->LinkLabel("Label7"), Qt::LeftButton);
  ASSERT_EQ(m_window->Document().GetVariable("name"), "My Theme");
  EXPECT_TRUE(list->isVisible());
  EXPECT_TRUE(list->findItems(gone, Qt::MatchExactly).isEmpty());
  EXPECT_EQ(list->findItems("Note: font 'segoe ui' is not installed here", Qt::MatchExactly).size(), 1);
}

}  // namespace
}  // namespace kestrine::canvas
