#pragma once
// The designer's main window: the link labels on the left, the preview (Image1) in the middle,
// the key list (ListView1) on the right, and the theme file commands.
//
// The window holds the document and the theme file path; every change goes through the
// document's operations. Questions and file choices go through Prompts so that the commands can
// run without a person (the offscreen tests answer them).
#include <QColor>
#include <QMainWindow>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>

#include "designer/model/theme_document.h"
#include "designer/model/theme_file_reader.h"
#include "designer/model/theme_variables.h"
#include "designer/windows/preview_area.h"

class QAction;
class QComboBox;
class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QMimeData;
class QLabel;
class QLineEdit;
class QMenu;
class QSortFilterProxyModel;
class QSplitter;
class QTreeView;

namespace kestrine::document {

class MailSourceSwitch;
class HelpMenu;
class RecoveryWriter;
struct RecoveryCopy;
class TKeyModification;
struct CommandEntry;
class TLoadingScreen;
class TThemeCheckList;
struct ThemeProblem;
class TOptions;

// The answers to "save the changes first?".
enum class SaveChoice { Save, Discard, Cancel };

struct Prompts {
  std::function<bool(QWidget* parent, const QString& question)> confirm;  // Yes / No
  // Save / Discard / Cancel. Without it the Yes / No question stands in (Yes discards).
  std::function<SaveChoice(QWidget* parent, const QString& question)> chooseSave;
  std::function<void(QWidget* parent, const QString& message)> inform;
  // One of several answers, given as the texts of their buttons, the last being the one that
  // leaves things as they are: the index chosen, -1 when the question was closed.
  std::function<int(QWidget* parent, const QString& question, const QStringList& answers)> choose;
  // A file to open / a file name to save; empty when cancelled.
  std::function<QString(QWidget* parent, const QString& title, const QString& folder, const QString& filter)> openFile;
  std::function<QString(QWidget* parent, const QString& title, const QString& folder, const QString& name,
                        const QString& filter)>
      saveFile;

  static Prompts Interactive();
};

inline constexpr char kMainCaption[] = "Kestrine v1.5";
inline constexpr char kApplicationTitle[] = "Kestrine";
inline constexpr char kUnsavedChangesQuestion[] = "Theme is not saved, do you want to save your changes first?";
inline constexpr char kNoThemeFileMessage[] = "There is no theme file at %1.";
inline constexpr char kRecoveryQuestion[] =
    "Kestrine did not close properly. The theme \"%1\" (%2) had changes that were not saved; a copy of "
    "them was kept on %3.\n\nRestore the theme with those changes, discard the copy, or decide at the next "
    "start?";
inline constexpr char kRecoverySetAside[] = "A recovery copy could not be read; it was set aside as %1.damaged.";
inline constexpr char kRecoveryUnreadable[] = "A recovery copy could not be read: %1 (%2).";
inline constexpr char kRecoveryWriteFailed[] = "Kestrine cannot keep a recovery copy of the theme: %1";
// Said when Open refuses a file (%1 the file).
inline constexpr char kUtf16ThemeFile[] = "%1 is not a theme file: it is UTF-16 text";
inline constexpr char kNoThemeValues[] = "%1 is not a theme file: no theme values could be read";
// Said when a theme file stops in the middle (%1 the file, %2 the values read).
inline constexpr char kCutShortThemeFile[] =
    "%1 looks cut short: %2 values were read; saving will replace the file with what you see";
// Asked before the first save over such a file, and before a save into a folder that cannot be
// written (%1 the file).
inline constexpr char kReplaceCutShortQuestion[] =
    "%1 was cut short when it was opened. Saving replaces the whole file with the theme as you see it now.";
inline constexpr char kCannotSaveThere[] = "%1 cannot be written here. Save the theme somewhere else?";

// The link labels' colours come from the palette's link colour (pure blue by default), deeper
// under the pointer on a light window (dark blue, 0, 0, 0x88) and brighter on a dark one; a
// hovered or focused link is underlined.
QColor LinkColor(const QPalette& palette, bool hovered);
void ShowLinkHover(QLabel* label, bool hovered);

// Commands of the theme dialogs that have no link of their own.
inline constexpr char kBackgroundsCommand[] = "Backgrounds";
inline constexpr char kStatusTextsCommand[] = "StatusTexts";
inline constexpr char kCheckThemeCommand[] = "CheckTheme";

// The window caption: "* " while modified, then the theme's name and file ("NAME — path"), the
// name alone before the first save, the program's caption while no theme is open.
QString MainWindowTitle(bool themeOpen, const QString& name, const QString& path, bool modified);

// The theme file a drag brings: its first local file when that is an .xml file, or theme.xml in
// its first local folder; empty when it brings none.
QString DroppedThemeFile(const QMimeData* data);

// The theme named on the command line (kestrine [THEME_XML]); empty when none. Options (words
// beginning with "-") are not themes.
QString ThemeArgument(const QStringList& arguments);

class TKestrine : public QMainWindow {
  Q_OBJECT

 public:
  // designerFolder ends with "/" and holds engine/ and Themes/.
  explicit TKestrine(const QString& designerFolder, Prompts prompts = Prompts::Interactive(),
                     QWidget* parent = nullptr);
  ~TKestrine() override;

  // The start-up steps that may ask the author something: the engine upgrade offer, on the
  // first run the options, and (for a window that keeps recovery copies) the copies ended
  // designers left. Runs once after the window is shown.
  void FormCreate();
  // Keeps a recovery copy of the theme while it has unsaved changes (the program's window does;
  // a window made for a test or a benchmark leaves the author's recovery folder alone).
  void KeepRecoveryCopies();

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
  // "Sample mail / My mail": the mail the preview and the flyout designer draw.
  MailSourceSwitch& MailSource() const { return *m_mailSwitch; }
  QTreeView* ListView1() const { return m_listView; }
  // The filter box above the key list: rows whose key or value contain its text.
  QLineEdit* KeyFilter() const { return m_keyFilter; }
  // The menu bar's menus; the canvas adds its zoom entries to the View menu.
  QMenu* FileMenu() const { return m_fileMenu; }
  QMenu* EditMenu() const { return m_editMenu; }
  // A theme is open (a new one included): there is a document to edit.
  bool ThemeOpen() const { return m_themeOpen; }
  // Tells the author something; asks one of several answers, the last leaving things as they
  // are (Prompts::choose: the index chosen, -1 when the question was closed).
  void Inform(const QString& message) { Tell(message); }
  int Choose(const QString& question, const QStringList& answers);
  QMenu* ViewMenu() const { return m_viewMenu; }
  QMenu* ThemeMenu() const { return m_themeMenu; }
  QAction* UndoAction() const { return m_undoAction; }
  QAction* RedoAction() const { return m_redoAction; }
  QAction* SaveAction() const { return m_saveAction; }
  // The key list row (document row) selected, -1 when none; selecting scrolls it into view.
  int SelectedRow() const;
  void SelectRow(int row);

  // The status bar: the pointer's place on the gadget, the selection, and passing messages.
  void SetPointerStatus(const QString& text);
  void SetSelectionStatus(const QString& text);
  void ShowStatusMessage(const QString& message);

  // Replaces the blank Image1 area with the real preview.
  void InstallPreview(std::unique_ptr<PreviewArea> preview);
  PreviewArea& Preview() { return *m_preview; }
  void RenderPreview(bool reloadBackground = true);

  // The link label with this object name (Label1, Label7, ...), and the work a later dialog
  // hangs on it.
  QLabel* LinkLabel(const QString& name) const;
  void SetLinkAction(const QString& name, std::function<void()> action);
  // Runs the command of that name (a link's, or one of kBackgroundsCommand, kStatusTextsCommand),
  // as its link or menu entry would; nothing while it has none.
  void RunCommand(const QString& name);
  // Enables or disables a command: its link and its menu entries together.
  void SetCommandEnabled(const QString& name, bool enabled);
  // Opens the theme properties; chooseThumbnail runs its screenshot choice at once.
  void SetThemePropertiesAction(std::function<void(bool chooseThumbnail)> action);

  // SYSTEMTHEME of the window's engine, the window's events turning while it reads.
  ThemeReader EngineReader() const;
  // The same without an event loop, for the trial file of one typed value: read in a few
  // milliseconds, and events turning inside an edit's commit or a dialog's Ok would run into it.
  ThemeReader TypedValueReader() const { return EngineThemeReader(m_designerFolder); }
  // "Check theme": runs the theme check and shows its list beside the window.
  void CheckTheme();

  // Runs the engine with a command and its operands, keeping the window responsive; reports a
  // stuck engine. The reply may be empty.
  QString RunEngine(const QString& command, const QStringList& operands);

  // The file commands behind the links.
  void NewTheme();                      // "Create new theme"
  void OpenTheme();                     // "Open theme for editing"
  void OpenThemeFile(const QString& path);
  // While the theme has unsaved changes, asks Save / Discard / Cancel; true when the caller may
  // go on (saved, discarded, or nothing to lose).
  bool SettleUnsavedChanges();
  // Undo and redo of the document, not while an edit (a drag) is under way; the preview follows.
  void Undo();
  void Redo();
  void SaveTheme(bool installing = false);  // "Save theme to disk"
  void SaveThemeAs();                   // "Save theme as..."
  void ShowOptions();                   // "Options..."
  // A file inside the theme folder, as a path relative to it; empty when refused or cancelled.
  QString PickThemeFile(const QString& filter, const QString& title);

  // Gives a key-list row a new value as an accepted in-place edit would (the value chooser's
  // answer, for one).
  void EditRowValue(int row, const QString& value);

  // The key/value editor.
  void InsertKey();
  void ModifyKey();
  void DeleteKey();

  // File > Open Recent: the themes opened or saved last, newest first.
  QMenu* RecentMenu() const { return m_recentMenu; }
  void OpenRecentTheme(const QString& path);
  void ClearRecentThemes();
  // Where Open and Save as start: the folder of themes used last while it exists, else the
  // designer's themes folder.
  QString ChooserFolder() const;
  QSplitter* Splitter() const { return m_splitter; }
  // Help: the theme guide, the keyboard shortcuts, About.
  HelpMenu& Help() const { return *m_help; }

 signals:
  // Another theme took the document's place (a new one, one opened or one restored): a window
  // left open beside this one that holds values of the previous theme must read them again.
  void themeReplaced();

 protected:
  void closeEvent(QCloseEvent* event) override;
  // A theme.xml or a theme folder dropped on the window opens (kestrine_drops.cpp).
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Undo (back) or Redo.
  void StepHistory(bool back);
  void BuildLinkPanel();
  void RecolourLinks();
  void BuildKeyList();
  void CreateDialogs();
  // A row of "Check theme" chosen: its key selected, and its item on the preview.
  void ShowProblem(const ThemeProblem& problem);
  void CheckEngineUpgrade();
  // The edited rows become the variables, and the preview follows.
  void ApplyKeyEdit();
  void ListView1Change();
  void ListView1Edited(int row);
  void ListView1DblClick();
  void PopupMenu2Popup(const QPoint& position);
  void BuildMenuBar();
  void BuildStatusBar();
  QAction* AddCommandEntry(QMenu* menu, const CommandEntry& entry);
  void UpdateTitle();
  // After another theme took the document's place (New, Open, Restore): the key column fitted
  // to it, the title naming it, and themeReplaced() for the windows left open beside this one.
  void ShowReplacedTheme();
  // The model index of a document row in the (filtered) key list, and back.
  QModelIndex ViewIndex(int row, int column) const;
  // "Save theme to disk" and "Install theme".
  void SetSaveAndInstallEnabled(bool enabled);
  // "Theme properties...", "Preview designer..." and "Sounds...".
  void SetEditingCommandsEnabled(bool enabled);
  void SetCombosEnabled(bool enabled);
  void RemoveModifiedMark();
  void SetThemePath(const QString& path);
  // The save behind both commands; filesFolder holds the theme's own pictures and sounds. True
  // when the file was written.
  bool SaveThemeFrom(const QString& filesFolder, bool installing);
  // What a save over path may do: write it, go to Save as instead, or nothing.
  enum class SaveOver { Write, SaveAs, Cancel };
  SaveOver AskBeforeSavingOver(const QString& path);
  void Tell(const QString& message);
  bool Ask(const QString& question);
  // What the window remembers between starts (kestrine_memory.cpp).
  void BuildRecentMenu();
  void FillRecentMenu();
  // A theme opened or saved: the head of the recent list, its folder's folder the last folder.
  void RememberTheme(const QString& path);
  void RestoreWindowLayout();
  void StoreWindowLayout();
  // Crash recovery (kestrine_recovery.cpp).
  void OfferRecovery();
  void RestoreRecoveredTheme(const RecoveryCopy& copy);
  // The key column follows its longest visible key until the author sizes it by hand.
  void FitKeyColumn();
  void KeyColumnResized(int column, int oldWidth, int newWidth);

  QString m_designerFolder;
  Prompts m_prompts;
  ThemeVariables m_document;
  QString m_themePath;
  QStringList m_gadgets;

  std::unique_ptr<PreviewArea> m_preview;
  QWidget* m_previewHolder = nullptr;
  QComboBox* m_modeCombo = nullptr;
  QComboBox* m_accountsCombo = nullptr;
  MailSourceSwitch* m_mailSwitch = nullptr;
  QTreeView* m_listView = nullptr;
  QSortFilterProxyModel* m_keyFilterModel = nullptr;
  QLineEdit* m_keyFilter = nullptr;
  QMenu* m_fileMenu = nullptr;
  QMenu* m_editMenu = nullptr;
  QMenu* m_viewMenu = nullptr;
  QMenu* m_themeMenu = nullptr;
  std::multimap<QString, QAction*> m_commandActions;
  QAction* m_undoAction = nullptr;
  QAction* m_redoAction = nullptr;
  QAction* m_saveAction = nullptr;
  bool m_themeOpen = false;
  QMenu* m_keyMenu = nullptr;
  // The file opened although it stops in the middle; the first save over it asks first.
  QString m_cutShortFile;
  QLabel* m_pointerStatus = nullptr;
  QLabel* m_selectionStatus = nullptr;
  QMenu* m_recentMenu = nullptr;
  QSplitter* m_splitter = nullptr;
  int m_keyColumnByHand = 0;      // the width the author gave the key column; 0 none
  bool m_fittingKeyColumn = false;
  int m_rememberedZoom = 0;
  RecoveryWriter* m_recovery = nullptr;
  HelpMenu* m_help = nullptr;
  std::map<QString, QLabel*> m_links;
  std::map<QString, std::function<void()>> m_linkActions;
  std::function<void(bool)> m_themeProperties;

  TKeyModification* m_keyModification = nullptr;
  TOptions* m_options = nullptr;
  TLoadingScreen* m_loadingScreen = nullptr;
  TThemeCheckList* m_themeCheck = nullptr;
  QLabel* m_valueRefusal = nullptr;
};

}  // namespace kestrine::document
