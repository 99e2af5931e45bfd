// What the main window remembers between starts: File > Open Recent, the folder the file
// dialogs start in, and its layout, through real keys and mouse on shown windows, each start a
// new window over the same settings.
#include <QHeaderView>
#include <QSplitter>
#include <QTreeView>

#include "designer/model/remembered_state.h"
#include "designer/model/variable_rows.h"
#include "tests/designer/support/qt_printers.h"
#include "tests/designer/windows/editor_window.h"
#include "tests/designer/support/qtry_reported.h"

namespace kestrine::testing {
namespace {

using document::TKestrine;

class WindowMemoryTest : public EditorWindowTest {
 protected:
  void SetUp() override {
    EditorWindowTest::SetUp();
    Forget();
  }
  // Other tests of this program share the settings: nothing is left for them, nor taken from them.
  void TearDown() override { Forget(); }
  static void Forget() {
    EXPECT_TRUE(document::StoreRecentThemes({}).ok());
    for (const char* name : {"WindowGeometry", "SplitterState", "KeyColumnWidth", "Zoom", "LastFolder"})
      EXPECT_TRUE(document::DeleteSetting(name, "Settings", "").ok());
  }
  QStringList RecentEntries(TKestrine& window) {
    emit window.RecentMenu()->aboutToShow();
    QStringList paths;
    for (QAction* action : window.RecentMenu()->actions())
      if (action->data().isValid()) paths << action->data().toString();
    return paths;
  }
};

TEST_F(WindowMemoryTest, OpenRecentAfterARestartOpensTheThemeFromTheKeyboard) {
  WindowPrompts prompts;
  {
    auto first = StartWindow(prompts);
    for (const char* name : {"Slate", "Ember"}) OpenWithKeys(*first, prompts, name);
    QTest::keyClick(first.get(), Qt::Key_Q, Qt::ControlModifier);
    ASSERT_FALSE(first->isVisible());
  }
  auto second = StartWindow(prompts);
  EXPECT_EQ(RecentEntries(*second), (QStringList{ThemeFile("Ember"), ThemeFile("Slate")}));
  // File, Open Recent, the second entry.
  PressMenuKeys(*second, Qt::Key_F, {Qt::Key_R, Qt::Key_2});
  QTRY_COMPARE(second->ThemePath(), ThemeFile("Slate"));
  EXPECT_EQ(second->windowTitle(), "Slate Night \u2014 " + ThemeFile("Slate"));
  EXPECT_EQ(RecentEntries(*second), (QStringList{ThemeFile("Slate"), ThemeFile("Ember")}));
  // Open starts among the themes used last.
  EXPECT_EQ(second->ChooserFolder(), ThemesFolder() + "/");
  EXPECT_TRUE(prompts.told.isEmpty()) << prompts.told.join('|').toStdString();
}

TEST_F(WindowMemoryTest, AThemeThatHasGoneIsSaidSoAndLeavesTheListWhichClearEmpties) {
  WindowPrompts prompts;
  auto window = StartWindow(prompts);
  for (const char* name : {"Slate", "Ember"}) OpenWithKeys(*window, prompts, name);
  ASSERT_TRUE(QDir(ThemesFolder() + "/Slate").removeRecursively());
  PressMenuKeys(*window, Qt::Key_F, {Qt::Key_R, Qt::Key_2});
  QTRY_COMPARE(prompts.told, QStringList{"There is no theme file at " + ThemeFile("Slate") + "."});
  EXPECT_EQ(window->ThemePath(), ThemeFile("Ember"));
  EXPECT_EQ(RecentEntries(*window), QStringList{ThemeFile("Ember")});

  PressMenuKeys(*window, Qt::Key_F, {Qt::Key_R, Qt::Key_C});
  QTRY_VERIFY(RecentEntries(*window).isEmpty());
  EXPECT_TRUE(document::ReadRecentThemes().isEmpty());
}

TEST_F(WindowMemoryTest, SizeSplitterKeyColumnAndZoomComeBackAfterARestart) {
  WindowPrompts prompts;
  QList<int> splitSizes;
  int keyColumn = 0;
  {
    auto first = StartWindow(prompts);
    OpenWithKeys(*first, prompts, "Ember");
    first->resize(1180, 720);
    QTRY_COMPARE(first->size(), QSize(1180, 720));
    // The splitter's handle and the key column's edge dragged with the mouse, the zoom from the keys.
    const int previewWidth = first->Splitter()->sizes().value(0);
    QSplitterHandle* handle = first->Splitter()->handle(1);
    const QPoint grip = handle->rect().center();
    QTest::mousePress(handle, Qt::LeftButton, {}, grip);
    QTest::mouseMove(handle, grip - QPoint(120, 0));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, grip - QPoint(120, 0));
    splitSizes = first->Splitter()->sizes();
    ASSERT_EQ(splitSizes.value(0), previewWidth - 120);
    QHeaderView* header = first->ListView1()->header();
    const int fitted = header->sectionSize(document::VariableRows::kKeyColumn);
    const int key = document::VariableRows::kKeyColumn;
    const int edge = header->sectionViewportPosition(key) + header->sectionSize(key) - 1;
    const QPoint from(edge, header->height() / 2), to(edge + 37, header->height() / 2);
    QTest::mousePress(header->viewport(), Qt::LeftButton, {}, from);
    QTest::mouseMove(header->viewport(), to);
    QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, to);
    keyColumn = header->sectionSize(key);
    ASSERT_EQ(keyColumn, fitted + 37);
    QTest::keyClick(first.get(), Qt::Key_Plus, Qt::ControlModifier);
    ASSERT_EQ(first->Preview().Zoom(), 2);
    QTest::keyClick(first.get(), Qt::Key_Q, Qt::ControlModifier);
  }
  ASSERT_EQ(splitSizes.size(), 2);
  auto second = StartWindow(prompts);
  EXPECT_EQ(second->size(), QSize(1180, 720));
  EXPECT_EQ(second->Splitter()->sizes(), splitSizes);
  EXPECT_EQ(second->Preview().Zoom(), 2);
  // The width the author gave the key column holds for the next theme too.
  OpenWithKeys(*second, prompts, "Slate");
  EXPECT_EQ(second->ListView1()->header()->sectionSize(document::VariableRows::kKeyColumn), keyColumn);
}

}  // namespace
}  // namespace kestrine::testing
