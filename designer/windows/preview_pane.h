#pragma once
// The preview as the main window holds it: the renderer, Image1, the two timers, the mode and
// count handlers and the item list window.
//
// Timer1 redraws every 100 ms from memory (never reloading); it is stopped while the window
// suspends the periodic redraw, and while it is stopped the item list reports every item hidden.
// Timer2 pulses the grey of the grid and the outlines every 10 ms. A render never runs inside
// another: a tick that arrives while a reloading render waits for the engine does nothing.
#include <QObject>
#include <QTimer>

#include <functional>

#include "designer/editing/canvas_editing.h"
#include "designer/render/gadget_picture.h"
#include "designer/render/item_list.h"
#include "designer/render/preview_renderer.h"
#include "designer/windows/preview_area.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QScrollArea;

namespace kestrine::canvas {

class TPreviewCanvas;
class THideShowItems;
class TValueSelector;

inline constexpr int kTimer1Milliseconds = 100;
inline constexpr int kTimer2Milliseconds = 10;
// Arrow presses closer together than this are one burst: one undo step, one reloading render.
inline constexpr int kNudgePauseMilliseconds = 500;

// What the pane needs of the window that holds it, handed over when the pane is made. The pane
// never knows the window's class: it tells the window what the author picked through its
// signals (rowPicked, rowValueChosen).
struct PreviewHost {
  QWidget* window = nullptr;  // parent of the value selector and the item list window
  document::ThemeVariables* document = nullptr;
  QMenu* viewMenu = nullptr;  // the zoom actions join it; none without one
  QMenu* editMenu = nullptr;  // the selection's actions join it; none without one
  QComboBox* modeCombo = nullptr;      // 0 docked, 1 undocked
  QComboBox* accountsCombo = nullptr;  // the mailboxes drawn
  QString designerFolder;
  std::function<QString()> themeFolder;  // the open theme's folder, which changes as themes open
  std::function<void(const QString& command, const QStringList& operands)> runEngine;
};

class PreviewPane : public QObject, public document::PreviewArea {
  Q_OBJECT

 public:
  // Shows a render failure (the error message box; tests collect the text instead).
  using ErrorReporter = std::function<void(QWidget* parent, const QString& message)>;

  explicit PreviewPane(PreviewHost host, ErrorReporter reportError = {});
  ~PreviewPane() override;

  // PreviewArea
  QWidget* Widget() override;
  void RenderPreview(bool reloadBackground) override;
  QImage LastRenderedPreview() const override { return GadgetPicture(m_renderer.State()); }
  // The mail the preview draws: the author's stored accounts, or the sample values when null.
  void ShowMail(const std::vector<document::RealMailbox>* mail);
  void StopAnimation() override;
  void StartAnimation() override;
  void ClearItemList() override { m_items.Clear(); }
  void ResetSelection() override;
  void ForgetPointer() override;
  void FinishEdit() override { EndNudges(); }
  void ChooseValue(const QString& key, const QString& value, int row, bool forced) override;
  void SelectObjectOfRow(int row, bool showItsMode) override;

  // ChooseEnumeratedValue: for a key with a fixed set of values, the value selector when forced
  // or when value is outside the set; the choice becomes row's value through the key list's
  // edit handling. Returns the value the row ends with.
  QString ChooseEnumeratedValue(const QString& key, const QString& value, int row, bool force);

  // The object menu: runs on a right-button press on Image1, with State().MenuObject the object
  // under the pointer (-1 none) and the press position on the screen.
  using ObjectMenuHandler = std::function<void(const QPoint& globalPosition)>;
  void SetObjectMenuHandler(ObjectMenuHandler handler) { m_objectMenu = std::move(handler); }

  // The mouse handlers of Image1, in gadget pixels.
  void Image1MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint at);
  void Image1MouseMove(Qt::KeyboardModifiers modifiers, QPoint at);
  void Image1MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint at);
  // The tool list's choice.
  void ListView2SelectItem(int row);
  // Enter in QuickX / QuickY and "Set".
  void Button1Click();
  // Zoom: one of kZoomLevels (1, 2, 4, 8), or a step along them.
  void SetZoom(int zoom) override;
  int Zoom() const override;
  void StepZoom(int steps);

  // The main window's control handlers.
  void Timer1Timer();
  void Timer2Timer();
  void ModeComboSelect(int index);
  void DrawAccountsComboSelect(int index);
  void DrawAccountsComboChange(int index);
  // "Hide or Show items...": shows or hides the item list window beside the main window.
  void ToggleItemListWindow();
  void RefreshItemList();

  PreviewRenderer& Renderer() { return m_renderer; }
  CanvasEditor& Editor() { return m_editor; }
  QListWidget* ListView2() const { return m_tools; }
  QLineEdit* QuickX() const { return m_quickX; }
  QLineEdit* QuickY() const { return m_quickY; }
  QLineEdit* Xcdr() const { return m_xcdr; }
  QLineEdit* Ycdr() const { return m_ycdr; }
  QCheckBox* SnapToGrid() const { return m_snap; }
  QCheckBox* DrawGrid() const { return m_drawGrid; }
  QPushButton* SetButton() const { return m_set; }
  TValueSelector* ValueSelector() const { return m_valueSelector; }
  ItemList& Items() { return m_items; }
  TPreviewCanvas* Image1() const { return m_canvas; }
  THideShowItems* ItemListWindow() const { return m_itemListWindow; }
  QTimer& Timer1() { return m_redrawTimer; }
  QTimer& Timer2() { return m_pulseTimer; }
  // Renders started so far (ticks that found a render in progress do not count).
  int RenderCount() const { return m_renderCount; }
  // Redraws Image1 from PreviewCache with the current overlays, without a new render.
  void ShowOverlays();

  // The objects the author has marked (copy, paste and the menus act on them).
  ItemSelection& Selection() { return m_editor.Selection(); }
  // The object menu at the current selected object (the Menu key, Shift+F10).
  void OpenObjectMenuAtSelection();
  // Insert: the chosen tool's item at the pointer when it is on the gadget, else at the
  // gadget's centre.
  void InsertItem();
  // Delete: removes the selected texts and pictures of the mode shown, as one undo step.
  void DeleteSelection();
  // Select all: every object drawn; Select none.
  void SelectAll();
  void ClearSelection();
  // Zoom to fit: the largest zoom level at which the whole gadget shows (100 % at least).
  void ZoomToFit();
  // The arrow keys' burst of moves ends (a pause, or any other input).
  void EndNudges();
  // The status bar's text for the selection ("Text 3 — key list row 146 — 64 × 16 px").
  QString SelectionSummary() const;

 signals:
  // A click on the canvas picked the object whose key list row is row.
  void rowPicked(int row);
  // The value selector chose value for the key of row.
  void rowValueChosen(int row, const QString& value);
  // For the status bar: the pointer's place in gadget pixels, the selection, a passing message.
  void pointerStatusChanged(const QString& text);
  void selectionStatusChanged(const QString& text);
  void statusMessage(const QString& text);

 private:
  void PrepareEnvironment();
  void BuildPanel();
  void BuildZoomMenu();
  void BuildSelectionActions();
  void Apply(const CanvasFeedback& feedback);
  void ShowQuickFields(const QuickFields& fields);
  // QuickX / QuickY show the document's values for their target (after a drag, a Set, an edit
  // elsewhere); a field the author is typing in keeps its text unless overTyping.
  void FollowQuickFields(bool overTyping);
  bool eventFilter(QObject* watched, QEvent* event) override;
  void RedrawToolIcons();
  void Nudge(int dx, int dy, bool gridStep);
  void EndNudgesBeforeInput();
  void ShowSelection();
  void ShowPointer(QPoint at);

  PreviewHost m_host;
  ErrorReporter m_reportError;
  ItemList m_items;
  PreviewRenderer m_renderer;
  CanvasEditor m_editor;
  QWidget* m_panel;  // Widget(): the tools, Image1 and the fields; owned by the window once placed
  TPreviewCanvas* m_canvas;
  QScrollArea* m_scroll = nullptr;
  QListWidget* m_tools = nullptr;
  QLineEdit* m_xcdr = nullptr;
  QLineEdit* m_ycdr = nullptr;
  QCheckBox* m_snap = nullptr;
  QCheckBox* m_drawGrid = nullptr;
  QLineEdit* m_quickX = nullptr;
  QLineEdit* m_quickY = nullptr;
  QPushButton* m_set = nullptr;
  TValueSelector* m_valueSelector = nullptr;
  ObjectMenuHandler m_objectMenu;
  THideShowItems* m_itemListWindow;
  QTimer m_redrawTimer;
  QTimer m_pulseTimer;
  QTimer m_nudgePause;  // ends a burst of arrow presses
  int m_rowCount = 0;   // the document's rows when the selection was last checked
  QPoint m_pointer;     // the pointer over Image1, in gadget pixels
  bool m_redrawQueued = false;
  bool m_rendering = false;
  int m_renderCount = 0;
};

}  // namespace kestrine::canvas
