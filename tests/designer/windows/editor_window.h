#pragma once
// Main windows as the program puts them together (the real preview installed), shown offscreen
// over one designer folder with the built engine and a copy of a shipped theme, so that a test
// can close one window and start the next as a restart would; the settings and recovery copies
// they share are those of the test program (private_store_main.cpp).
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QMainWindow>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

#include <initializer_list>
#include <memory>

#include "designer/windows/kestrine_unit.h"
#include "designer/windows/preview_canvas.h"
#include "designer/windows/preview_wiring.h"
#include "tests/designer/support/engine_folder.h"
#include "tests/support/engine_sandbox.h"
#include "tests/designer/support/qtry_reported.h"

namespace kestrine::testing {

// Copies a theme the build stages beside the designer (Themes/NAME) into folder/NAME.
inline void CopyStagedTheme(const QString& name, const QString& folder) {
  const QDir staged(QFileInfo(QStringLiteral(KESTRINE_PROGRAM)).path() + "/Themes/" + name);
  ASSERT_TRUE(staged.exists()) << staged.path().toStdString();
  ASSERT_TRUE(QDir().mkpath(folder + "/" + name));
  for (const QString& file : staged.entryList(QDir::Files))
    ASSERT_TRUE(QFile::copy(staged.filePath(file), folder + "/" + name + "/" + file));
}

// Opens a menu of the menu bar with Alt and its key, then presses keys in the menus that come up,
// as a person reaches a command without the mouse.
inline void PressMenuKeys(QMainWindow& window, Qt::Key menu, std::initializer_list<Qt::Key> keys) {
  QTest::keyClick(&window, menu, Qt::AltModifier);
  for (Qt::Key key : keys) {
    QTRY_VERIFY(qobject_cast<QMenu*>(QApplication::activePopupWidget()));
    QTest::keyClick(QApplication::activePopupWidget(), key);
  }
}

// What the window asked and told, and the answers it gets.
struct WindowPrompts {
  QStringList told;
  QString openPath;
  QString savePath;
  document::SaveChoice saveChoice = document::SaveChoice::Cancel;
  // The button index chosen in each three-way question, in order; -1 once they run out.
  std::vector<int> choices;
  QStringList choiceQuestions;

  document::Prompts Make() {
    document::Prompts prompts;
    prompts.confirm = [this](QWidget*, const QString& question) {
      told << question;
      return true;
    };
    prompts.chooseSave = [this](QWidget*, const QString& question) {
      told << question;
      return saveChoice;
    };
    prompts.inform = [this](QWidget*, const QString& message) { told << message; };
    prompts.openFile = [this](QWidget*, const QString&, const QString&, const QString&) { return openPath; };
    prompts.saveFile = [this](QWidget*, const QString&, const QString&, const QString&, const QString&) {
      return savePath;
    };
    prompts.choose = [this](QWidget*, const QString& question, const QStringList&) {
      choiceQuestions << question;
      if (choices.empty()) return -1;
      const int choice = choices.front();
      choices.erase(choices.begin());
      return choice;
    };
    return prompts;
  }
};

class EditorWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GiveEngineFiles(m_designer.path(), m_sandbox);
    ASSERT_NO_FATAL_FAILURE(CopyStagedTheme("Ember", ThemesFolder()));
    ASSERT_NO_FATAL_FAILURE(CopyStagedTheme("Slate", ThemesFolder()));
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(m_sandbox.ConfigHome()));
  }
  QString ThemesFolder() const { return m_designer.path() + "/Themes"; }
  QString ThemeFile(const QString& name) const { return ThemesFolder() + "/" + name + "/theme.xml"; }

  // A new window, shown and active, with its own prompts.
  std::unique_ptr<document::TKestrine> StartWindow(WindowPrompts& prompts) {
    auto window = std::make_unique<document::TKestrine>(m_designer.path() + "/", prompts.Make());
    window->InstallPreview(canvas::PreviewPaneFor(*window, [this](QWidget*, const QString& error) { m_errors << error; }));
    window->show();
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
    return window;
  }

  // Open (Ctrl+O) answered with the theme of that name.
  void OpenWithKeys(document::TKestrine& window, WindowPrompts& prompts, const QString& name) {
    prompts.openPath = ThemeFile(name);
    QTest::keyClick(&window, Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(window.ThemePath(), ThemeFile(name));
    // The progress window shown while the theme was read took the focus with it, and the
    // offscreen platform does not give it back when it hides.
    window.activateWindow();
    EXPECT_TRUE(QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == window.windowHandle(); }));
  }

  bf::testing::EngineSandbox m_sandbox;
  QTemporaryDir m_designer;
  QStringList m_errors;
};

}  // namespace kestrine::testing
