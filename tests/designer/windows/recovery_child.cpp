// A designer to be killed: the real main window, offscreen, opens a theme and changes its name
// with the keys, as an author would in the key list; once its recovery copy holds that change it
// writes its document to DUMP_FILE, prints "ready" and waits for the end.
//
//   designer_recovery_child DESIGNER_FOLDER THEME_XML DUMP_FILE NEW_NAME
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTest>
#include <QTreeView>

#include <cstdio>

#include "designer/model/recovery_copy.h"
#include "designer/windows/kestrine_unit.h"
#include "designer/windows/preview_wiring.h"

namespace {

using namespace kestrine::document;

// Says what went wrong; 1, the exit code of a child that could not do its part (false as a test).
int Fail(const char* what) {
  std::fprintf(stderr, "designer_recovery_child: %s\n", what);
  return 1;
}

// The value of the "name" row typed over in place: F2, select all, the text, Return.
bool TypeName(TKestrine& window, const QString& name) {
  const int row = window.Document().RowOfKey(QStringLiteral("name"));
  if (row < 0) return !Fail("the theme has no name row");
  window.SelectRow(row);
  QTreeView* list = window.ListView1();
  list->setFocus();
  QTest::keyClick(list, Qt::Key_F2);
  QWidget* editor = QApplication::focusWidget();
  if (!editor || editor == list) return !Fail("F2 opened no editor");
  QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(editor, name);
  QTest::keyClick(editor, Qt::Key_Return);
  return QTest::qWaitFor([&] { return window.Document().GetVariable(QStringLiteral("name")) == name; }) ||
         !Fail("the typed name did not arrive");
}

// The copy in the recovery folder that holds what the document holds.
bool RecoveryCopyHolds(const std::vector<TThemeVariable>& pairs) {
  for (const QString& file : QDir(RecoveryFolder()).entryList({QStringLiteral("*.recovery")}, QDir::Files)) {
    bf::Result<RecoveryCopy> copy = ReadRecoveryFile(RecoveryFolder() + file);
    if (copy.ok() && copy->pairs == pairs) return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  const QStringList arguments = QCoreApplication::arguments();
  if (arguments.size() != 5) {
    Fail("usage: DESIGNER_FOLDER THEME_XML DUMP_FILE NEW_NAME");
    return 2;
  }
  Prompts prompts;
  prompts.inform = [](QWidget*, const QString& message) { std::fprintf(stderr, "told: %s\n", qPrintable(message)); };
  prompts.confirm = [](QWidget*, const QString&) { return false; };
  TKestrine window(arguments[1], prompts);
  window.KeepRecoveryCopies();
  window.InstallPreview(kestrine::canvas::PreviewPaneFor(window));
  window.show();
  if (!QTest::qWaitForWindowActive(&window)) return Fail("the window did not come up");
  window.OpenThemeFile(arguments[2]);
  if (window.ThemePath() != arguments[2]) return Fail("the theme did not open");
  // The progress window took the focus with it; the offscreen platform does not give it back.
  window.activateWindow();
  if (!QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == window.windowHandle(); }))
    return Fail("the window did not come back");
  if (!TypeName(window, arguments[4])) return 1;
  if (!QTest::qWaitFor([&] { return RecoveryCopyHolds(window.Document().List()); }, 20000))
    return Fail("no recovery copy holds the change");
  if (!WriteRecoveryFile(arguments[3], {QString(), window.ThemePath(), window.Document().List()}).ok())
    return Fail("the document could not be written out");
  std::puts("ready");
  std::fflush(stdout);
  return application.exec();
}
