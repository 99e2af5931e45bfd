#pragma once
// The canvas's object menu PopupMenu1 and the dialogs it opens.
//
// The menu is filled for the object it opens on (MenuObject): entries that do not serve that
// kind are hidden and the check marks are read from the object's keys each time. Every command
// that changes the theme is one undo step; a dialog closed without a change adds none. After a
// command the preview is redrawn, with the background reloaded.
#include <QObject>
#include <QPoint>

#include <functional>
#include <optional>
#include <random>
#include <utility>
#include <vector>

#include "designer/editing/item_operations.h"
#include "designer/editing/menu_offer.h"

class QAction;
class QActionGroup;
class QMenu;

namespace kestrine::document {
class TKestrine;
}
namespace kestrine::flyout {
class TFontPicker;
}
namespace kestrine::texts {
class TCaptionEditor;
class TConditionEditor;
}

namespace kestrine::canvas {

class PreviewPane;
class TGridSetup;
class TProperties;

class TObjectMenu : public QObject {
  Q_OBJECT

 public:
  // A Yes/No question over the main window (tests answer it).
  using Ask = std::function<bool(QWidget* parent, const QString& question)>;
  // A program for a click action: a full path, empty when cancelled.
  using PickProgram = std::function<QString(QWidget* parent, const QString& folder)>;

  TObjectMenu(document::TKestrine& window, PreviewPane& pane);
  ~TObjectMenu() override;

  void SetAsk(Ask ask) { m_ask = std::move(ask); }
  void SetProgramPicker(PickProgram pick) { m_pickProgram = std::move(pick); }

  // Fills and filters the menu for the object MenuObject names and shows it at the position.
  void PopupMenu1Popup(const QPoint& globalPosition);
  // Fills and filters without showing (the menu's state as it would open).
  void PreparePopupMenu1();

  QMenu* PopupMenu1() const { return m_menu; }
  TProperties* Properties() const { return m_properties; }
  TGridSetup* GridSetup() const { return m_gridSetup; }
  texts::TCaptionEditor* CaptionEditor() const { return m_captionEditor; }
  texts::TConditionEditor* ConditionEditor() const { return m_conditionEditor; }
  flyout::TFontPicker* FontPicker() const { return m_fontPicker; }

  // "Grid settings...".
  void ShowGridSetup();

  // A link chosen in "Link to Mailbox".
  void LinkToMailboxClick(int link);

 private:
  // What an entry does to the object the menu was opened for.
  using Operation = std::function<void(const MenuTarget& target)>;
  // An entry that runs its operation when the menu's object is still drawn and served by it.
  QAction* AddEntry(QMenu* menu, const char* name, const QString& text, MenuEntry entry, Operation run);
  // The entries of one shape: change the object as one undo step named label, then redraw.
  void ChangeAsOneStep(const char* label, const MenuTarget& target,
                       void (*change)(document::ThemeVariables&, const MenuTarget&, GadgetFrame));
  // The entries that ask first.
  void ChangeCaption(const MenuTarget& target);
  void ChangePicture(const MenuTarget& target);
  void ChangeFormat(const MenuTarget& target);
  void EditProperties(const MenuTarget& target);
  void EditConditions(const MenuTarget& target);
  // The object the menu was opened for, when it is still drawn.
  std::optional<MenuTarget> Target() const;
  // The same, only when the entry serves the object's kind.
  std::optional<MenuTarget> TargetFor(MenuEntry entry) const;
  GadgetFrame Gadget() const;
  // The selected texts and pictures when target is among them, else target alone.
  std::vector<MenuTarget> SelectedItemsWith(const MenuTarget& target) const;
  void AnchorSelection(const MenuTarget& target, AnchorEdge edge, const QString& text);
  void DeleteSelection(const MenuTarget& target);
  void Redraw();

  document::TKestrine& m_window;
  PreviewPane& m_pane;
  QMenu* m_menu;
  std::vector<std::pair<MenuEntry, QAction*>> m_entries;
  QMenu* m_showMenu;
  QMenu* m_linkMenu;
  QActionGroup* m_linkGroup;
  TProperties* m_properties;
  TGridSetup* m_gridSetup;
  texts::TCaptionEditor* m_captionEditor;
  texts::TConditionEditor* m_conditionEditor;
  flyout::TFontPicker* m_fontPicker;
  Ask m_ask;
  PickProgram m_pickProgram;
  std::mt19937 m_random;
};

// Gives the window its object menu, opened by a right-button press on the preview, and hangs
// "Grid settings..." on its link label.
void InstallObjectMenu(document::TKestrine& window);

}  // namespace kestrine::canvas
