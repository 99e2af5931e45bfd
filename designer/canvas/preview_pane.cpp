/*
 * Ties the renderer to the main window: combo choices and timer ticks change the PreviewState or
 * ask for a render, and the composed picture ends up in Image1. Each render first takes the
 * folders and canvas size as they are now and a new snapshot of the document, so it works from the
 * theme as it stands. The renderer and the item list window share one item list, which the mode
 * and count handlers refresh before they render.
 */
#include "designer/canvas/preview_pane.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QMessageBox>

#include "designer/canvas/hide_show_items.h"
#include "designer/canvas/lenient_number.h"
#include "designer/canvas/manual_size.h"
#include "designer/canvas/preview_canvas.h"
#include "designer/document/kestrine_unit.h"

namespace kestrine::canvas {
namespace {

// The mode combo lists "Docked", then "Undocked".
GadgetMode ModeOfComboIndex(int index) { return index == 1 ? GadgetMode::Undocked : GadgetMode::Docked; }

// Suspends the periodic redraw for a scope (mode and count changes render in between).
class SuspendedRedraw {
 public:
  explicit SuspendedRedraw(PreviewPane& pane) : m_pane(pane) { m_pane.StopAnimation(); }
  // Starts the redraw whether or not it was running before, so these scopes must not be nested:
  // the inner one would end the outer suspension early.
  ~SuspendedRedraw() { m_pane.StartAnimation(); }

 private:
  PreviewPane& m_pane;
};

}  // namespace

PreviewPane::PreviewPane(document::TKestrine& window, ErrorReporter reportError)
    : m_window(window),
      m_reportError(std::move(reportError)),
      m_renderer(m_items),
      m_image1(new TPreviewCanvas),
      m_itemListWindow(new THideShowItems(m_items, &window)) {
  if (!m_reportError) {
    m_reportError = [](QWidget* parent, const QString& message) { QMessageBox::critical(parent, QString(), message); };
  }
  // Takes over the window's current choices before the signals are connected, as the combos report
  // only later changes.
  PreviewState& state = m_renderer.State();
  state.PreviewMode = ModeOfComboIndex(window.PreviewMode());
  state.PreviewMailboxCount = window.PreviewMailboxCount();
  m_timer1.setInterval(kTimer1Milliseconds);
  m_timer2.setInterval(kTimer2Milliseconds);
  connect(&m_timer1, &QTimer::timeout, this, &PreviewPane::Timer1Timer);
  connect(&m_timer2, &QTimer::timeout, this, &PreviewPane::Timer2Timer);
  connect(window.ModeCombo(), &QComboBox::currentIndexChanged, this, &PreviewPane::ModeComboSelect);
  // Select goes first because it stores the new count and refreshes the items; Change then renders
  // a second time only if AddManualSizeKeys returns true.
  connect(window.DrawAccountsCombo(), &QComboBox::currentIndexChanged, this, [this](int index) {
    DrawAccountsComboSelect(index);
    DrawAccountsComboChange(index);
  });
  window.SetLinkAction(QStringLiteral("Label11"), [this] { ToggleItemListWindow(); });
  StartAnimation();
  m_timer2.start();
}

// The item list window refers to the item list that dies with the pane.
PreviewPane::~PreviewPane() { delete m_itemListWindow; }

QWidget* PreviewPane::Widget() { return m_image1; }

void PreviewPane::PrepareEnvironment() {
  PreviewEnvironment& environment = m_renderer.Environment();
  environment.themeFolder = m_window.ThemeFolder();
  environment.designerFolder = m_window.DesignerFolder();
  environment.surfaceSize = m_image1->size();
  // The folders and size are renewed for each render, but the callback is set once and a callback
  // already in place is kept.
  if (!environment.runEngine) {
    environment.runEngine = [this](const document::EngineCall& call) { m_window.RunEngine(call.command, call.operands); };
  }
}

void PreviewPane::RenderPreview(bool reloadBackground) {
  // A call made during a render is dropped, not queued, whatever it asked to reload.
  if (m_rendering) return;
  m_rendering = true;
  PrepareEnvironment();
  const QString error = m_renderer.RenderPreview(reloadBackground, ThemeSnapshot(m_window.Document()));
  m_rendering = false;
  ++m_renderCount;
  if (!error.isEmpty()) {
    // ShowOverlays is skipped, so Image1 keeps the picture it had before the failure.
    m_reportError(&m_window, error);
    return;
  }
  ShowOverlays();
}

void PreviewPane::ShowOverlays() { m_image1->ShowImage(m_renderer.ComposeImage1()); }

void PreviewPane::StopAnimation() {
  m_timer1.stop();
  m_items.SetPeriodicRedrawRunning(false);
}

void PreviewPane::StartAnimation() {
  m_items.SetPeriodicRedrawRunning(true);
  m_timer1.start();
}

void PreviewPane::Timer1Timer() {
  // Both conditions are needed: once the button is released the redraw resumes, even if DragObject
  // still holds -2.
  const bool resizing = m_renderer.State().DragObject == -2 && (QGuiApplication::mouseButtons() & Qt::LeftButton);
  if (!resizing) RenderPreview(false);
}

// Only advances the colour; the change shows when the picture is next drawn.
void PreviewPane::Timer2Timer() { m_renderer.State().PulseColor.Step(); }

void PreviewPane::RefreshItemList() {
  const PreviewState& state = m_renderer.State();
  m_items.RefreshItemList(ThemeSnapshot(m_window.Document()), state.PreviewMode, state.PreviewMailboxCount);
}

void PreviewPane::ModeComboSelect(int index) {
  // Stored before RefreshItemList, which reads the mode and count back from the state.
  m_renderer.State().PreviewMode = ModeOfComboIndex(index);
  RefreshItemList();
  SuspendedRedraw suspended(*this);
  RenderPreview(true);
}

void PreviewPane::DrawAccountsComboSelect(int index) {
  m_renderer.State().PreviewMailboxCount = std::clamp(index, 0, kMaxPreviewMailboxes);
  SuspendedRedraw suspended(*this);
  RefreshItemList();
  RenderPreview(true);
}

void PreviewPane::DrawAccountsComboChange(int index) {
  if (AddManualSizeKeys(m_window.Document(), m_renderer.State().PreviewMode, index)) RenderPreview(true);
}

void PreviewPane::ToggleItemListWindow() {
  if (m_itemListWindow->isVisible()) {
    m_itemListWindow->hide();
  } else {
    m_itemListWindow->show();
    // Placed once shown, when the frame it is measured with is known.
    m_itemListWindow->move(m_window.x() + m_window.width() - 380, m_window.y() + 20);
  }
  // Showing the list may take the focus, so it is given back to the main window.
  m_window.activateWindow();
  m_window.setFocus();
}

}  // namespace kestrine::canvas
