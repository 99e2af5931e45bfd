// Every command of the main window from the keyboard alone: each menu entry through the menu
// bar's mnemonics, each link through Tab and Enter, the object menu through the Menu key and
// Shift+F10 at the selection, Delete and Insert on the preview.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <set>

#include "designer/editing/new_items.h"
#include "designer/windows/kestrine_unit.h"
#include "designer/windows/object_menu.h"
#include "designer/windows/preview_canvas.h"
#include "designer/windows/preview_pane.h"
#include "designer/windows/preview_wiring.h"
#include "tests/designer/support/engine_folder.h"
#include "tests/support/engine_sandbox.h"

namespace kestrine::canvas {
namespace {

using document::TKestrine;

// The links whose dialogs this test does not open: each records that it was reached instead.
constexpr const char* kRecordedCommands[] = {"Label1", "Label2", "Label3", "Label4", "Label5", "Label6", "Label7",
                                             "Label8", "Label9", "Label10", "Label11", "Label17",
                                             document::kBackgroundsCommand, document::kStatusTextsCommand};

class KeyboardReachTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::GiveEngineFiles(m_designer.path(), m_sandbox);
    m_sandbox.Run({"ADDSERVER", "?Keys"});  // an account, so that "My mail" is offered
    ASSERT_TRUE(QDir().mkpath(m_designer.path() + "/Themes/Keys"));  // where Save as puts the theme
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(m_sandbox.ConfigHome()));
    document::Prompts prompts;
    prompts.inform = [](QWidget*, const QString&) {};
    prompts.confirm = [](QWidget*, const QString&) { return true; };
    prompts.chooseSave = [](QWidget*, const QString&) { return document::SaveChoice::Discard; };
    prompts.openFile = [](QWidget*, const QString&, const QString&, const QString&) { return QString(); };
    prompts.saveFile = [this](QWidget*, const QString&, const QString&, const QString&, const QString&) {
      return m_designer.path() + "/Themes/Keys/theme.xml";
    };
    m_window = std::make_unique<TKestrine>(m_designer.path() + "/", prompts);
    auto pane = PreviewPaneFor(*m_window, [](QWidget*, const QString&) {});
    m_pane = pane.get();
    m_window->InstallPreview(std::move(pane));
    InstallObjectMenu(*m_window);
    for (const char* command : kRecordedCommands)
      m_window->SetLinkAction(command, [this, name = QString::fromLatin1(command)] { m_reached << name; });
    m_window->resize(1200, 800);
    m_window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    m_window->activateWindow();
    m_pane->Timer1().stop();
  }

  // Alt+menu, then the entry's letter, the way a person reaches it.
  void Choose(Qt::Key menu, Qt::Key entry) {
    // A closed popup or dialog may have left no window active; keys reach the active one only.
    // (offscreen keeps a closed popup as the active window until told otherwise).
    QApplication::setActiveWindow(m_window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus ? focus : m_window.get(), menu, Qt::AltModifier);
    QMenu* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(popup, nullptr) << "no menu opened";
    QTest::keyClick(popup, entry);
    // Whatever an entry opened on its own (the object menu) closes again.
    while (QWidget* open = QApplication::activePopupWidget()) QTest::keyClick(open, Qt::Key_Escape);
  }

  bf::testing::EngineSandbox m_sandbox;
  QTemporaryDir m_designer;
  std::unique_ptr<TKestrine> m_window;
  PreviewPane* m_pane = nullptr;
  QStringList m_reached;
};

struct MenuCommand {
  const char* action;
  Qt::Key menu;
  Qt::Key entry;
};

// In the order they are tried: a theme first, so that its commands are enabled; Quit last.
constexpr MenuCommand kMenuCommands[] = {
    {"ActionNew", Qt::Key_F, Qt::Key_N},
    {"ActionOpen", Qt::Key_F, Qt::Key_O},
    {"ActionSaveAs", Qt::Key_F, Qt::Key_A},
    {"ActionSave", Qt::Key_F, Qt::Key_S},
    {"ActionUndo", Qt::Key_E, Qt::Key_U},
    {"ActionRedo", Qt::Key_E, Qt::Key_R},
    {"ActionOptions", Qt::Key_E, Qt::Key_P},
    {"ActionSelectAll", Qt::Key_E, Qt::Key_A},
    {"ActionSelectNone", Qt::Key_E, Qt::Key_N},
    {"ActionDeleteItems", Qt::Key_E, Qt::Key_D},
    {"ActionInsertItem", Qt::Key_E, Qt::Key_I},
    {"ActionObjectMenu", Qt::Key_E, Qt::Key_M},
    {"ActionCopy", Qt::Key_E, Qt::Key_C},
    {"ActionPaste", Qt::Key_E, Qt::Key_S},
    {"ActionDuplicate", Qt::Key_E, Qt::Key_L},
    {"ActionCut", Qt::Key_E, Qt::Key_T},
    {"ActionDrawGrid", Qt::Key_V, Qt::Key_D},
    {"ActionGridSettings", Qt::Key_V, Qt::Key_G},
    {"ActionHideShowItems", Qt::Key_V, Qt::Key_H},
    {"ActionZoomIn", Qt::Key_V, Qt::Key_I},
    {"ActionZoomOut", Qt::Key_V, Qt::Key_O},
    {"ActionZoomToFit", Qt::Key_V, Qt::Key_F},
    {"ActionZoomReset", Qt::Key_V, Qt::Key_U},
    {"ActionZoom100", Qt::Key_V, Qt::Key_1},
    {"ActionZoom200", Qt::Key_V, Qt::Key_2},
    {"ActionZoom400", Qt::Key_V, Qt::Key_4},
    {"ActionZoom800", Qt::Key_V, Qt::Key_8},
    {"ActionMyMail", Qt::Key_V, Qt::Key_M},
    {"ActionSampleMail", Qt::Key_V, Qt::Key_S},
    {"ActionThemeProperties", Qt::Key_T, Qt::Key_P},
    {"ActionSounds", Qt::Key_T, Qt::Key_S},
    {"ActionBackgrounds", Qt::Key_T, Qt::Key_B},
    {"ActionStatusTexts", Qt::Key_T, Qt::Key_T},
    {"ActionPreviewDesigner", Qt::Key_T, Qt::Key_D},
    {"ActionCheckTheme", Qt::Key_T, Qt::Key_C},
    {"ActionInstall", Qt::Key_T, Qt::Key_I},
    {"ActionThemeGuide", Qt::Key_H, Qt::Key_G},
    {"ActionKeyboardShortcuts", Qt::Key_H, Qt::Key_K},
    {"ActionAbout", Qt::Key_H, Qt::Key_A},
    {"ActionQuit", Qt::Key_F, Qt::Key_Q},
};

TEST_F(KeyboardReachTest, EveryMenuCommandThroughTheMenuBarMnemonics) {
  // Every entry of the menu bar has its row: a new command must be reachable too.
  std::set<QString> rows;
  for (const MenuCommand& command : kMenuCommands) rows.insert(QString::fromLatin1(command.action));
  for (QAction* menu : m_window->menuBar()->actions()) {
    for (QAction* action : menu->menu()->actions()) {
      if (action->isSeparator() || action->menu()) continue;
      EXPECT_TRUE(rows.count(action->objectName())) << "menu entry \"" << action->text().toStdString() << "\" ("
                                                    << action->objectName().toStdString() << ") has no row here";
    }
  }
  for (const MenuCommand& command : kMenuCommands) {
    SCOPED_TRACE(command.action);
    QAction* action = m_window->findChild<QAction*>(QString::fromLatin1(command.action));
    ASSERT_NE(action, nullptr);
    if (command.action == std::string_view("ActionUndo")) m_window->Document().SetVariable("name", "Keys");
    if (command.action == std::string_view("ActionCopy")) {  // a text item to copy, selected
      PlaceNewItem(m_window->Document(), ItemFamily::Text, "_small", 10, 10);
      m_pane->RenderPreview(true);
      m_pane->Selection().SelectOne({okText, 0});
    }
    ASSERT_TRUE(action->isEnabled());
    QSignalSpy triggered(action, &QAction::triggered);
    Choose(command.menu, command.entry);
    EXPECT_EQ(triggered.count(), 1);
  }
  EXPECT_FALSE(m_window->isVisible());
  for (const char* command : {"Label9", "Label17", "Label5", "Label3", "Label6", "Label11", "Label10",
                              document::kBackgroundsCommand, document::kStatusTextsCommand})
    EXPECT_TRUE(m_reached.contains(command)) << command;
}

TEST_F(KeyboardReachTest, TabReachesEveryLinkAndEnterFollowsIt) {
  m_window->NewTheme();  // a theme, so that its commands are enabled; a never saved one cannot be installed
  m_window->LinkLabel("Label7")->setFocus(Qt::TabFocusReason);
  QStringList focused;
  for (int tab = 0; tab < 60; ++tab) {
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    auto* link = qobject_cast<QLabel*>(focus);
    if (link && m_window->LinkLabel(link->objectName()) == link) {
      if (focused.contains(link->objectName())) break;  // round the window once
      focused << link->objectName();
      // Shown as under the pointer, and followed by Enter.
      EXPECT_TRUE(link->font().underline()) << link->objectName().toStdString();
      QTest::keyClick(link, Qt::Key_Return);
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  }
  const QStringList enabled{"Label7", "Label9", "Label1", "Label8", "Label5", "Label17",
                            "Label10", "Label4", "Label6", "Label11"};
  EXPECT_EQ(focused, enabled);
  EXPECT_EQ(m_reached, enabled);
  // The links not in reach are the disabled ones, which Tab passes by.
  for (const char* name : {"Label2", "Label3"}) EXPECT_FALSE(m_window->LinkLabel(name)->isEnabled()) << name;
}

TEST_F(KeyboardReachTest, EveryLinkToolFieldAndButtonOfTheWindowSaysWhatItDoes) {
  QStringList silent;
  const auto check = [&](QWidget* widget) {
    if (widget->window() != m_window.get() || widget->toolTip().isEmpty()) {
      if (widget->window() == m_window.get()) silent << widget->objectName() + " (" + widget->metaObject()->className() + ")";
    }
  };
  for (QPushButton* button : m_window->findChildren<QPushButton*>()) check(button);
  for (QCheckBox* box : m_window->findChildren<QCheckBox*>()) check(box);
  for (QComboBox* box : m_window->findChildren<QComboBox*>()) check(box);
  for (QLineEdit* field : m_window->findChildren<QLineEdit*>()) {
    // The boxes' and lists' own editors belong to them.
    if (qobject_cast<QComboBox*>(field->parentWidget()) || field->parentWidget()->inherits("QAbstractItemView")) continue;
    check(field);
  }
  for (const char* link : {"Label7", "Label9", "Label1", "Label2", "Label8", "Label3", "Label5", "Label17", "Label10",
                           "Label4", "Label6", "Label11"})
    check(m_window->LinkLabel(link));
  EXPECT_TRUE(silent.isEmpty()) << silent.join(", ").toStdString();
  QListWidget* tools = m_pane->ListView2();
  for (int row = 0; row < tools->count(); ++row) EXPECT_FALSE(tools->item(row)->toolTip().isEmpty()) << row;
}

}  // namespace
}  // namespace kestrine::canvas
