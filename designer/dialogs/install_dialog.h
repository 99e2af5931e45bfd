#pragma once
// The install dialog: the themes installed in the gadget, the one to upgrade or a new folder,
// and removal of installed themes.
//
// The dialog decides only where the theme goes. A name typed for "New" is handed back as
// RenamedTo() and the caller stores it in the document; the copy itself is the caller's.
#include <QDialog>

#include <memory>
#include <vector>

#include "designer/model/theme_installation.h"

class QMenu;

namespace Ui {
class TInstallDialog;
}

namespace kestrine::document {

inline constexpr char kUpgradeCaption[] = "Upgrade";

class TInstallDialog : public QDialog {
  Q_OBJECT

 public:
  TInstallDialog(QWidget* parent, ThemeNameReader readName);
  ~TInstallDialog() override;

  // Fills the list from the gadget's installed themes and preselects the one named themeName.
  void load(const QString& gadgetFolder, const QString& themeName);
  // The chosen folder (empty: install nothing) and the name "New" asked for (empty: unchanged).
  QString Target() const { return m_target; }
  QString RenamedTo() const { return m_renamedTo; }
  // load, then shown modally; the target.
  QString ChooseTarget(const QString& gadgetFolder, const QString& themeName);

  QMenu* PopupMenu1() const { return m_themeMenu; }

 private:
  void Refill();
  bool NameIsInstalled(const QString& name) const;
  void Button1Click();  // "Ok" / "Upgrade"
  void Button2Click();  // "Cancel"
  void Button3Click();  // "New"
  void Delete1Click();
  void PopupMenu1Popup(const QPoint& position);
  int SelectedRow() const;

  std::unique_ptr<Ui::TInstallDialog> m_ui;  // the form from install_dialog.ui
  QMenu* m_themeMenu;
  ThemeNameReader m_readName;
  QString m_gadgetFolder;
  QString m_themeName;
  QString m_target;
  QString m_renamedTo;
  std::vector<InstalledTheme> m_installed;
};

}  // namespace kestrine::document
