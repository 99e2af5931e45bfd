#pragma once
// "PreviewDesigner": the flyout of the open theme, drawn as the gadget shows it, where the author
// adds, arranges, merges, formats and fills table cells with the mouse and a context menu, and
// sets the flyout's own size, background, icons and download text.
//
// The theme document is the one source of truth. The window shows the tables read from it and
// every change goes back to it as one edit (read the tables, change them, write them back), so
// the key list, undo and saving see exactly what the design view shows. Each change is one undo
// step; a change of the document from elsewhere (undo, the key list) redraws the view.
#include <QWidget>

#include <functional>
#include <memory>

#include "designer/editing/table_edits.h"
#include "designer/model/flyout_tables.h"
#include "designer/model/theme_file_reader.h"
#include "designer/render/flyout_renderer.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QAction;
class QScrollBar;

namespace kestrine::document {
class EditStep;
class ThemeVariables;
}

namespace kestrine::flyout {

class TAdjustWidthAndHeight;
class TColorChooser;
class TFlyoutContentEditor;
class TFontPicker;
class TNewTableQuery;
class FlyoutImageView;

inline constexpr char kOnlyOnePreviewTable[] = "Only one preview table allowed";
inline constexpr char kCannotDeleteMerged[] = "Cannot delete merged cells";
inline constexpr char kAreaAlreadyMerged[] = "Area already contains merged cells!";

// What the window needs from the program around it.
struct FlyoutDesignerServices {
  std::function<void(QWidget* parent, const QString& message)> inform;
  std::function<bool(QWidget* parent, const QString& question)> confirm;  // Yes / No
  // A file inside the theme folder as a path relative to it; empty when refused or cancelled
  // (the service tells the author why).
  std::function<QString(const QString& filter, const QString& title)> pickThemeFile;
  // The folder of the open theme file, with a trailing "/"; empty for a theme never saved.
  std::function<QString()> themeFolder;
  // Reads a trial theme file back as the engine does: a cell's key or value a theme file cannot
  // carry is refused. Unset: none is.
  document::ThemeReader reader;
};

// The icon kinds of ComboBox1 and the key each one edits.
QString IconKeyOf(int iconKind);
inline constexpr int kIconKindCount = 9;

class TPreviewDesigner : public QWidget {
  Q_OBJECT

 public:
  TPreviewDesigner(document::ThemeVariables& document, FlyoutDesignerServices services, QWidget* parent = nullptr);
  ~TPreviewDesigner() override;

  // The tables as the document holds them now.
  const FlyoutTableList& Tables();
  const std::vector<TCellArea>& CellAreas() const { return m_renderer.CellAreas(); }
  const QImage& Surface() const { return m_renderer.Surface(); }
  QWidget* FlyOutImage() const;
  QMenu* PopupMenu1() const { return m_popupMenu; }
  // A context menu item by its object name ("FormatCell", "DeleteColumn", ...).
  QAction* MenuAction(const QString& name) const;

  // The dialogs, so that callers and tests can answer them.
  TNewTableQuery& NewTableQuery() { return *m_newTableQuery; }
  TAdjustWidthAndHeight& AdjustDialog() { return *m_adjust; }
  TFlyoutContentEditor& ContentEditor() { return *m_contentEditor; }
  TColorChooser& ColorChooser() { return *m_colorChooser; }
  TFontPicker& FontPicker() { return *m_fontPicker; }

  // The program's Undo and Redo, on the one history of the document: their shortcuts work while
  // this window is active, and they close its context menu.
  void AddEditActions(QAction* undo, QAction* redo);

  void FormShow();
  void LayoutDesignView();
  void DrawFlyout();
  // The mail the tables show: the author's stored accounts (the first one's newest messages in
  // the mail table), or the sample values when null.
  void ShowMail(const std::vector<document::RealMailbox>* mail);

 signals:
  void closed();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 public:
  // An edit of the menu: its undo label (translated when shown), what it does to the tables at
  // the cell (Unchanged when the cell is gone), how the view follows, and what a refusal says.
  enum class ViewFollows { Redraw, Layout };
  struct CellEdit {
    const char* label;
    std::function<EditResult(FlyoutTables& flyout, const TCellArea& at)> change;
    ViewFollows follows = ViewFollows::Redraw;
    const char* refusal = nullptr;
  };

 private:
  friend class FlyoutImageView;
  void BuildControls();
  void BuildMenu();
  void DocumentChanged();
  // The flyout-wide boxes show what the document holds.
  void RefreshBoxes();
  void EditTables(const QString& label, const std::function<bool(FlyoutTables&)>& change);
  void Tell(const QString& message);
  QString ThemeFolder() const;

  // The design view's mouse.
  void FlyOutImageMouseDown(Qt::MouseButton button, QPoint at);
  void FlyOutImageMouseMove(QPoint at);
  void FlyOutImageMouseUp(Qt::MouseButton button);
  void TrackPointer();
  void MergeOrUnmerge(const TCellArea& area);
  void PopupMenu1Popup(QPoint at);
  const TCellArea* ContextCell() const;
  const TCellArea* AreaAt(QPoint at) const;

  // The menu items, each on the cell the menu was opened on.
  void FormatCell(const TCellArea& target);
  void CellBackground(const TCellArea& target);
  void EditContent(const TCellArea& target);
  void SetBorder(const TCellArea& target, bool light, bool dark);
  void TableBackground(const TCellArea& target);
  void FormatTable(const TCellArea& target);
  void AutomaticResizeTable(const TCellArea& target);
  void DeleteTableAt(const TCellArea& target);
  void FormatPainter(const TCellArea& target);
  void AdjustWidthsHeights(const TCellArea& target);
  void CutContent(const TCellArea& target);
  void CopyContent(const TCellArea& target);
  void PasteContent(const TCellArea& target);
  // One undo step of edit on target's table, then the view follows.
  void EditAt(const TCellArea& target, const CellEdit& edit);

  // The flyout-wide boxes.
  void ListView2Click(int row);
  void StoreFlyoutSize();
  void StoreValue(const QString& key, const QString& value);
  void Button1Click();  // flyout colour
  void ComboBox1Change();
  void Button2Click();  // icon file
  void Button3Click();  // download text placeholder
  void StoreDownloadInfo();
  int SampleMails() const;

  document::ThemeVariables& m_document;
  FlyoutDesignerServices m_services;
  FlyoutRenderer m_renderer;
  FlyoutTables m_flyout;
  bool m_stale = true;  // the document changed since the tables were read

  // Editing state.
  int FlyoutWidth = 400;
  int FlyoutHeight = 400;
  QPoint m_pointer;
  bool m_leftDown = false;
  bool m_rightDown = false;
  MergeSelection m_selection;
  int m_contextCell = -1;
  TCellArea m_contextArea;
  AdjustTarget m_adjustTarget;
  struct PainterSource {
    int table = -1, column = 0, row = 0;
  } m_painterSource;
  TAdditionalParameters m_clipboard;
  // A format painter stroke, from press to release, is one undo step.
  std::unique_ptr<document::EditStep> m_paintStroke;

  // Controls.
  QWidget* m_designPanel;
  QLabel* m_frameImage;
  QLabel* m_frameSideImage;
  QWidget* m_flyoutArea;
  FlyoutImageView* m_flyOutImage;
  QScrollBar* m_flyoutScroll;
  QScrollBar* m_hScrollbar;
  QScrollBar* m_vScrollbar;
  QListWidget* m_newTableList;
  QLineEdit* m_widthEdit;
  QLineEdit* m_heightEdit;
  QLineEdit* m_sampleMailsEdit;
  QLineEdit* m_colorEdit;
  QLineEdit* m_iconFileEdit;
  QLineEdit* m_downloadInfoEdit;
  QComboBox* m_iconKindCombo;
  QComboBox* m_placeholderCombo;
  QMenu* m_popupMenu;
  QAction* m_formatPainter;

  TNewTableQuery* m_newTableQuery;
  TAdjustWidthAndHeight* m_adjust;
  TFlyoutContentEditor* m_contentEditor;
  TColorChooser* m_colorChooser;
  TFontPicker* m_fontPicker;
};

// The picture beside the flyout frame and the frame's pieces: our own, drawn once.
const QImage& SidePicture();

}  // namespace kestrine::flyout
