#pragma once
// The designer's main window: the link labels on the left, the preview (Image1) in the middle,
// the key list (ListView1) on the right, and the theme file commands.
//
// The window holds the document and the theme file path; every change goes through the
// document's operations. Questions and file choices go through Prompts so that the commands can
// run without a person (the offscreen tests answer them).
#include <QMainWindow>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>

#include "designer/document/preview_area.h"
#include "designer/document/theme_variables.h"

class QComboBox;
class QLabel;
class QMenu;
class QTreeView;

namespace kestrine::document {

class TKeyModification;
class TLoadingScreen;
class TOptions;

struct Prompts {
  std::function<bool(QWidget* parent, const QString& question)> confirm;  // Yes / No
  std::function<void(QWidget* parent, const QString& message)> inform;
  // A file to open / a file name to save; empty when cancelled.
  std::function<QString(QWidget* parent, const QString& title, const QString& folder, const QString& filter)> openFile;
  std::function<QString(QWidget* parent, const QString& title, const QString& folder, const QString& name,
                        const QString& filter)>
      saveFile;

  static Prompts Interactive();
};

inline constexpr char kMainCaption[] = "Kestrine v1.5";
inline constexpr char kApplicationTitle[] = "Kestrine";

class TKestrine : public QMainWindow {
  Q_OBJECT

 public:
  // designerFolder ends with "/" and holds engine/ and Themes/.
  explicit TKestrine(const QString& designerFolder, Prompts prompts = Prompts::Interactive(),
                     QWidget* parent = nullptr);
  ~TKestrine() override;

  // The start-up steps that may ask the author something: the engine upgrade offer and, on the
  // first run, the options. Runs once after the window is shown.
  void FormCreate();

  ThemeVariables& Document() { return m_document; }
  const QString& ThemePath() const { return m_themePath; }
  QString ThemeFolder() const;
  QString ThemesFolder() const { return m_designerFolder + QStringLiteral("Themes/"); }
  const QString& DesignerFolder() const { return m_designerFolder; }
  const QStringList& InstalledGadgets() const { return m_gadgets; }
  int PreviewMode() const;          // 0 docked, 1 undocked
  int PreviewMailboxCount() const;  // the accounts drawn
  QComboBox* ModeCombo() const { return m_modeCombo; }
  QComboBox* DrawAccountsCombo() const { return m_accountsCombo; }
  QTreeView* ListView1() const { return m_listView; }

  // Replaces the blank Image1 area with the real preview.
  void InstallPreview(std::unique_ptr<PreviewArea> preview);
  PreviewArea& Preview() { return *m_preview; }
  void RenderPreview(bool reloadBackground = true);

  // The link label with this object name (Label1, Label7, ...), and the work a later dialog
  // hangs on it.
  QLabel* LinkLabel(const QString& name) const;
  void SetLinkAction(const QString& name, std::function<void()> action);
  // Opens the theme properties; chooseThumbnail runs its screenshot choice at once.
  void SetThemePropertiesAction(std::function<void(bool chooseThumbnail)> action);

  // Runs the engine with a command and its operands, keeping the window responsive; reports a
  // stuck engine. The reply may be empty.
  QString RunEngine(const QString& command, const QStringList& operands);

  // The file commands behind the links.
  void NewTheme();                      // "Create new theme"
  void OpenTheme();                     // "Open theme for editing"
  void OpenThemeFile(const QString& path);
  void SaveTheme(bool installing = false);  // "Save theme to disk"
  void SaveThemeAs();                   // "Save theme as..."
  void ShowOptions();                   // "Options..."
  // A file inside the theme folder, as a path relative to it; empty when refused or cancelled.
  QString PickThemeFile(const QString& filter, const QString& title);

  // The key/value editor.
  void InsertKey();
  void ModifyKey();
  void DeleteKey();

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildLinkPanel();
  void BuildKeyList();
  void CreateDialogs();
  void CheckEngineUpgrade();
  // The edited rows become the variables, and the preview follows.
  void ApplyKeyEdit();
  void ListView1Change();
  void ListView1Edited(int row);
  void ListView1DblClick();
  void PopupMenu2Popup(const QPoint& position);
  int SelectedRow() const;
  // "Save theme to disk" and "Install theme".
  void SetSaveAndInstallEnabled(bool enabled);
  // "Theme properties...", "Preview designer..." and "Sounds...".
  void SetEditingCommandsEnabled(bool enabled);
  void SetCombosEnabled(bool enabled);
  void RemoveModifiedMark();
  void Tell(const QString& message);
  bool Ask(const QString& question);

  QString m_designerFolder;
  Prompts m_prompts;
  ThemeVariables m_document;
  QString m_themePath;
  QStringList m_gadgets;

  std::unique_ptr<PreviewArea> m_preview;
  QWidget* m_previewHolder = nullptr;
  QComboBox* m_modeCombo = nullptr;
  QComboBox* m_accountsCombo = nullptr;
  QTreeView* m_listView = nullptr;
  QMenu* m_popupMenu2 = nullptr;
  std::map<QString, QLabel*> m_links;
  std::map<QString, std::function<void()>> m_linkActions;
  std::function<void(bool)> m_themeProperties;

  TKeyModification* m_keyModification = nullptr;
  TOptions* m_options = nullptr;
  TLoadingScreen* m_loadingScreen = nullptr;
};

}  // namespace kestrine::document
