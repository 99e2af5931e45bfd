#pragma once
// The seam between the main window and the gadget preview. The window owns one PreviewArea and
// places its widget where Image1 sits; the canvas subsystem provides the real one (renderer,
// timers, item list, value chooser). Until it is installed a blank area stands in.
#include <QImage>
#include <QString>
#include <QWidget>

namespace kestrine::document {

class PreviewArea {
 public:
  virtual ~PreviewArea() = default;

  // The widget shown as Image1; owned by the window once placed.
  virtual QWidget* Widget() = 0;
  // Redraws the preview from the document's variables.
  virtual void RenderPreview(bool reloadBackground) = 0;
  // The gadget as last drawn, its own area only (the thumbnail is made from it); null before the
  // first drawing.
  virtual QImage LastRenderedPreview() const = 0;
  // The periodic redraw, stopped while a modal step must not be interleaved with it.
  virtual void StopAnimation() = 0;
  virtual void StartAnimation() = 0;
  // Empties the hide/show item list (a theme is being replaced).
  virtual void ClearItemList() {}
  // Clears the canvas selection and disables the quick position fields (a new theme).
  virtual void ResetSelection() {}
  // After an undo or redo: nothing under the pointer or held, the quick position fields
  // disabled; the selection keeps the objects that still exist.
  virtual void ForgetPointer() {}
  // Closes an edit that spans several inputs (a burst of arrow presses), so that what follows
  // (an undo, a save) finds it recorded as one step.
  virtual void FinishEdit() {}
  // The value chooser for a key-list row's key and value; forced opens it, otherwise it opens
  // only for a key with a fixed set of values given a value outside the set.
  virtual void ChooseValue(const QString& key, const QString& value, int row, bool forced) {}
  // Selects on the canvas the object the key-list row's key belongs to, when it is drawn. An
  // object of the other mode is selected only with showItsMode, which first shows that mode.
  virtual void SelectObjectOfRow(int row, bool showItsMode) {}
  // The magnification the preview is shown at; 0 for an area that has none.
  virtual int Zoom() const { return 0; }
  virtual void SetZoom(int zoom) {}
};

}  // namespace kestrine::document
