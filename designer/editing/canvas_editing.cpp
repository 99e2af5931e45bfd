/*
 * Turns pointer input, nudges and typed positions over the preview into changes of position keys
 * in the theme document. MouseMove records what lies under the pointer in HoverObject; MouseDown
 * acts on that, collects the keys of the selection and opens an edit step; further moves write
 * those keys, and MouseUp closes the step. HoverObject and DragObject hold an index into the drawn
 * objects, -1 for nothing or -2 for the gadget's corner. Selected objects are kept by kind and
 * index instead, because a render rebuilds the drawn list. The returned feedback tells the caller
 * what to show, render or reload.
 */
#include "designer/editing/canvas_editing.h"

#include <QPainter>

#include <cstdlib>

#include "designer/editing/new_items.h"
#include "designer/model/edit_step.h"
#include "designer/model/key_text.h"
#include "designer/model/lenient_number.h"
#include "designer/model/theme_variables.h"

namespace kestrine::canvas {
namespace {

// How close to the gadget's bottom right corner the pointer grabs it.
constexpr int kCornerReach = 2;

bool IsMailboxRow(int kind) { return kind != okText && kind != okPicture; }

// "caption", "unread" or "total" for a mailbox row kind.
const char* RowName(int kind) {
  switch (kind) {
    case okUnread:
    case okOtherUnread: return "unread";
    case okTotal:
    case okOtherTotal: return "total";
    default: return "caption";
  }
}

// The quick edit's keys: target + "x"/"y" + suffix, except the mailbox row offsets.
QString QuickKey(const QString& target, bool x, const QString& suffix) {
  // The vertical place of a row comes from the spacing key of the row above it, so y does not
  // follow the usual pattern. The pairs here match those in DragKeys, so typing and dragging
  // change the same values.
  if (target == u"unread_offset") return (x ? QStringLiteral("unread_offset") : QStringLiteral("mailboxrowadd_header")) + suffix;
  if (target == u"total_offset") return (x ? QStringLiteral("total_offset") : QStringLiteral("mailboxrowadd_unread")) + suffix;
  // One key serves both directions; callers that handle x and y in turn meet it twice.
  if (target == u"mailboxspace") return QStringLiteral("mailboxspace") + suffix;
  return target + (x ? u'x' : u'y') + suffix;
}

int Number(const QString& text) { return ReadLenientNumber(text); }

}  // namespace

CanvasEditor::CanvasEditor(document::ThemeVariables& document, PreviewState& state)
    : m_document(document), m_state(state) {}

CanvasEditor::~CanvasEditor() {
  EndDrag();
  m_nudges.reset();
}

bool CanvasEditor::Automatic() const { return m_document.GetVariable(QStringLiteral("positionmethod")) == u"automatic"; }

QString CanvasEditor::Suffix() const { return ModeSuffix(m_state.PreviewMode); }

QString CanvasEditor::HeightKey() const {
  // Undocked uses the large size; every other mode shares the small one.
  return m_state.PreviewMode == GadgetMode::Undocked ? QStringLiteral("large_height") : QStringLiteral("small_height");
}

QString CanvasEditor::WidthKey() const {
  return m_state.PreviewMode == GadgetMode::Undocked ? QStringLiteral("large_width") : QStringLiteral("small_width");
}

bool CanvasEditor::ValidObject(int index) const {
  return index >= 0 && static_cast<std::size_t>(index) < m_state.Objects.size();
}

QPoint CanvasEditor::SnapPoint(int x, int y) const {
  if (!SnapToGrid) return {x, y};
  // Floor division, so that the few pixels left of and above the gadget snap like the rest.
  const auto snap = [](int value, int size, int offset) {
    // A cell size of 0 or 1 means no snapping in that direction, offset included, and keeps zero
    // out of the division below.
    if (size < 2) return value;
    // With size 5, 7 gives cell 1 and snaps to 5, while -1 gives cell -1 and snaps to -5. Plain
    // division would put -1 into cell 0 together with the pixels from 0 to 4. The offset is added
    // afterwards.
    const int cell = value >= 0 ? value / size : -((-value + size - 1) / size);
    return size * cell + offset;
  };
  return {snap(x, m_state.GridWidth, m_state.GridOffsetX), snap(y, m_state.GridHeight, m_state.GridOffsetY)};
}

int CanvasEditor::HitTest(int x, int y) const {
  // Both edges count as inside, and where objects overlap the one earliest in the list is hit.
  for (std::size_t i = 0; i < m_state.Objects.size(); ++i) {
    const TSelectableObject& object = m_state.Objects[i];
    if (object.Left <= x && x <= object.Right && object.Top <= y && y <= object.Bottom) return static_cast<int>(i);
  }
  return -1;
}

std::vector<PositionKey> CanvasEditor::DragKeys(const TSelectableObject& object) const { return DragKeys(RefOf(object)); }

std::vector<PositionKey> CanvasEditor::MoveKeys(const std::vector<ObjectRef>& objects) const {
  std::vector<PositionKey> keys;
  for (const ObjectRef& object : objects) {
    for (PositionKey& key : DragKeys(object)) {
      // Two objects may share a key (never in the tables today, but a key moved twice would
      // move twice as far).
      const bool known = std::any_of(keys.begin(), keys.end(), [&](const PositionKey& other) {
        // The occurrence is part of the identity: two text items use the same x key with different
        // occurrences, and both must move.
        return other.occurrence == key.occurrence && document::SameKey(other.key, key.key);
      });
      if (!known) keys.push_back(std::move(key));
    }
  }
  return keys;
}

// Items are checked against the document and mailbox rows against the preview's mailbox count, not
// against the drawn list, which may still describe the state before a change.
bool CanvasEditor::Exists(const ObjectRef& object) const {
  if (object.index < 0) return false;
  if (object.kind == okText || object.kind == okPicture) {
    const QString id = object.kind == okText ? QStringLiteral("additional_text_id") : QStringLiteral("additional_image_id");
    return object.index < m_document.CountVariable(id + Suffix());
  }
  return object.index < m_state.PreviewMailboxCount;
}

std::optional<QuickFields> CanvasEditor::SelectDrawn(const ObjectRef& object) {
  const int drawn = FindDrawn(m_state.Objects, object);
  // An object that is not drawn leaves the selection and the quick edit as they were.
  if (drawn < 0) return std::nullopt;
  m_selection.SelectOne(object);
  return FillQuickEdit(m_state.Objects[static_cast<std::size_t>(drawn)]);
}

std::vector<PositionKey> CanvasEditor::DragKeys(const ObjectRef& object) const {
  const QString suffix = Suffix();
  const int i = object.index;
  if (object.kind == okText || object.kind == okPicture) {
    const QString stem = object.kind == okText ? QStringLiteral("additional_text") : QStringLiteral("additional_image");
    // Coordinates of an anchored, unreplicated item count from the right or bottom edge.
    const QString anchor = m_document.GetVariable(stem + QStringLiteral("_anchor") + suffix, i);
    const bool replicated = !m_document.GetVariable(stem + QStringLiteral("_replicate") + suffix, i).isEmpty();
    // For a right-anchored item a larger x means further left, so the sign is turned: dragging it
    // 5 pixels to the right takes x from 20 to 15. Replication cancels this, whatever the anchor.
    const int signX = !replicated && (anchor == u"right" || anchor == u"bottom+right") ? -1 : 1;
    const int signY = !replicated && (anchor == u"bottom" || anchor == u"bottom+right") ? -1 : 1;
    return {{stem + u'x' + suffix, i, true, signX}, {stem + u'y' + suffix, i, false, signY}};
  }
  if (!Automatic()) {
    const QString row = QLatin1String(RowName(object.kind));
    // In manual positioning each mailbox has its own pair of keys per row, with the mailbox number
    // as the occurrence. They may be missing, so a move is allowed to create them.
    return {{QStringLiteral("manualmailbox_positionx_") + row + suffix, i, true, 1, 1, true},
            {QStringLiteral("manualmailbox_positiony_") + row + suffix, i, false, 1, 1, true}};
  }
  switch (object.kind) {
    case okCaption:
      // The height key moves along with y, so the gadget grows by as much as the first mailbox is
      // pulled down.
      return {{QStringLiteral("firstmailboxX") + suffix, 0, true},
              {QStringLiteral("firstmailboxY") + suffix, 0, false},
              {HeightKey(), 0, false}};
    case okOtherCaption:
      // Mailbox i lies i spacings below the first, so the spacing takes an i-th of the distance:
      // pulling mailbox 3 down by 12 pixels adds 4. The lower bound of 1 keeps the divisor from
      // being zero.
      return {{QStringLiteral("mailboxspace") + suffix, 0, false, 1, std::max(i, 1)}};
    case okUnread:
      return {{QStringLiteral("unread_offset") + suffix, 0, true},
              {QStringLiteral("mailboxrowadd_header") + suffix, 0, false}};
    case okTotal:
      return {{QStringLiteral("total_offset") + suffix, 0, true},
              {QStringLiteral("mailboxrowadd_unread") + suffix, 0, false}};
    default:
      // The unread and total rows of the other mailboxes have no position of their own in
      // automatic positioning, so dragging them changes nothing.
      return {};
  }
}

void CanvasEditor::WriteMove(const std::vector<PositionKey>& keys, int dx, int dy) {
  for (const PositionKey& position : keys) {
    // Short moves behave alike in both directions: with divisor 3, a distance of 5 gives 1 and -5
    // gives -1.
    const int moved = (position.horizontal ? dx : dy) / position.divisor;  // truncates toward zero
    // The base comes from the rows and the result goes to the variable. A drag passes its distance
    // from the press, not from the previous move, so the base must still be the value at the
    // press; otherwise the distance would be added again with each move.
    const int value = Number(m_document.GetVariableRow(position.key, position.occurrence)) + position.sign * moved;
    m_document.SetVariable(position.key, QString::number(value), position.create, position.occurrence);
  }
}

void CanvasEditor::WriteResize(int x, int y, int dx, int dy) {
  if (!Automatic()) {
    // Manual sizes are stored per number of mailboxes and take the pointer position itself as the
    // new size. The automatic branch below adds the distance from the press to the old size.
    const QString count = QString::number(m_state.PreviewMailboxCount);
    m_document.SetVariable(QStringLiteral("gadget_manual_width_") + count + Suffix(), QString::number(x));
    m_document.SetVariable(QStringLiteral("gadget_manual_height_") + count + Suffix(), QString::number(y));
    return;
  }
  m_document.SetVariable(HeightKey(), QString::number(Number(m_document.GetVariableRow(HeightKey())) + dy));
  m_document.SetVariable(WidthKey(), QString::number(Number(m_document.GetVariableRow(WidthKey())) + dx));
}

QImage CanvasEditor::ResizeFeedback(int dx, int dy) const {
  // Painting detaches this copy, so the cached preview stays as it was for the next move.
  QImage image = m_state.PreviewCache;
  if (image.isNull()) return image;
  QPainter painter(&image);
  const QColor face = QColor::fromRgb(m_state.CanvasColor);
  const int pictureWidth = m_state.BackgroundPicture.width();
  const int pictureHeight = m_state.BackgroundPicture.height();
  // The two rectangles clear what lies right of and below the background picture. They reach past
  // the image, where the painter clips them.
  painter.fillRect(QRect(pictureWidth + 1, 0, image.width(), image.height()), face);
  painter.fillRect(QRect(0, pictureHeight + 1, image.width(), image.height()), face);
  painter.setBrush(Qt::NoBrush);
  const QPoint corner(m_state.GadgetWidth + dx, m_state.GadgetHeight + dy);
  // Outlines covering the pixels from the first corner up to one short of the second.
  painter.setPen(QPen(Qt::black, 3));
  painter.drawRect(QRect(-1, -1, corner.x(), corner.y()));
  painter.setPen(QPen(Qt::white, 1));
  painter.drawRect(QRect(1, 1, corner.x() - 2, corner.y() - 2));
  return image;
}

void CanvasEditor::BeginDrag(const QString& text) {
  // A drag still open is closed first, so that each hold of the rows is matched by one release.
  EndDrag();
  m_drag = std::make_unique<document::EditStep>(m_document, text);
  m_document.HoldRows();
}

void CanvasEditor::EndDrag() {
  if (!m_drag) return;
  // The reverse order of BeginDrag: the rows are released while the edit step is still open, so
  // that whatever the release changes falls within it.
  m_document.ReleaseRows();
  m_drag.reset();
}

void CanvasEditor::PlaceItem(int x, int y) {
  const bool picture = CurrentTool == kNewPictureTool;
  document::EditStep step(m_document, picture ? QObject::tr("Place picture") : QObject::tr("Place text"));
  PlaceNewItem(m_document, picture ? ItemFamily::Picture : ItemFamily::Text, Suffix(), x, y);
  const QString id = picture ? QStringLiteral("additional_image_id") : QStringLiteral("additional_text_id");
  // The new item is taken to be the last occurrence of its id key: with three items its index is
  // 2.
  m_selection.SelectOne({picture ? okPicture : okText, m_document.CountVariable(id + Suffix()) - 1});
}

CanvasFeedback CanvasEditor::PlaceWithTool(int x, int y) {
  CanvasFeedback feedback;
  if (CurrentTool != kNewPictureTool && CurrentTool != kNewTextTool) return feedback;
  const QPoint p = SnapPoint(x, y);
  feedback.x = p.x();
  feedback.y = p.y();
  PlaceItem(p.x(), p.y());
  // One placement per choice of tool; the next press selects again.
  CurrentTool = kPointerTool;
  feedback.toolReset = true;
  return feedback;
}

void CanvasEditor::Align(const TSelectableObject& object, const TSelectableObject& guide) {
  if (object.Kind == okCaption || object.Kind == okOtherCaption) return;  // captions are not aligned
  const bool horizontal = m_state.GuideHorizontal;
  // The object moves as a drag by its distance to the guide would move it, so that its drawn
  // edge lands on the guide's whatever lies between the key and that edge: the item's inner
  // offset, an anchor that counts from the right or bottom, the first mailbox's origin.
  const int distance = horizontal ? guide.Top - object.Top : guide.Left - object.Left;
  // A copy, because the kind may be changed below for the choice of keys while the drawn object
  // stays as it is.
  TSelectableObject moved = object;
  // Automatic rows of the other mailboxes follow the first mailbox's offsets, shared by all.
  if (Automatic() && object.Kind == okOtherUnread) moved.Kind = okUnread;
  if (Automatic() && object.Kind == okOtherTotal) moved.Kind = okTotal;
  document::EditStep step(m_document, QObject::tr("Align item"));
  for (const PositionKey& position : DragKeys(moved)) {
    if (position.horizontal == horizontal) continue;  // a horizontal guide sets y, a vertical one x
    const int value =
        Number(m_document.GetVariable(position.key, position.occurrence)) + position.sign * distance / position.divisor;
    m_document.SetVariable(position.key, QString::number(value), position.create, position.occurrence);
    // The rows are written as well because the press that aligns goes on to start a drag, and
    // WriteMove takes its base from the rows.
    m_document.SetVariableRow(position.key, QString::number(value), position.occurrence);
  }
}

QuickFields CanvasEditor::FillQuickEdit(const TSelectableObject& object) {
  QuickEditIndex = object.Index;
  switch (object.Kind) {
    case okText: QuickEditTarget = QStringLiteral("additional_text"); break;
    case okPicture: QuickEditTarget = QStringLiteral("additional_image"); break;
    case okCaption: QuickEditTarget = QStringLiteral("firstmailbox"); break;
    case okUnread: QuickEditTarget = QStringLiteral("unread_offset"); break;
    case okTotal: QuickEditTarget = QStringLiteral("total_offset"); break;
    case okOtherCaption:
      QuickEditTarget = QStringLiteral("mailboxspace");
      // The spacing is a single value, so the index of the pressed mailbox does not apply.
      QuickEditIndex = 0;
      break;
    default:
      // Without a target QuickValues returns default fields, as for the unread and total rows of
      // the other mailboxes.
      QuickEditTarget.clear();
      break;
  }
  return QuickValues();
}

QuickFields CanvasEditor::QuickValues() const {
  if (QuickEditTarget.isEmpty()) return {};
  const QString suffix = Suffix();
  QuickFields fields{true, true, m_document.GetVariable(QuickKey(QuickEditTarget, true, suffix), QuickEditIndex),
                     m_document.GetVariable(QuickKey(QuickEditTarget, false, suffix), QuickEditIndex)};
  // The spacing of the mailboxes has one value, shown and typed in QuickY.
  if (QuickEditTarget == u"mailboxspace") {
    fields.xEnabled = false;
    fields.x.clear();
  }
  return fields;
}

CanvasFeedback CanvasEditor::MouseMove(Modifiers modifiers, int x, int y) {
  CanvasFeedback feedback;
  // A guide lasts as long as Ctrl or Shift is held; the first move without either forgets it.
  if (!modifiers.Either()) m_state.GuideObject = -1;
  const int previousHover = m_state.HoverObject;
  QPoint snapped = SnapPoint(x, y);
  // Before a drag the true pointer position decides. During one the snapped position does, since
  // that is where the dragged object goes.
  m_state.HoverObject = m_state.DragObject == -1 ? HitTest(x, y) : HitTest(snapped.x(), snapped.y());
  if (m_state.HoverObject >= 0) feedback.pointer = PointerShape::Hand;
  feedback.x = snapped.x();
  feedback.y = snapped.y();
  // Applied after the feedback coordinates are set: the caller still gets the snapped pointer
  // position while the gadget's size stops at its minimum.
  if (m_state.DragObject == -2 && LeftButtonDown)
    snapped = {std::max(snapped.x(), kMinimumResizeX), std::max(snapped.y(), kMinimumResizeY)};
  // With a placing tool a move updates the position and the hovered object and goes no further.
  if (CurrentTool != kPointerTool) return feedback;
  if (ValidObject(previousHover) && m_state.HoverObject == -1) feedback.showCache = true;
  if (m_band && LeftButtonDown) {
    StretchBand(x, y);
    feedback.showCache = true;
    return feedback;
  }
  // Tested after the objects, so the corner wins over an object lying under it. With a width of
  // 130 the reach is x from 128 to 132.
  if (std::abs(x - m_state.GadgetWidth) <= kCornerReach && std::abs(y - m_state.GadgetHeight) <= kCornerReach) {
    feedback.pointer = PointerShape::ResizeDiagonal;
    m_state.HoverObject = -2;
  }
  if (!LeftButtonDown || m_state.DragObject == -1) return feedback;
  // A render during the drag may have shortened the list, leaving the index without an object.
  if (m_state.DragObject >= 0 && !ValidObject(m_state.DragObject)) return feedback;
  const int dx = snapped.x() - MouseDownX;
  const int dy = snapped.y() - MouseDownY;
  if (m_state.DragObject >= 0) {
    // Movement is judged after snapping, so a tremble within one grid cell still counts as a click
    // and MouseUp narrows the selection to the pressed object.
    if (dx != 0 || dy != 0) m_selectOnClick.reset();
    // Written for a distance of zero too, so that returning to the starting point restores the old
    // values.
    WriteMove(m_dragKeys, dx, dy);
  } else if (m_state.DragObject == -2) {
    WriteResize(snapped.x(), snapped.y(), dx, dy);
    feedback.resizeFeedback = ResizeFeedback(dx, dy);
  }
  return feedback;
}

void CanvasEditor::StretchBand(int x, int y) {
  // Normalized, because the band may be drawn upwards or to the left of its origin.
  m_band = QRect(m_bandOrigin, QPoint(x, y)).normalized();
  // Each move starts over from the selection at the press, so objects drop out again when the band
  // shrinks.
  std::vector<ObjectRef> selected = m_bandBase;
  for (const TSelectableObject& object : m_state.Objects) {
    // Wholly inside, as drawing programs do: in a crowded gadget a band that merely touches
    // would catch half of it.
    if (m_band->contains(QPoint(object.Left, object.Top)) && m_band->contains(QPoint(object.Right, object.Bottom)))
      selected.push_back(RefOf(object));
  }
  m_selection.Select(selected);
}

void CanvasEditor::SelectOnPress(const TSelectableObject& object, Modifiers modifiers, bool aligning) {
  const ObjectRef pressed = RefOf(object);
  if (aligning) {
    // Ctrl is held for a horizontal guide too, so aligning adds the object where a plain Ctrl
    // press would toggle it out.
    if (!m_selection.Contains(pressed)) m_selection.Add(pressed);
  } else if (modifiers.ctrl) {
    m_selection.Toggle(pressed);
  } else if (modifiers.shift) {
    m_selection.Add(pressed);
  } else if (m_selection.Contains(pressed)) {
    // Kept whole for a drag of all of them; a click that does not move selects it alone.
    m_selectOnClick = pressed;
  } else {
    m_selection.SelectOne(pressed);
  }
}

// Aligns the pressed object, or the whole selection when it is part of a larger one. MouseDown has
// already checked GuideObject against the list and run SelectOnPress, which the test on the
// selection depends on.
void CanvasEditor::AlignToGuide(const TSelectableObject& pressed) {
  const TSelectableObject guide = m_state.Objects[static_cast<std::size_t>(m_state.GuideObject)];
  const ObjectRef pressedRef = RefOf(pressed);
  std::vector<ObjectRef> targets{pressedRef};
  if (m_selection.Contains(pressedRef) && m_selection.Count() > 1) targets = m_selection.Objects();
  // Found before any key changes: the list is only rebuilt by the next render, but the objects
  // are looked up by what they are.
  std::vector<TSelectableObject> drawn;
  for (const ObjectRef& target : targets) {
    const int index = FindDrawn(m_state.Objects, target);
    // The guide was usually selected by the press that set it; it is left out because it has to
    // stay where it is.
    if (index >= 0 && !(target == RefOf(guide))) drawn.push_back(m_state.Objects[static_cast<std::size_t>(index)]);
  }
  // This step spans the steps that Align opens for the single objects. Its text follows the
  // objects found, so an undrawn one is not counted.
  document::EditStep step(m_document, drawn.size() > 1 ? QObject::tr("Align items") : QObject::tr("Align item"));
  for (const TSelectableObject& object : drawn) Align(object, guide);
}

CanvasFeedback CanvasEditor::MouseDown(MouseButton button, Modifiers modifiers, int x, int y) {
  CanvasFeedback feedback;
  const QPoint p = SnapPoint(x, y);
  feedback.x = p.x();
  feedback.y = p.y();
  if (m_nudges) {
    // A burst of nudges ends here, so the press does not join its edit step; the reload it still
    // owes is passed on to the caller.
    m_nudges.reset();
    feedback.render = feedback.reload = true;
  }
  if (CurrentTool == kNewPictureTool || CurrentTool == kNewTextTool) {
    const bool reload = feedback.reload;
    feedback = PlaceWithTool(x, y);
    // PlaceWithTool returns fresh feedback, so the reload owed by ended nudges has to be put back.
    feedback.render = feedback.reload = reload;
    return feedback;
  }
  MouseDownX = p.x();
  MouseDownY = p.y();
  if (button == MouseButton::Right) {
    m_state.MenuObject = m_state.HoverObject;
    // The menu speaks of the object under the pointer: one outside the selection replaces it.
    if (ValidObject(m_state.HoverObject)) {
      const ObjectRef pressed = RefOf(m_state.Objects[static_cast<std::size_t>(m_state.HoverObject)]);
      if (!m_selection.Contains(pressed)) m_selection.SelectOne(pressed);
      else m_selection.Add(pressed);
    }
    feedback.contextMenu = true;
    return feedback;
  }
  if (button != MouseButton::Left) return feedback;
  EndDrag();  // a release that never arrived
  m_band.reset();
  m_selectOnClick.reset();
  LeftButtonDown = true;
  m_state.DragObject = m_state.HoverObject;
  if (!modifiers.Either()) m_state.GuideObject = -1;
  bool aligning = false;
  if (m_state.GuideObject == -1) {
    if (modifiers.Either()) {
      // The first press with Ctrl or Shift names the guide, Ctrl for a horizontal and Shift alone
      // for a vertical one. It stays set while the key is held, so later presses can align several
      // objects to it.
      m_state.GuideObject = m_state.DragObject;
      m_state.GuideHorizontal = modifiers.ctrl;
    }
  } else if (ValidObject(m_state.HoverObject) && ValidObject(m_state.GuideObject)) {
    aligning = true;
  }
  if (m_state.HoverObject == -1) {
    feedback.quick = QuickFields{};
    // The band starts at the true pointer position, as snapping would shift its edge away from the
    // pointer.
    m_bandOrigin = QPoint(x, y);
    m_band = QRect(m_bandOrigin, QSize(1, 1));
    // With Ctrl or Shift the band extends the present selection; otherwise it starts from nothing,
    // which also clears the selection on a click beside the objects.
    m_bandBase = modifiers.Either() ? m_selection.Objects() : std::vector<ObjectRef>{};
    m_selection.Select(m_bandBase);
    feedback.showCache = true;
  }
  feedback.enableQuick = m_state.HoverObject == -2;
  if (ValidObject(m_state.HoverObject)) {
    const TSelectableObject object = m_state.Objects[static_cast<std::size_t>(m_state.HoverObject)];
    // Selecting comes before aligning, because AlignToGuide decides from the selection which
    // objects to move.
    SelectOnPress(object, modifiers, aligning);
    if (aligning) AlignToGuide(object);
    feedback.selectRow = object.KeyRow;
    feedback.quick = FillQuickEdit(object);
    feedback.showCache = true;
  }
  if (ValidObject(m_state.DragObject)) {
    const ObjectRef pressed = RefOf(m_state.Objects[static_cast<std::size_t>(m_state.DragObject)]);
    // An object Ctrl took out of the selection stays where it is.
    m_dragKeys = m_selection.Contains(pressed) ? MoveKeys(m_selection.Objects()) : std::vector<PositionKey>{};
    BeginDrag(m_selection.Count() > 1 ? QObject::tr("Move items") : QObject::tr("Move item"));
  } else if (m_state.DragObject == -2) {
    BeginDrag(QObject::tr("Resize gadget"));
  }
  return feedback;
}

CanvasFeedback CanvasEditor::MouseUp(MouseButton button, Modifiers modifiers, int x, int y) {
  CanvasFeedback feedback;
  if (!modifiers.Either()) m_state.GuideObject = -1;
  const QPoint p = SnapPoint(x, y);
  feedback.x = p.x();
  feedback.y = p.y();
  MouseDownX = p.x();
  MouseDownY = p.y();
  if (button == MouseButton::Left) {
    LeftButtonDown = false;
    if (m_band) {
      m_band.reset();
      feedback.showCache = true;
    }
    // Still set when the button comes up without a move having cleared it: the press was a plain
    // click on one of several selected objects.
    if (m_selectOnClick) {
      m_selection.SelectOne(*m_selectOnClick);
      m_selectOnClick.reset();
      feedback.showCache = true;
    }
  }
  // The right button started no drag, so its release leaves one by the left button running.
  if (button == MouseButton::Right) return feedback;
  const int held = m_state.DragObject;
  // The step is closed before the caller acts on the feedback, so a render or reload happens
  // outside it.
  EndDrag();
  if (ValidObject(held)) {
    const int kind = m_state.Objects[static_cast<std::size_t>(held)].Kind;
    // Manual mailbox rows show their new place with the next periodic render.
    feedback.render = !(IsMailboxRow(kind) && !Automatic());
    feedback.reload = feedback.render;
  } else if (held == -2) {
    feedback.render = feedback.reload = true;
    feedback.cornerCheck = Automatic();
  }
  m_state.DragObject = -1;
  return feedback;
}

CanvasFeedback CanvasEditor::Nudge(int dx, int dy) {
  CanvasFeedback feedback;
  // Refused while a drag is open, since both would write the same keys from different starting
  // points.
  if (m_drag || m_selection.IsEmpty()) return feedback;
  // The first nudge opens the step and the following ones join it, until EndNudges, a mouse press
  // or ForgetPointer closes it.
  if (!m_nudges) {
    m_nudges = std::make_unique<document::EditStep>(
        m_document, m_selection.Count() > 1 ? QObject::tr("Move items") : QObject::tr("Move item"));
  }
  WriteMove(MoveKeys(m_selection.Objects()), dx, dy);
  // Drawn from memory while the presses come; the end of the burst reloads the background.
  feedback.render = true;
  return feedback;
}

CanvasFeedback CanvasEditor::EndNudges() {
  CanvasFeedback feedback;
  // Without a burst there is nothing to close, and no render is asked for.
  if (!m_nudges) return feedback;
  m_nudges.reset();
  feedback.render = feedback.reload = true;
  return feedback;
}

CanvasFeedback CanvasEditor::ApplyQuickEdit(const QString& quickX, const QString& quickY) {
  CanvasFeedback feedback;
  const QString suffix = Suffix();
  const QString keyX = QuickKey(QuickEditTarget, true, suffix);
  const QString keyY = QuickKey(QuickEditTarget, false, suffix);
  {
    document::EditStep step(m_document, QObject::tr("Set position"));
    // Read before the loop overwrites it; the change of height below needs the difference.
    const int oldY = Number(m_document.GetVariable(keyY, QuickEditIndex));
    const int newY = Number(quickY);
    // The order matters for the mailbox spacing, where both keys are the same: y is written last,
    // so the number typed in QuickY stands.
    for (const auto& [key, value] : {std::pair{keyX, Number(quickX)}, std::pair{keyY, newY}}) {
      m_document.SetVariable(key, QString::number(value), false, QuickEditIndex);
      m_document.SetVariableRow(key, QString::number(value), QuickEditIndex);
    }
    if (QuickEditTarget == u"firstmailbox") {
      // The gadget grows by as much as the first mailbox moves down.
      const QString height = QString::number(Number(m_document.GetVariable(HeightKey())) + newY - oldY);
      m_document.SetVariable(HeightKey(), height);
      m_document.SetVariableRow(HeightKey(), height);
    }
  }
  feedback.render = feedback.reload = true;
  return feedback;
}

bool CanvasEditor::PointerAtCorner(int x, int y) {
  if (std::abs(x - m_state.GadgetWidth) > kCornerReach || std::abs(y - m_state.GadgetHeight) > kCornerReach) return false;
  // Set as MouseMove would set it, so a press that follows without a move in between starts a
  // resize.
  m_state.HoverObject = -2;
  return true;
}

// Closes open steps and drops indexes into the drawn list, which may no longer fit. The selection
// survives as far as its objects still exist.
QuickFields CanvasEditor::ForgetPointer() {
  EndDrag();
  m_nudges.reset();
  m_band.reset();
  m_selectOnClick.reset();
  QuickEditTarget.clear();
  QuickEditIndex = 0;
  m_state.HoverObject = m_state.DragObject = m_state.GuideObject = -1;
  m_selection.Prune([this](const ObjectRef& object) { return Exists(object); });
  return {};
}

QuickFields CanvasEditor::ResetSelection() {
  QuickFields fields = ForgetPointer();
  m_selection.Clear();
  return fields;
}

std::vector<QString> EnumeratedValues(const QString& key, GadgetMode mode) {
  const QString keepsize = mode == GadgetMode::Undocked ? QStringLiteral("keepsize_large") : QStringLiteral("keepsize_small");
  // Just the keepsize key of the given mode has a fixed set of values; for other keys the result
  // is empty.
  if (!document::SameKey(key, keepsize)) return {};
  return {QString(), QStringLiteral("fix"), QStringLiteral("stack"), QStringLiteral("center")};
}

// Values are compared by the rule for keys. An empty list allows nothing, so a key without a fixed
// set has to be recognised before asking.
bool IsAllowedValue(const std::vector<QString>& values, const QString& value) {
  for (const QString& allowed : values)
    if (document::SameKey(allowed, value)) return true;
  return false;
}

}  // namespace kestrine::canvas
