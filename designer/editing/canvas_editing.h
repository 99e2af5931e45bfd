#pragma once
// Mouse editing of the preview: pointing, dragging objects and the resize corner, guides and
// alignment, snapping, the placing tools and the quick position fields, as plain code over the
// document and the preview state. The widgets only translate events into these calls (in gadget
// pixels, whatever the zoom) and carry out the feedback they return.
//
// A drag holds the key list at its press-time values (ThemeVariables::HoldRows) and measures
// every move from them, so moves never add up and a move back to the press point restores the
// press-time values; the whole drag is one undo step, and the key list catches up on release.
//
// Selection: a press on an object selects it alone (one already selected keeps the selection,
// so that a drag moves every selected object; a click without a move then selects it alone);
// Shift adds the object, Ctrl adds or removes it; a press on empty ground starts a rubber band
// that selects what lies wholly inside it (with Shift or Ctrl added to the selection). The guide
// of the alignment clicks lives beside it: the first Shift- or Ctrl-press makes the guide, and
// each further one, with the key still held, lines up the object pressed, or the whole
// selection when the object pressed belongs to it.
//
// Arrow keys move the selection at once, each press from where the last one left it, so that no
// press is lost however slowly the preview follows; the presses of one burst are one undo step,
// which ends with EndNudges.
#include <QImage>
#include <QRect>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

#include "designer/editing/item_selection.h"
#include "designer/render/preview_renderer.h"

namespace kestrine::document {
class EditStep;
class ThemeVariables;
}  // namespace kestrine::document

namespace kestrine::canvas {

// The tool rows of ListView2.
enum CanvasTool { kPointerTool = 0, kNewPictureTool = 1, kNewTextTool = 2 };

// The smallest gadget the resize corner can make.
inline constexpr int kMinimumResizeX = 36;
inline constexpr int kMinimumResizeY = 42;

enum class PointerShape { Arrow, Hand, ResizeDiagonal };

enum class MouseButton { Left, Right, Middle };

struct Modifiers {
  bool shift = false;
  bool ctrl = false;
  bool Either() const { return shift || ctrl; }
};

// What QuickX / QuickY show after a press.
struct QuickFields {
  bool xEnabled = false;
  bool yEnabled = false;
  QString x;
  QString y;
};

// What the widgets do after an event.
struct CanvasFeedback {
  PointerShape pointer = PointerShape::Arrow;
  int x = 0, y = 0;                // the snapped position for XCDR / YCDR
  bool showCache = false;          // Image1 shows the last render again at once, without the outline
  std::optional<QImage> resizeFeedback;  // drawn on Image1 directly while the corner is held
  bool render = false;             // RenderPreview afterwards
  bool reload = false;             // ... reloading the background
  int selectRow = -1;              // key list row to select and scroll to
  std::optional<QuickFields> quick;
  bool enableQuick = false;        // a press on the corner: the fields keep their text, enabled
  bool toolReset = false;          // an item was placed: the tool list goes back to the pointer
  bool contextMenu = false;        // the right button asks for the object menu (MenuObject set)
  bool cornerCheck = false;        // after the render: the pointer may be on the new corner
};

// One key a drag, an alignment or a quick edit writes.
struct PositionKey {
  QString key;
  int occurrence = 0;
  bool horizontal = true;  // moves with dx (else dy)
  int sign = 1;
  int divisor = 1;         // Trunc(d / divisor)
  bool create = false;     // manual mailbox positions are created when missing
};

class CanvasEditor {
 public:
  CanvasEditor(document::ThemeVariables& document, PreviewState& state);
  ~CanvasEditor();

  // The keys a drag of object writes (its kind, in the theme's positioning and the mode).
  std::vector<PositionKey> DragKeys(const TSelectableObject& object) const;
  std::vector<PositionKey> DragKeys(const ObjectRef& object) const;
  // The keys a move of all these objects writes, each key once.
  std::vector<PositionKey> MoveKeys(const std::vector<ObjectRef>& objects) const;

  ItemSelection& Selection() { return m_selection; }
  const ItemSelection& Selection() const { return m_selection; }
  // Whether the object is still part of the theme shown (an item of the mode, a drawn mailbox).
  bool Exists(const ObjectRef& object) const;
  // Selects a drawn object alone, as a plain click on it would, and returns what the quick
  // fields then show; none, and nothing changed, when the object is not drawn.
  std::optional<QuickFields> SelectDrawn(const ObjectRef& object);
  // The rubber band being dragged, in gadget pixels.
  std::optional<QRect> Band() const { return m_band; }

  QPoint SnapPoint(int x, int y) const;
  int HitTest(int x, int y) const;

  CanvasFeedback MouseDown(MouseButton button, Modifiers modifiers, int x, int y);
  CanvasFeedback MouseMove(Modifiers modifiers, int x, int y);
  CanvasFeedback MouseUp(MouseButton button, Modifiers modifiers, int x, int y);
  // Places the chosen tool's item at the snapped point, selects it and returns to the pointer;
  // nothing with the pointer tool.
  CanvasFeedback PlaceWithTool(int x, int y);
  // Moves the selection by (dx, dy) through the keys a drag writes, at once; the presses until
  // EndNudges are one undo step.
  CanvasFeedback Nudge(int dx, int dy);
  CanvasFeedback EndNudges();
  bool Nudging() const { return m_nudges != nullptr; }
  // The quick edit: writes QuickX / QuickY to the target's keys; one undo step.
  CanvasFeedback ApplyQuickEdit(const QString& quickX, const QString& quickY);
  // After a resize has been rendered: a pointer within reach of the new corner holds it again.
  bool PointerAtCorner(int x, int y);
  // A new theme: nothing selected, the quick fields disabled.
  QuickFields ResetSelection();
  // After an undo or redo: nothing under the pointer or held, the quick fields disabled; the
  // selection keeps the objects that still exist.
  QuickFields ForgetPointer();
  // What QuickX / QuickY show for the present quick edit target, read from the document.
  QuickFields QuickValues() const;

  // The key list rows show the press-time values while a drag is under way.
  bool Dragging() const { return m_drag != nullptr; }

  int CurrentTool = kPointerTool;
  bool SnapToGrid = true;
  int MouseDownX = 0;
  int MouseDownY = 0;
  bool LeftButtonDown = false;
  QString QuickEditTarget;
  int QuickEditIndex = 0;

 private:
  bool Automatic() const;
  QString Suffix() const;
  QString HeightKey() const;
  QString WidthKey() const;
  bool ValidObject(int index) const;
  void PlaceItem(int x, int y);
  void Align(const TSelectableObject& object, const TSelectableObject& guide);
  QuickFields FillQuickEdit(const TSelectableObject& object);
  void WriteMove(const std::vector<PositionKey>& keys, int dx, int dy);
  void SelectOnPress(const TSelectableObject& object, Modifiers modifiers, bool aligning);
  void AlignToGuide(const TSelectableObject& pressed);
  void StretchBand(int x, int y);
  void WriteResize(int x, int y, int dx, int dy);
  QImage ResizeFeedback(int dx, int dy) const;
  void BeginDrag(const QString& text);
  void EndDrag();

  document::ThemeVariables& m_document;
  PreviewState& m_state;
  std::unique_ptr<document::EditStep> m_drag;
  std::unique_ptr<document::EditStep> m_nudges;
  ItemSelection m_selection;
  std::vector<PositionKey> m_dragKeys;   // what the drag under way moves
  std::optional<ObjectRef> m_selectOnClick;  // a plain press on a selected object, until it moves
  std::optional<QRect> m_band;
  QPoint m_bandOrigin;
  std::vector<ObjectRef> m_bandBase;     // what the band adds to
};

// The allowed values of a key with a fixed set in the mode; empty when the key has none.
std::vector<QString> EnumeratedValues(const QString& key, GadgetMode mode);
// Whether value is one of values (letter case ignored).
bool IsAllowedValue(const std::vector<QString>& values, const QString& value);

}  // namespace kestrine::canvas
