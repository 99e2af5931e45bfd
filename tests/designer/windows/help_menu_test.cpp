// Help through the keys of the shown window: the theme guide that ships beside the program
// (F1), the keyboard shortcuts gathered from the menus, and About.
#include <QMessageBox>
#include <QTextBrowser>
#include <QTreeWidget>

#include "designer/dialogs/keyboard_shortcuts.h"
#include "designer/dialogs/theme_guide.h"
#include "designer/windows/help_menu.h"
#include "tests/designer/support/qt_printers.h"
#include "tests/designer/windows/editor_window.h"
#include "tests/designer/support/qtry_reported.h"

namespace kestrine::testing {
namespace {

using document::TKestrine;

// Each test starts its own window, sends F1 or Alt+H with a letter, and then picks up what
// appeared: the guide and the shortcuts through the window's Help object, the About box by its
// object name. The guide is read from the test's designer folder, which holds one only after
// GiveGuide, so that call must come before F1, and leaving it out gives the failing case. What
// appears is polled for rather than expected at once.
class HelpMenuTest : public EditorWindowTest {
 protected:
  // The guide as the build stages it beside the program, in the test's designer folder.
  void GiveGuide() {
    const QString staged = QFileInfo(QStringLiteral(KESTRINE_PROGRAM)).path() + "/guide/";
    // This creates the guide folder as well as pictures below it; QFile::copy makes no folders
    // itself and would fail without them.
    ASSERT_TRUE(QDir().mkpath(m_designer.path() + "/guide/pictures"));
    for (const QString& file : {QString("themes.md"), QString("preview.md"), QString("pictures/slate_docked.png")})
      ASSERT_TRUE(QFile::copy(staged + file, m_designer.path() + "/guide/" + file)) << file.toStdString();
  }
  // The command's row of the table, or none.
  static QTreeWidgetItem* Row(QTreeWidget* table, const QString& group, const QString& command) {
    // The table has two levels, groups at the top and commands beneath them, so commands of the
    // same name in different groups are kept apart.
    for (int g = 0; g < table->topLevelItemCount(); ++g) {
      QTreeWidgetItem* menu = table->topLevelItem(g);
      if (menu->text(0) != group) continue;
      for (int r = 0; r < menu->childCount(); ++r)
        if (menu->child(r)->text(0) == command) return menu->child(r);
    }
    // Reached when either the group or the command is absent, so callers must check for null
    // before using the row.
    return nullptr;
  }
  WindowPrompts m_prompts;
};

TEST_F(HelpMenuTest, F1ShowsTheShippedGuideWithItsPictures) {
  GiveGuide();
  auto window = StartWindow(m_prompts);
  QTest::keyClick(window.get(), Qt::Key_F1);
  document::TThemeGuide* guide = window->Help().Guide();
  ASSERT_NE(guide, nullptr);
  QTRY_VERIFY(guide->isVisible());
  EXPECT_EQ(guide->windowTitle(), "Theme guide");
  QTextDocument* text = guide->Browser()->document();
  EXPECT_TRUE(text->toPlainText().startsWith("Making gadget themes")) << text->toPlainText().left(80).toStdString();
  EXPECT_TRUE(text->toPlainText().contains("Working with Kestrine"));
  // The relative address is resolved against the guide's own location, so an image that is not
  // null shows that the picture was found beside the text.
  const QVariant picture = text->resource(QTextDocument::ImageResource, QUrl("pictures/slate_docked.png"));
  EXPECT_FALSE(picture.value<QImage>().isNull());
  // A link to a guide shipped beside it opens in the same window.
  guide->Browser()->setSource(QUrl("preview.md"));
  EXPECT_TRUE(guide->Browser()->source().toString().endsWith("preview.md"));
  EXPECT_FALSE(guide->Browser()->document()->toPlainText().isEmpty());
  // The guide is still read after Escape, so closing it must hide the window and not delete it.
  QTest::keyClick(guide, Qt::Key_Escape);
  EXPECT_FALSE(guide->isVisible());
}

TEST_F(HelpMenuTest, AGuideThatIsNotThereIsSaidSo) {
  auto window = StartWindow(m_prompts);
  // GiveGuide was not called, so the designer folder has no guide to show.
  PressMenuKeys(*window, Qt::Key_H, {Qt::Key_G});
  QTRY_COMPARE(m_prompts.told, QStringList{"The theme guide cannot be shown: " + m_designer.path() +
                                           "/guide/themes.md is missing or cannot be read."});
}

TEST_F(HelpMenuTest, KeyboardShortcutsListEveryMenuCommandWithKeysAndTheKeysOfNoMenu) {
  auto window = StartWindow(m_prompts);
  PressMenuKeys(*window, Qt::Key_H, {Qt::Key_K});
  document::TKeyboardShortcuts* shortcuts = window->Help().Shortcuts();
  ASSERT_NE(shortcuts, nullptr);
  QTRY_VERIFY(shortcuts->isVisible());
  EXPECT_EQ(shortcuts->windowTitle(), "Keyboard shortcuts");
  struct Case {
    const char* group;
    const char* command;
    QString keys;
  };
  // Keys that differ between platforms are taken from QKeySequence, while those written out are
  // expected to be the same everywhere.
  const Case cases[] = {
      {"File", "Save theme", QKeySequence(QKeySequence::Save).toString(QKeySequence::NativeText)},
      {"Edit", "Copy", QKeySequence::keyBindings(QKeySequence::Copy).first().toString(QKeySequence::NativeText)},
      {"Edit", "Duplicate", "Ctrl+D"},
      {"Help", "Theme guide", "F1"},
      {"Preview", "Move the selection by one grid step", "Shift+Arrow keys"},
      {"Key list", "Edit the selected value", "F2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    QTreeWidgetItem* row = Row(shortcuts->Table(), c.group, c.command);
    ASSERT_NE(row, nullptr);
    // Only the start is compared because a command may have several bindings, and the first may be
    // followed by others in the same cell.
    EXPECT_TRUE(row->text(1).startsWith(c.keys)) << row->text(1).toStdString();
  }
  // An entry without keys has no row.
  EXPECT_EQ(Row(shortcuts->Table(), "Help", "Keyboard shortcuts"), nullptr);
}

TEST_F(HelpMenuTest, AboutNamesTheProgramAndItsRelease) {
  auto window = StartWindow(m_prompts);
  PressMenuKeys(*window, Qt::Key_H, {Qt::Key_A});
  QMessageBox* about = nullptr;
  // The box is looked up afresh on each try and may not exist yet, so the null check has to come
  // before isVisible.
  QTRY_VERIFY((about = window->findChild<QMessageBox*>("AboutKestrine")) && about->isVisible());
  EXPECT_EQ(about->windowTitle(), "About Kestrine");
  EXPECT_TRUE(about->text().contains("Kestrine v1.5"));
  // qVersion gives the version of the Qt library loaded at run time, not the one compiled against.
  EXPECT_TRUE(about->text().contains(QString("Qt ") + qVersion()));
  QTest::keyClick(about, Qt::Key_Escape);
  // The box may be deleted only once the event loop runs again, so its absence is polled by name;
  // the old pointer must not be used after Escape.
  QTRY_VERIFY(!window->findChild<QMessageBox*>("AboutKestrine"));
}

}  // namespace
}  // namespace kestrine::testing
