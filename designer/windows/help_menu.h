#pragma once
// Help: the theme guide (F1) that ships with the designer, shown in a window of its own; the
// keyboard shortcuts of every command, gathered from the menus at the moment they are shown (so
// they never disagree) and the keys that belong to no menu; About.
#include <QObject>
#include <QString>

#include <vector>

#include "designer/dialogs/keyboard_shortcuts.h"

class QMenuBar;

namespace kestrine::document {

class TKestrine;
class TThemeGuide;

// The guide beside the program: <designer folder>/guide/themes.md.
QString ThemeGuideFile(const QString& designerFolder);
// Every menu bar entry that has keys, menu by menu, then the keys of the preview and key list.
std::vector<ShortcutRow> ShortcutRows(const QMenuBar& menus);

class HelpMenu : public QObject {
  Q_OBJECT

 public:
  // Adds the Help menu to the window's menu bar, last.
  explicit HelpMenu(TKestrine& window);

  void ShowThemeGuide();
  void ShowKeyboardShortcuts();
  void ShowAbout();

  TThemeGuide* Guide() const { return m_guide; }
  TKeyboardShortcuts* Shortcuts() const { return m_shortcuts; }

 private:
  TKestrine& m_window;
  TThemeGuide* m_guide = nullptr;          // made when first asked for
  TKeyboardShortcuts* m_shortcuts = nullptr;
};

}  // namespace kestrine::document
