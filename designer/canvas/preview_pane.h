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

#include "designer/canvas/item_list.h"
#include "designer/canvas/preview_renderer.h"
#include "designer/document/preview_area.h"

namespace kestrine::document {
class TKestrine;
}

namespace kestrine::canvas {

class TPreviewCanvas;
class THideShowItems;

inline constexpr int kTimer1Milliseconds = 100;
inline constexpr int kTimer2Milliseconds = 10;

class PreviewPane : public QObject, public document::PreviewArea {
  Q_OBJECT

 public:
  // Shows a render failure (the error message box; tests collect the text instead).
  using ErrorReporter = std::function<void(QWidget* parent, const QString& message)>;

  explicit PreviewPane(document::TKestrine& window, ErrorReporter reportError = {});
  ~PreviewPane() override;

  // PreviewArea
  QWidget* Widget() override;
  void RenderPreview(bool reloadBackground) override;
  QImage LastRenderedPreview() const override { return m_renderer.State().PreviewCache; }
  void StopAnimation() override;
  void StartAnimation() override;
  void ClearItemList() override { m_items.Clear(); }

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
  ItemList& Items() { return m_items; }
  TPreviewCanvas* Image1() const { return m_image1; }
  THideShowItems* ItemListWindow() const { return m_itemListWindow; }
  QTimer& Timer1() { return m_timer1; }
  QTimer& Timer2() { return m_timer2; }
  // Renders started so far (ticks that found a render in progress do not count).
  int RenderCount() const { return m_renderCount; }
  // Redraws Image1 from PreviewCache with the current overlays, without a new render.
  void ShowOverlays();

 private:
  void PrepareEnvironment();

  document::TKestrine& m_window;
  ErrorReporter m_reportError;
  ItemList m_items;
  PreviewRenderer m_renderer;
  TPreviewCanvas* m_image1;  // owned by the window once placed
  THideShowItems* m_itemListWindow;
  QTimer m_timer1;
  QTimer m_timer2;
  bool m_rendering = false;
  int m_renderCount = 0;
};

}  // namespace kestrine::canvas
