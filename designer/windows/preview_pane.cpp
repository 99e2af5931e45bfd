/*
 * Drives the live gadget preview: the canvas, the tool list, the quick X and Y fields, zoom,
 * selection commands and the timers that keep the picture moving. Mouse and arrow input goes from
 * the canvas to m_editor, which answers with a CanvasFeedback that Apply turns into cursor,
 * fields, signals and, if asked, a new frame. Full frames go through RenderPreview, which reads a
 * snapshot of the document and leaves the drawn objects in the renderer's state, where selection
 * frames, the object menu and the status text look them up. Arrow presses are gathered into bursts
 * that end on a pause or on other input. Changes of the document come back through its changed
 * signal to refresh the fields and drop selected objects that are gone.
 */
#include "designer/windows/preview_pane.h"

#include <QActionGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMessageBox>

#include "designer/dialogs/value_selector.h"
#include "designer/editing/item_operations.h"
#include "designer/editing/manual_size.h"
#include "designer/editing/object_properties.h"
#include "designer/model/edit_step.h"
#include "designer/model/lenient_number.h"
#include "designer/model/standard_error.h"
#include "designer/model/theme_variables.h"
#include "designer/windows/hide_show_items.h"
#include "designer/windows/menu_action.h"
#include "designer/windows/preview_canvas.h"
#include "designer/windows/tool_icons.h"

namespace kestrine::canvas {
namespace {

// The mode combo lists "Docked", then "Undocked".
GadgetMode ModeOfComboIndex(int index) { return index == 1 ? GadgetMode::Undocked : GadgetMode::Docked; }
int ComboIndexOfMode(GadgetMode mode) { return mode == GadgetMode::Undocked ? 1 : 0; }

// Suspends the periodic redraw for a scope (mode and count changes render in between).
class SuspendedRedraw {
 public:
  // Scopes are not counted: the end of an inner one starts the timer again even if an outer one is
  // still open. The destructor does the restart, so it comes after the last render of the scope
  // and also on an early return.
  explicit SuspendedRedraw(PreviewPane& pane) : m_pane(pane) { m_pane.StopAnimation(); }
  ~SuspendedRedraw() { m_pane.StartAnimation(); }

 private:
  PreviewPane& m_pane;
};

}  // namespace

// Members are initialised in the order the class declares them, so m_host and m_renderer must stay
// declared ahead of m_editor, which uses both at once. The parameter host has been moved from
// after the first initialiser; all later code reads m_host.
PreviewPane::PreviewPane(PreviewHost host, ErrorReporter reportError)
    : m_host(std::move(host)),
      m_reportError(std::move(reportError)),
      m_renderer(m_items),
      m_editor(*m_host.document, m_renderer.State()),
      m_panel(new QWidget),
      m_canvas(new TPreviewCanvas),
      m_itemListWindow(new THideShowItems(m_items, m_host.window)) {
  // The panel comes first: the zoom menu ties its grid entry to the m_drawGrid check box, which is
  // created in there.
  BuildPanel();
  BuildZoomMenu();
  BuildSelectionActions();
  m_valueSelector = new TValueSelector(m_host.window);
  if (!m_reportError) {
    m_reportError = [](QWidget* parent, const QString& message) { QMessageBox::critical(parent, QString(), message); };
  }
  // The starting mode and mailbox count are read from the combos before their signals are
  // connected, so taking them over runs no handler and no render.
  PreviewState& state = m_renderer.State();
  state.PreviewMode = ModeOfComboIndex(m_host.modeCombo->currentIndex());
  state.PreviewMailboxCount = m_host.accountsCombo->currentIndex();
  m_redrawTimer.setInterval(kTimer1Milliseconds);
  m_pulseTimer.setInterval(kTimer2Milliseconds);
  connect(&m_redrawTimer, &QTimer::timeout, this, &PreviewPane::Timer1Timer);
  connect(&m_pulseTimer, &QTimer::timeout, this, &PreviewPane::Timer2Timer);
  connect(m_host.modeCombo, &QComboBox::currentIndexChanged, this, &PreviewPane::ModeComboSelect);
  // The order matters: the first call stores the new count and renders with it, the second may add
  // size keys for that count to the document and then renders once more.
  connect(m_host.accountsCombo, &QComboBox::currentIndexChanged, this, [this](int index) {
    DrawAccountsComboSelect(index);
    DrawAccountsComboChange(index);
  });
  // A drag writes live but the fields, like the key list, catch up on release.
  connect(m_host.document, &document::ThemeVariables::changed, this, [this] {
    // While a drag writes to the document this is skipped, and Image1MouseUp catches up. The
    // argument false protects a number the author is in the middle of typing.
    if (!m_editor.Dragging()) FollowQuickFields(false);
    // Items come and go only with rows; a move leaves the count alone and costs nothing here.
    const int rows = m_host.document->RowCount();
    if (rows != m_rowCount) {
      m_rowCount = rows;
      Selection().Prune([this](const ObjectRef& object) { return m_editor.Exists(object); });
    }
  });
  connect(&m_editor.Selection(), &ItemSelection::selectionChanged, this, &PreviewPane::ShowSelection);
  m_nudgePause.setSingleShot(true);
  // Each nudge restarts this single-shot timer, so a burst ends once no arrow has been pressed for
  // the whole interval.
  m_nudgePause.setInterval(kNudgePauseMilliseconds);
  connect(&m_nudgePause, &QTimer::timeout, this, &PreviewPane::EndNudges);
  StartAnimation();
  m_pulseTimer.start();
}

// The item list window refers to the item list that dies with the pane.
PreviewPane::~PreviewPane() {
  // A nudge burst may still be open, with this pane filtering the events of the whole application.
  // Removing a filter that is not installed does nothing.
  qApp->removeEventFilter(this);
  delete m_itemListWindow;
}

QWidget* PreviewPane::Widget() { return m_panel; }

void PreviewPane::BuildPanel() {
  m_panel->setObjectName(QStringLiteral("CanvasPanel"));
  auto* columns = new QHBoxLayout(m_panel);
  columns->setContentsMargins(0, 0, 0, 0);

  m_tools = new QListWidget(m_panel);
  m_tools->setObjectName(QStringLiteral("ListView2"));
  m_tools->setIconSize(QSize(24, 24));
  // The tool values double as row numbers: they index tips below, RedrawToolIcons casts a row back
  // to a tool, and ListView2SelectItem stores the row as the current tool. A new tool needs its
  // enum value, its place here and its tip in the same position.
  const std::pair<CanvasTool, const char*> tools[] = {
      {kPointerTool, ""}, {kNewPictureTool, "New Image Element"}, {kNewTextTool, "New Text Element"}};
  const char* const tips[] = {"Point, select and drag objects", "Click the preview to place a picture there (Insert: at the pointer)",
                              "Click the preview to place a text there (Insert: at the pointer)"};
  for (const auto& [tool, caption] : tools) {
    auto* item = new QListWidgetItem(tr(caption), m_tools);
    item->setToolTip(tr(tips[tool]));
    // The pointer row has no caption; its name is for screen readers and the tooltip.
    if (tool == kPointerTool) item->setData(Qt::AccessibleTextRole, tr("Pointer"));
  }
  RedrawToolIcons();
  // Selected before currentRowChanged is connected, so this first choice does not reach the
  // editor.
  m_tools->setCurrentRow(kPointerTool);
  // The icons are drawn in the list's colours of their day: a new palette (the desktop turned
  // dark, say) has to redraw them, or the letter stays dark on a dark list.
  m_tools->installEventFilter(this);
  m_tools->setFixedWidth(175);
  m_tools->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_tools->setMaximumHeight(3 * 34 + 6);
  connect(m_tools, &QListWidget::currentRowChanged, this, &PreviewPane::ListView2SelectItem);
  auto* side = new QVBoxLayout;
  side->addWidget(m_tools);
  m_snap = new QCheckBox(tr("Snap mouse to grid"), m_panel);
  m_snap->setObjectName(QStringLiteral("SnapToGrid"));
  // Checked before toggled is connected, so the editor is not told. Its own starting value of
  // SnapToGrid has to agree with the box.
  m_snap->setChecked(true);
  m_snap->setToolTip(tr("Snap pressed and dragged positions to the grid of Grid settings"));
  connect(m_snap, &QCheckBox::toggled, this, [this](bool on) { m_editor.SnapToGrid = on; });
  side->addWidget(m_snap);
  m_drawGrid = new QCheckBox(tr("Draw Grid"), m_panel);
  m_drawGrid->setObjectName(QStringLiteral("DrawGrid"));
  m_drawGrid->setToolTip(tr("Draw the grid of Grid settings on the preview (never on a thumbnail)"));
  connect(m_drawGrid, &QCheckBox::toggled, this, [this](bool on) {
    m_renderer.State().DrawGrid = on;
    RenderPreview(false);
  });
  side->addWidget(m_drawGrid);
  const auto field = [this](const char* name, bool readOnly) {
    auto* edit = new QLineEdit(m_panel);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setReadOnly(readOnly);
    edit->setMaximumWidth(60);
    return edit;
  };
  auto* pointer = new QFormLayout;
  m_xcdr = field("XCDR", true);
  m_ycdr = field("YCDR", true);
  pointer->addRow(tr("X"), m_xcdr);
  pointer->addRow(tr("Y"), m_ycdr);
  side->addLayout(pointer);
  auto* objectEdit = new QGroupBox(tr("Object Edit"), m_panel);
  objectEdit->setObjectName(QStringLiteral("ObjectEdit"));
  auto* quick = new QFormLayout(objectEdit);
  m_quickX = field("QuickX", false);
  m_quickY = field("QuickY", false);
  m_set = new QPushButton(tr("Set"), objectEdit);
  m_set->setToolTip(tr("Move the last clicked object to X and Y (Enter in a field does the same)"));
  m_xcdr->setToolTip(tr("The pointer's x on the gadget, snapped"));
  m_ycdr->setToolTip(tr("The pointer's y on the gadget, snapped"));
  m_quickX->setToolTip(tr("The x of the last clicked object; type a number and press Enter"));
  m_quickY->setToolTip(tr("The y of the last clicked object; type a number and press Enter"));
  m_set->setObjectName(QStringLiteral("Button1"));
  quick->addRow(tr("X"), m_quickX);
  quick->addRow(tr("Y"), m_quickY);
  quick->addRow(m_set);
  // The event filter selects the text on a click, and Enter selects it again after storing, so the
  // next number can be typed straight over the old one.
  for (QLineEdit* edit : {m_quickX, m_quickY}) {
    edit->installEventFilter(this);
    connect(edit, &QLineEdit::returnPressed, this, [this, edit] {
      Button1Click();
      edit->selectAll();
    });
  }
  connect(m_set, &QPushButton::clicked, this, &PreviewPane::Button1Click);
  side->addWidget(objectEdit);
  side->addStretch();
  columns->addLayout(side);
  ShowQuickFields({});

  m_scroll = new QScrollArea(m_panel);
  m_scroll->setObjectName(QStringLiteral("Image1Scroll"));
  m_scroll->setWidgetResizable(true);
  m_scroll->setFrameShape(QFrame::NoFrame);
  m_scroll->setWidget(m_canvas);
  columns->addWidget(m_scroll, 1);

  connect(m_canvas, &TPreviewCanvas::mousePressed, this, &PreviewPane::Image1MouseDown);
  connect(m_canvas, &TPreviewCanvas::mouseMoved, this, &PreviewPane::Image1MouseMove);
  connect(m_canvas, &TPreviewCanvas::mouseReleased, this, &PreviewPane::Image1MouseUp);
  connect(m_canvas, &TPreviewCanvas::zoomStepped, this, &PreviewPane::StepZoom);
  connect(m_canvas, &TPreviewCanvas::arrowPressed, this, &PreviewPane::Nudge);
  connect(m_canvas, &TPreviewCanvas::escapePressed, this, [this] { Selection().Clear(); });
  connect(m_canvas, &TPreviewCanvas::menuKeyPressed, this, &PreviewPane::OpenObjectMenuAtSelection);
}

// Moves the selection by one arrow press. With gridStep a press counts in grid cells: dx -1 on a
// grid 10 wide becomes -10, and a grid size of 0 counts as 1 so that the press still moves
// something. The document is edited at once, but drawing is put off and the burst stays open until
// EndNudges or EndNudgesBeforeInput closes it.
void PreviewPane::Nudge(int dx, int dy, bool gridStep) {
  const PreviewState& state = m_renderer.State();
  if (gridStep) {
    dx *= std::max(state.GridWidth, 1);
    dy *= std::max(state.GridHeight, 1);
  }
  // Must be read before the call below, which is what opens the burst.
  const bool starting = !m_editor.Nudging();
  CanvasFeedback feedback = m_editor.Nudge(dx, dy);
  // No burst is open after the call, so there is nothing to draw, time or filter for.
  if (!m_editor.Nudging()) return;
  // The presses that queue up while a frame is drawn are all taken before the next one: the
  // preview follows with one frame for all of them.
  if (feedback.render && !m_redrawQueued) {
    m_redrawQueued = true;
    QTimer::singleShot(0, this, [this] {
      m_redrawQueued = false;
      RenderPreview(false);
    });
  }
  // The frame is already queued above; Apply would otherwise draw one for each press. The rest of
  // the feedback still goes out immediately.
  feedback.render = false;
  Apply(feedback);
  m_nudgePause.start();
  // Any other key or click ends the burst first, so that it is one step of its own.
  if (starting) qApp->installEventFilter(this);
}

// Closes the burst after the pause, or when ForgetPointer asks for it. The timer and the filter go
// first because Apply may render, and a render can turn the event loop, where either could call
// back in here.
void PreviewPane::EndNudges() {
  if (!m_editor.Nudging()) return;
  m_nudgePause.stop();
  qApp->removeEventFilter(this);
  Apply(m_editor.EndNudges());
}

void PreviewPane::EndNudgesBeforeInput() {
  if (!m_editor.Nudging()) return;
  m_nudgePause.stop();
  qApp->removeEventFilter(this);
  // The step closes now, so that the key or click that ends the burst (an undo, say) finds it
  // recorded; the reloading render waits until that input has been handled, as a render may
  // wait for the engine and turn the event loop.
  CanvasFeedback feedback = m_editor.EndNudges();
  feedback.render = false;
  Apply(feedback);
  QTimer::singleShot(0, this, [this] { RenderPreview(true); });
}

// Stores the object the menu is for in the state before opening it: the index of the current
// selection among the drawn objects, or -1 when nothing is selected or the object was not drawn.
// The menu opens two pixels below the object's lower left corner, or at the centre of the canvas
// without one.
void PreviewPane::OpenObjectMenuAtSelection() {
  PreviewState& state = m_renderer.State();
  const std::optional<ObjectRef> current = Selection().Current();
  state.MenuObject = current ? FindDrawn(state.Objects, *current) : -1;
  QPoint at = m_canvas->rect().center();
  if (state.MenuObject >= 0) {
    const TSelectableObject& object = state.Objects[static_cast<std::size_t>(state.MenuObject)];
    at = m_canvas->ToWidget(QRect(QPoint(object.Left, object.Bottom), QSize(1, 1))).topLeft() + QPoint(0, 2);
  }
  if (m_objectMenu) m_objectMenu(m_canvas->mapToGlobal(at));
}

// Places the chosen item at the pointer if the mouse is over the canvas and its last position lies
// on the gadget, else in the middle: (100, 50) on a gadget of 200 by 100. The pointer tool has
// nothing to place, so it only gives a hint.
void PreviewPane::InsertItem() {
  if (m_editor.CurrentTool == kPointerTool) {
    emit statusMessage(tr("Choose \"New Image Element\" or \"New Text Element\" first."));
    return;
  }
  const PreviewState& state = m_renderer.State();
  const bool onGadget = m_canvas->underMouse() && QRect(0, 0, state.GadgetWidth, state.GadgetHeight).contains(m_pointer);
  const QPoint at = onGadget ? m_pointer : QPoint(state.GadgetWidth / 2, state.GadgetHeight / 2);
  CanvasFeedback feedback = m_editor.PlaceWithTool(at.x(), at.y());
  // A placed item always gets a reloading render here, whatever the editor asked for.
  feedback.render = feedback.reload = true;
  Apply(feedback);
}

// Rebuilds the selection frames from the positions of the last frame, so it has to run after each
// render and whenever the selection changes. A selected object that was not drawn gets no frame
// but stays selected.
void PreviewPane::ShowSelection() {
  const PreviewState& state = m_renderer.State();
  std::vector<QRect> frames;
  for (const ObjectRef& ref : Selection().Objects()) {
    const int index = FindDrawn(state.Objects, ref);
    if (index < 0) continue;
    const TSelectableObject& object = state.Objects[static_cast<std::size_t>(index)];
    // A QRect made from two points includes both corners, so Left 10 and Right 20 give a frame 11
    // wide.
    frames.emplace_back(QPoint(object.Left, object.Top), QPoint(object.Right, object.Bottom));
  }
  m_canvas->ShowSelection(std::move(frames), m_editor.Band());
  emit selectionStatusChanged(SelectionSummary());
}

// Describes the current object, with row and size added only if it was drawn. KeyRow counts from 0
// and the text from 1, so KeyRow 4 reads as row 5. The size is the plain difference of the edges:
// Left 10 and Right 74 give 64 px. Empty when nothing is selected.
QString PreviewPane::SelectionSummary() const {
  const ItemSelection& selection = m_editor.Selection();
  const std::optional<ObjectRef> current = selection.Current();
  if (!current) return {};
  const PreviewState& state = m_renderer.State();
  const int index = FindDrawn(state.Objects, *current);
  QString text = ObjectDescription(*current);
  if (index >= 0) {
    const TSelectableObject& object = state.Objects[static_cast<std::size_t>(index)];
    text = tr("%1 \u2014 key list row %2 \u2014 %3 \u00d7 %4 px")
               .arg(text)
               .arg(object.KeyRow + 1)
               .arg(object.Right - object.Left)
               .arg(object.Bottom - object.Top);
  }
  if (selection.Count() > 1) text = tr("%1 selected; %2").arg(selection.Count()).arg(text);
  return text;
}

// The position is kept as well as shown, because InsertItem places new items there.
void PreviewPane::ShowPointer(QPoint at) {
  m_pointer = at;
  emit pointerStatusChanged(tr("%1, %2").arg(at.x()).arg(at.y()));
}

void PreviewPane::BuildZoomMenu() {
  QMenu* view = m_host.viewMenu;
  if (!view) return;
  const auto add = [&](const QString& name, const QString& text, QList<QKeySequence> keys, auto handler) {
    return AddMenuAction(view, name, text, keys, this, handler);
  };
  // The grid first, before the window's own entries; the zoom after them.
  auto* drawGrid = new QAction(tr("&Draw grid"), view);
  drawGrid->setObjectName(QStringLiteral("ActionDrawGrid"));
  drawGrid->setCheckable(true);
  drawGrid->setToolTip(tr("Draw the grid of Grid settings on the preview (never on a thumbnail)"));
  // The menu entry and the check box drive each other. This does not loop, because toggled is
  // emitted only when the state really changes. The check box alone carries the effect on the
  // renderer.
  connect(drawGrid, &QAction::toggled, m_drawGrid, &QCheckBox::setChecked);
  connect(m_drawGrid, &QCheckBox::toggled, drawGrid, &QAction::setChecked);
  // For an empty menu value(0) gives null, and insertAction with null appends.
  view->insertAction(view->actions().value(0), drawGrid);
  view->addSeparator();
  // Ctrl+= is added because on many keyboards the plus sign needs Shift.
  add(QStringLiteral("ActionZoomIn"), tr("Zoom &in"), {QKeySequence::ZoomIn, QKeySequence(Qt::CTRL | Qt::Key_Equal)},
      [this] { StepZoom(1); });
  add(QStringLiteral("ActionZoomOut"), tr("Zoom &out"), {QKeySequence::ZoomOut}, [this] { StepZoom(-1); });
  add(QStringLiteral("ActionZoomToFit"), tr("Zoom to &fit"), {QKeySequence(Qt::CTRL | Qt::Key_9)}, [this] { ZoomToFit(); });
  add(QStringLiteral("ActionZoomReset"), tr("F&ull size"), {QKeySequence(Qt::CTRL | Qt::Key_0)}, [this] { SetZoom(1); });
  view->addSeparator();
  auto* levels = new QActionGroup(view);
  // One exclusive entry for each level, with the level itself as its data: level 2 becomes
  // ActionZoom200, shown as 200 %. Level 1 starts checked.
  for (int zoom : kZoomLevels) {
    QAction* action = add(QStringLiteral("ActionZoom%1").arg(zoom * 100), tr("&%1 %").arg(zoom * 100), {},
                          [this, zoom] { SetZoom(zoom); });
    action->setCheckable(true);
    action->setChecked(zoom == 1);
    action->setData(zoom);
    levels->addAction(action);
  }
}

void PreviewPane::BuildSelectionActions() {
  QMenu* edit = m_host.editMenu;
  if (!edit) return;
  struct Entry {
    const char* name;
    const char* text;
    QKeySequence key;
    void (PreviewPane::*handler)();
  };
  const Entry entries[] = {
      {"ActionSelectAll", "Select &all", QKeySequence::SelectAll, &PreviewPane::SelectAll},
      {"ActionSelectNone", "Select &none", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A), &PreviewPane::ClearSelection},
      {"ActionDeleteItems", "&Delete", QKeySequence::Delete, &PreviewPane::DeleteSelection},
      {"ActionInsertItem", "&Insert item", QKeySequence(Qt::Key_Insert), &PreviewPane::InsertItem},
      {"ActionObjectMenu", "Object &menu", QKeySequence(Qt::SHIFT | Qt::Key_F10), &PreviewPane::OpenObjectMenuAtSelection},
  };
  edit->addSeparator();
  for (const Entry& entry : entries) {
    QAction* action = edit->addAction(tr(entry.text));
    action->setObjectName(QLatin1String(entry.name));
    action->setShortcut(entry.key);
    // The keys belong to the preview: in the key list Delete and Insert edit keys, and in a
    // text field Ctrl+A selects its text.
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // The shortcut context looks at the widgets an action was added to, so without this line the
    // keys would not work while the focus is in the panel.
    m_panel->addAction(action);
    connect(action, &QAction::triggered, this, entry.handler);
  }
}

void PreviewPane::ClearSelection() { Selection().Clear(); }

// Takes the objects of the last frame, so what was not drawn is not selected.
void PreviewPane::SelectAll() {
  std::vector<ObjectRef> all;
  for (const TSelectableObject& object : m_renderer.State().Objects) all.push_back(RefOf(object));
  Selection().Select(all);
}

// The targets are copied out before anything is deleted, because a change in the number of rows
// makes the document's changed handler prune the selection. They carry the mode shown now, since
// an item is identified by kind, index and mode.
void PreviewPane::DeleteSelection() {
  std::vector<MenuTarget> targets;
  for (const ObjectRef& item : Selection().Items()) targets.push_back({item.kind, item.index, m_renderer.State().PreviewMode});
  if (targets.empty()) {
    emit statusMessage(tr("Select a text or picture to delete: mailbox rows stay."));
    return;
  }
  {
    // The inner scope closes the undo step before the selection is cleared and the preview drawn
    // again.
    document::EditStep step(*m_host.document, targets.size() > 1 ? tr("Delete items") : tr("Delete item"));
    DeleteItems(*m_host.document, targets);
  }
  Selection().Clear();
  RenderPreview(true);
}

// Keeps the last level in the list whose picture fits the viewport both ways, so the levels have
// to be listed in rising order; the first one is used when none fits. The 4 is the margin
// RenderPreview adds to the content size: a gadget 130 wide needs 268 pixels at level 2, so it
// fits in a room of 300, while level 3 needs 402.
void PreviewPane::ZoomToFit() {
  const PreviewState& state = m_renderer.State();
  const QSize room = m_scroll->viewport()->size();
  const QSize gadget(std::max(state.GadgetWidth + 4, 1), std::max(state.GadgetHeight + 4, 1));
  int fit = kZoomLevels[0];
  for (int zoom : kZoomLevels)
    if (gadget.width() * zoom <= room.width() && gadget.height() * zoom <= room.height()) fit = zoom;
  SetZoom(fit);
}

void PreviewPane::SetZoom(int zoom) {
  // A zoom that is not one of the listed levels is ignored.
  if (std::find(std::begin(kZoomLevels), std::end(kZoomLevels), zoom) == std::end(kZoomLevels)) return;
  m_canvas->SetZoom(zoom);
  if (QMenu* view = m_host.viewMenu) {
    for (QAction* action : view->actions())
      if (action->isCheckable()) action->setChecked(action->data().toInt() == zoom);
  }
  RenderPreview(false);
}

int PreviewPane::Zoom() const { return m_canvas->Zoom(); }

// Moves through the list of levels, not by a factor, and stops at its ends: one step out from the
// first level gives index -1, which is clamped to 0.
void PreviewPane::StepZoom(int steps) {
  const int* at = std::find(std::begin(kZoomLevels), std::end(kZoomLevels), m_canvas->Zoom());
  const int index = static_cast<int>(at - std::begin(kZoomLevels)) + steps;
  const int last = static_cast<int>(std::size(kZoomLevels)) - 1;
  SetZoom(kZoomLevels[std::clamp(index, 0, last)]);
}

namespace {

// Any button other than left and right, extra side buttons included, counts as the middle one.
MouseButton ButtonOf(Qt::MouseButton button) {
  if (button == Qt::LeftButton) return MouseButton::Left;
  return button == Qt::RightButton ? MouseButton::Right : MouseButton::Middle;
}

Modifiers ModifiersOf(Qt::KeyboardModifiers modifiers) {
  return {(modifiers & Qt::ShiftModifier) != 0, (modifiers & Qt::ControlModifier) != 0};
}

Qt::CursorShape CursorOf(PointerShape pointer) {
  switch (pointer) {
    case PointerShape::Hand: return Qt::PointingHandCursor;
    case PointerShape::ResizeDiagonal: return Qt::SizeFDiagCursor;
    default: return Qt::ArrowCursor;
  }
}

}  // namespace

void PreviewPane::Image1MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint at) {
  Apply(m_editor.MouseDown(ButtonOf(button), ModifiersOf(modifiers), at.x(), at.y()));
}

void PreviewPane::Image1MouseMove(Qt::KeyboardModifiers modifiers, QPoint at) {
  ShowPointer(at);
  Apply(m_editor.MouseMove(ModifiersOf(modifiers), at.x(), at.y()));
}

void PreviewPane::Image1MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint at) {
  const CanvasFeedback feedback = m_editor.MouseUp(ButtonOf(button), ModifiersOf(modifiers), at.x(), at.y());
  Apply(feedback);
  // The changed handler leaves the fields alone during a drag, so the position it ended at is
  // shown here.
  FollowQuickFields(false);
  // Has to follow Apply, which sets the cursor from the feedback and would overwrite this one.
  if (feedback.cornerCheck && m_editor.PointerAtCorner(at.x(), at.y())) m_canvas->setCursor(Qt::SizeFDiagCursor);
}

// The one way the editor's answers reach the screen. The order counts: overlays go before the
// resize picture, which would otherwise be painted over, and the render comes before the object
// menu, so that the menu opens on an up to date picture. Cursor and pointer coordinates are set on
// every call, the rest only where the feedback asks for it.
void PreviewPane::Apply(const CanvasFeedback& feedback) {
  m_canvas->setCursor(CursorOf(feedback.pointer));
  m_xcdr->setText(QString::number(feedback.x));
  m_ycdr->setText(QString::number(feedback.y));
  // The outline goes at once; the resize corner is an overlay too and stays.
  if (feedback.showCache) ShowOverlays();
  if (feedback.resizeFeedback) m_canvas->ShowImage(*feedback.resizeFeedback);
  if (feedback.selectRow >= 0) emit rowPicked(feedback.selectRow);
  if (feedback.quick) ShowQuickFields(*feedback.quick);
  // Comes after the fields are filled, as ShowQuickFields sets the enabled state from its own
  // flags.
  if (feedback.enableQuick) {
    m_quickX->setEnabled(true);
    m_quickY->setEnabled(true);
  }
  if (feedback.toolReset) {
    // With signals blocked the row change does not run ListView2SelectItem, so the editor's
    // current tool is left as the editor set it.
    const QSignalBlocker quiet(m_tools);
    m_tools->setCurrentRow(kPointerTool);
    m_tools->setFocus();
  }
  if (feedback.render) RenderPreview(feedback.reload);
  if (feedback.contextMenu && m_objectMenu) m_objectMenu(QCursor::pos());
}

void PreviewPane::ShowQuickFields(const QuickFields& fields) {
  m_quickX->setText(fields.x);
  m_quickY->setText(fields.y);
  m_quickX->setEnabled(fields.xEnabled);
  m_quickY->setEnabled(fields.yEnabled);
}

// Brings X and Y in line with the document. Without overTyping, a field that has the focus and was
// edited by hand is left alone, so a redraw or an edit elsewhere cannot wipe a half typed number.
// Text that is already right is not set again, which keeps the cursor and any selected text in
// place.
void PreviewPane::FollowQuickFields(bool overTyping) {
  if (m_editor.QuickEditTarget.isEmpty()) return;
  const QuickFields fields = m_editor.QuickValues();
  for (const auto& [edit, text] : {std::pair{m_quickX, fields.x}, std::pair{m_quickY, fields.y}}) {
    const bool typing = edit->hasFocus() && edit->isModified();
    if ((overTyping || !typing) && edit->text() != text) edit->setText(text);
  }
}

// Qt reports row -1 when no row is current; the clamp turns it into 0, the pointer's row.
void PreviewPane::ListView2SelectItem(int row) { m_editor.CurrentTool = std::clamp(row, 0, static_cast<int>(kNewTextTool)); }

void PreviewPane::Button1Click() {
  Apply(m_editor.ApplyQuickEdit(m_quickX->text(), m_quickY->text()));
  // The fields show what was stored: the numbers as read from what was typed.
  FollowQuickFields(true);
}

void PreviewPane::ResetSelection() { ShowQuickFields(m_editor.ResetSelection()); }

// The open burst is closed first, while the editor still knows what it was moving, so that its
// undo step is complete.
void PreviewPane::ForgetPointer() {
  EndNudges();
  ShowQuickFields(m_editor.ForgetPointer());
}

// Selects on the canvas the object a key list row belongs to. Nothing happens for a row without an
// object, or for one of the other mode unless showItsMode allows the switch. Setting the combo
// runs ModeComboSelect before it returns, so the state already has the new mode afterwards.
void PreviewPane::SelectObjectOfRow(int row, bool showItsMode) {
  const std::optional<MenuTarget> object = ObjectOfRow(*m_host.document, row);
  if (!object) return;
  if (object->mode != m_renderer.State().PreviewMode) {
    if (!showItsMode) return;
    // Through the combo, as the author would switch: the mode's render and item list follow.
    m_host.modeCombo->setCurrentIndex(ComboIndexOfMode(object->mode));
    // The mode's render runs with the periodic redraw suspended, when no item is drawn; the
    // render from memory the next tick would make draws them, so the object can be found now.
    RenderPreview(false);
  }
  if (const std::optional<QuickFields> fields = m_editor.SelectDrawn({object->kind, object->index}))
    ShowQuickFields(*fields);
}

void PreviewPane::ChooseValue(const QString& key, const QString& value, int row, bool forced) {
  ChooseEnumeratedValue(key, value, row, forced);
}

// Offers the list of allowed values for a key that has one. Returns the value untouched, without a
// signal, if the key has no such list, or if the value is already allowed and force is false.
// Otherwise the redraw is stopped while the author chooses, and rowValueChosen is emitted even
// when the choice equals the old value.
QString PreviewPane::ChooseEnumeratedValue(const QString& key, const QString& value, int row, bool force) {
  const std::vector<QString> values = EnumeratedValues(key, m_renderer.State().PreviewMode);
  if (values.empty() || (!force && IsAllowedValue(values, value))) return value;
  StopAnimation();
  const QString chosen = m_valueSelector->Choose(values, value, QCursor::pos());
  StartAnimation();
  emit rowValueChosen(row, chosen);
  return chosen;
}

namespace {

bool IsArrowOrModifier(int key) {
  switch (key) {
    case Qt::Key_Left: case Qt::Key_Right: case Qt::Key_Up: case Qt::Key_Down:
    case Qt::Key_Shift: case Qt::Key_Control: case Qt::Key_Alt: case Qt::Key_Meta:
      return true;
    default:
      return false;
  }
}

}  // namespace

void PreviewPane::RedrawToolIcons() {
  for (int row = 0; row < m_tools->count(); ++row)
    m_tools->item(row)->setIcon(ToolIcon(static_cast<CanvasTool>(row), m_tools->palette()));
}

// Serves three watchers: the tool list for its palette, the quick fields for clicks and, during a
// nudge burst, the whole application. It only looks on: every event goes on to its receiver.
bool PreviewPane::eventFilter(QObject* watched, QEvent* event) {
  // The list has its new palette here.
  if (event->type() == QEvent::PaletteChange && watched == m_tools) RedrawToolIcons();
  if (m_editor.Nudging()) {
    const QEvent::Type type = event->type();
    // Qt sends ShortcutOverride before it runs a shortcut, and a key taken as a shortcut may never
    // arrive as KeyPress. Without it Ctrl+Z would undo before the burst was closed as a step.
    const bool key = type == QEvent::KeyPress || type == QEvent::ShortcutOverride;
    if ((key && !IsArrowOrModifier(static_cast<QKeyEvent*>(event)->key())) || type == QEvent::MouseButtonPress)
      EndNudgesBeforeInput();
  }
  // A click in a quick field selects its whole text, ready to be typed over.
  if (event->type() == QEvent::MouseButtonPress && (watched == m_quickX || watched == m_quickY)) {
    auto* edit = static_cast<QLineEdit*>(watched);
    // Queued, because the field has not handled the press yet; when it does, it sets the cursor
    // and would drop a selection made now.
    QTimer::singleShot(0, edit, [edit] { edit->selectAll(); });
  }
  return QObject::eventFilter(watched, event);
}

// Run before every frame, because the theme folder, the size of the canvas and the palette can all
// change between two frames. The engine callback is set only once.
void PreviewPane::PrepareEnvironment() {
  PreviewEnvironment& environment = m_renderer.Environment();
  environment.themeFolder = m_host.themeFolder();
  environment.designerFolder = m_host.designerFolder;
  environment.surfaceSize = m_canvas->SurfaceSize();
  m_renderer.State().CanvasColor = m_canvas->palette().color(QPalette::Active, QPalette::Window).rgb();
  if (!environment.runEngine) {
    environment.runEngine = [this](const document::EngineCall& call) { m_host.runEngine(call.command, call.operands); };
  }
}

// The state is given the pointer itself, so the mailboxes have to stay alive for as long as frames
// are drawn from them.
void PreviewPane::ShowMail(const std::vector<document::RealMailbox>* mail) {
  m_renderer.State().Mail = mail;
  RenderPreview(false);
}

// Draws a frame and shows it with the overlays on top. A render may wait for the engine and turn
// the event loop, where a timer tick or an input could ask for another; m_rendering makes such a
// call return at once instead of entering the renderer twice. If the render fails, the error is
// reported and the canvas keeps its last picture. m_renderCount also counts failed frames.
void PreviewPane::RenderPreview(bool reloadBackground) {
  if (m_rendering) return;
  m_rendering = true;
  PrepareEnvironment();
  const bf::Status rendered = m_renderer.RenderPreview(reloadBackground, ThemeSnapshot(*m_host.document));
  m_rendering = false;
  ++m_renderCount;
  if (!rendered) {
    m_reportError(m_host.window, document::ReasonOf(rendered));
    return;
  }
  const PreviewState& state = m_renderer.State();
  // Four pixels more than the gadget each way, 134 by 71 for one of 130 by 67. ZoomToFit reckons
  // with the same margin and must change with it.
  m_canvas->SetContentSize(QSize(state.GadgetWidth + 4, state.GadgetHeight + 4));
  ShowOverlays();
}

void PreviewPane::ShowOverlays() {
  m_canvas->ShowImage(m_renderer.ComposeImage1());
  ShowSelection();
}

// The timer and the item list's flag change together here and in StartAnimation, since the flag
// decides whether a render draws the items. The pulse timer runs on.
void PreviewPane::StopAnimation() {
  m_redrawTimer.stop();
  m_items.SetPeriodicRedrawRunning(false);
}

void PreviewPane::StartAnimation() {
  m_items.SetPeriodicRedrawRunning(true);
  m_redrawTimer.start();
}

void PreviewPane::Timer1Timer() {
  // The gadget's edge is being dragged. A frame drawn now would replace the resize picture that
  // Apply has put on the canvas.
  const bool resizing = m_renderer.State().DragObject == -2 && m_editor.LeftButtonDown;
  if (!resizing) RenderPreview(false);
}

// Only moves the colour on; the next frame drawn is the first to show it.
void PreviewPane::Timer2Timer() { m_renderer.State().PulseColor.Step(); }

void PreviewPane::RefreshItemList() {
  const PreviewState& state = m_renderer.State();
  m_items.RefreshItemList(ThemeSnapshot(*m_host.document), state.PreviewMode, state.PreviewMailboxCount);
}

// The new mode is stored first, because the item list and the render both read it from the state.
void PreviewPane::ModeComboSelect(int index) {
  m_renderer.State().PreviewMode = ModeOfComboIndex(index);
  // The other mode has items of its own.
  Selection().Clear();
  RefreshItemList();
  SuspendedRedraw suspended(*this);
  RenderPreview(true);
}

void PreviewPane::DrawAccountsComboSelect(int index) {
  // Index -1, a combo without a choice, becomes 0 mailboxes. The count is stored before the
  // selection is pruned, so that the editor judges what still exists by the new state.
  m_renderer.State().PreviewMailboxCount = std::clamp(index, 0, kMaxPreviewMailboxes);
  Selection().Prune([this](const ObjectRef& object) { return m_editor.Exists(object); });
  SuspendedRedraw suspended(*this);
  RefreshItemList();
  RenderPreview(true);
}

// Renders again only when AddManualSizeKeys returns true; otherwise the frame
// DrawAccountsComboSelect has just drawn stands.
void PreviewPane::DrawAccountsComboChange(int index) {
  if (AddManualSizeKeys(*m_host.document, m_renderer.State().PreviewMode, index)) RenderPreview(true);
}

void PreviewPane::ToggleItemListWindow() {
  if (m_itemListWindow->isVisible()) {
    m_itemListWindow->hide();
  } else {
    m_itemListWindow->show();
    // Placed once shown, when the frame it is measured with is known.
    QWidget* window = m_host.window;
    // Near the upper right corner of the main window: with that window at x 100 and 1200 wide, the
    // list is placed at x 920.
    m_itemListWindow->move(window->x() + window->width() - 380, window->y() + 20);
  }
  // Showing the list can take the keyboard focus, so it is handed back to the main window in both
  // cases.
  m_host.window->activateWindow();
  m_host.window->setFocus();
}

}  // namespace kestrine::canvas
