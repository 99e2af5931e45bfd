// Editing on the preview with real mouse and key events on Image1, at 100 % and 200 % zoom: the
// drags per object kind in both positionings, the snapshot the key list keeps during a drag, the
// resize corner, guides, snapping and placing, the quick fields, the value selector, undo.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QMenu>
#include <QWheelEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QWindow>

#include "designer/dialogs/value_selector.h"
#include "designer/editing/canvas_editing.h"
#include "designer/model/lenient_number.h"
#include "designer/model/theme_document.h"
#include "designer/model/variable_rows.h"
#include "designer/render/sample_text.h"
#include "designer/windows/preview_canvas.h"
#include "tests/designer/windows/window_fixture.h"
#include "tests/designer/support/qtry_reported.h"

namespace kestrine::canvas {
namespace {

using document::ThemeVariables;
using document::VariableRows;

// Names one pair of the document: the key and which of its repeats is meant, counted from 0.
struct Key {
  const char* key;
  int occurrence;
};

// Runs each test once per zoom factor given as the parameter. Coordinates in the tests are gadget
// pixels; the helpers scale them, so the expected key values are the same at both zooms. Value()
// reads the list and Shown() the key list's rows, which may differ while a drag is under way.
class CanvasEditingTest : public CanvasWindowTest, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    CanvasWindowTest::SetUp();
    m_pane->SetZoom(Zoom());
    // Events travel the real way, through the shown window to the widget under the pointer.
    m_window->resize(1800, 1200);
    m_window->show();
    // Window() relies on the native window that showing creates. A failed assertion here makes
    // GoogleTest skip the test body.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
  }
  int Zoom() const { return GetParam(); }
  ThemeVariables& Document() { return m_window->Document(); }
  int Value(const char* key, int n = 0) { return ReadLenientNumber(Document().GetVariable(key, n)); }
  // Create is on, so a missing key, or the missing occurrences before n, are added rather than the
  // call being ignored.
  void Set(const char* key, const QString& value, int n = 0) { Document().SetVariable(key, value, true, n); }

  // A new theme, wide enough for the extra items, with snapping off unless asked for.
  void NewTheme(bool manual = false, int accounts = 2) {
    m_window->NewTheme();
    m_window->DrawAccountsCombo()->setCurrentIndex(accounts);
    Set("small_width", "320");
    if (manual) {
      Set("positionmethod", "manual");
      // The key name carries the number of mailboxes, for example gadget_manual_width_2_small for
      // two, so it has to match the index chosen in the combo box.
      Set(qPrintable(QString("gadget_manual_width_%1_small").arg(accounts)), "320");
      Set(qPrintable(QString("gadget_manual_height_%1_small").arg(accounts)), "200");
      // Each mailbox gets a band 60 pixels high. For mailbox 1 the caption stands at 70, the
      // unread line at 88 and the total at 106, which fits two mailboxes into the height of 200.
      for (int i = 0; i < accounts; ++i) {
        Set("manualmailbox_positionx_caption_small", "10", i);
        Set("manualmailbox_positiony_caption_small", QString::number(10 + 60 * i), i);
        Set("manualmailbox_positionx_unread_small", "10", i);
        Set("manualmailbox_positiony_unread_small", QString::number(28 + 60 * i), i);
        Set("manualmailbox_positiony_total_small", QString::number(46 + 60 * i), i);  // x missing on purpose
      }
    }
    // With snapping on, a drag of 10 pixels could end on a grid line and the expected changes
    // would no longer equal the delta.
    m_pane->SnapToGrid()->setChecked(false);
    StopTimers();
  }
  // The periodic redraw would interleave with the scripted events at its own pace; the tests
  // render where a handler asks for it.
  void StopTimers() {
    m_pane->Timer1().stop();
    m_pane->Timer2().stop();
  }
  // The new id is the number of texts so far, so id, occurrence and the index given to Find agree.
  // Empty anchor and replicate values are added as well: leaving them out would shift later
  // occurrences onto the wrong object.
  void AddText(int x, int y, const QString& anchor = {}, const QString& replicate = {}) {
    const int n = Document().CountVariable("additional_text_id_small");
    for (const auto& [key, value] : std::vector<std::pair<const char*, QString>>{
             {"additional_text_id_small", QString::number(n)}, {"additional_text_small", "Item"},
             {"additional_text_fontsize_small", "12"}, {"additional_textx_small", QString::number(x)},
             {"additional_texty_small", QString::number(y)}, {"additional_text_anchor_small", anchor},
             {"additional_text_replicate_small", replicate}})
      Document().AddVariable(key, value);
  }
  // Pictures are counted apart from texts, so the first picture has index 0 however many texts the
  // theme has.
  void AddPicture(int x, int y, const QString& anchor = {}, const QString& replicate = {}) {
    const int n = Document().CountVariable("additional_image_id_small");
    for (const auto& [key, value] : std::vector<std::pair<const char*, QString>>{
             {"additional_image_id_small", QString::number(n)}, {"additional_imageurl_small", "none.png"},
             {"additional_imagex_small", QString::number(x)}, {"additional_imagey_small", QString::number(y)},
             {"additional_image_anchor_small", anchor}, {"additional_image_replicate_small", replicate}})
      Document().AddVariable(key, value);
  }
  // The assertion leaves only this helper. A test goes on after a failed render, so tests that
  // depend on an object check Find's result or fail there.
  void Render() {
    m_pane->RenderPreview(true);
    ASSERT_TRUE(m_errors.isEmpty()) << m_errors.join(u'\n').toStdString();
  }

  // The pointer leads into State().Objects and holds only while that vector is unchanged. Tests
  // that need an object's place after a drag or another render copy the object.
  const TSelectableObject* Find(int kind, int index) const {
    for (const TSelectableObject& object : State().Objects)
      if (object.Kind == kind && object.Index == index) return &object;
    return nullptr;
  }
  static QPoint Center(const TSelectableObject& object) {
    return {(object.Left + object.Right) / 2, (object.Top + object.Bottom) / 2};
  }

  // Gadget pixel to a widget position inside that (magnified) pixel.
  QPoint On(QPoint gadget) const { return gadget * Zoom() + QPoint(Zoom() / 2, Zoom() / 2); }
  TPreviewCanvas* Image1() const { return m_pane->Image1(); }
  QWindow* Window() const { return m_window->windowHandle(); }
  QPoint InWindow(QPoint gadget) const { return Image1()->mapTo(m_window.get(), On(gadget)); }
  void Move(QPoint gadget, Qt::KeyboardModifiers modifiers = {}) {
    // QTest::mouseMove takes no modifiers, hence the general call. The button stays NoButton
    // during drags too, since a move changes no button.
    QTest::mouseEvent(QTest::MouseMove, Window(), Qt::NoButton, modifiers, InWindow(gadget));
  }
  void Press(QPoint gadget, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers modifiers = {}) {
    QTest::mousePress(Window(), button, modifiers, InWindow(gadget));
  }
  void Release(QPoint gadget, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers modifiers = {}) {
    QTest::mouseRelease(Window(), button, modifiers, InWindow(gadget));
  }
  // Points at from, drags by delta in two moves and releases there.
  void Drag(QPoint from, QPoint delta, Qt::KeyboardModifiers modifiers = {}) {
    Move(from, modifiers);
    Press(from, Qt::LeftButton, modifiers);
    // Halving rounds, so a delta of (3, 7) passes through (2, 4). That does not affect the result,
    // because moves are measured from the press. With a zero delta the whole drag is a click in
    // place, which the guide tests use.
    Move(from + delta / 2, modifiers);
    Move(from + delta, modifiers);
    Release(from + delta, Qt::LeftButton, modifiers);
  }
  // Around the gadget the window shows its palette's window colour.
  QRgb CanvasColor() const { return Image1()->palette().color(QPalette::Active, QPalette::Window).rgb(); }
  // Reads the row's displayed text, which during a drag still holds the value from the press,
  // unlike Value().
  QString Shown(const char* key, int n = 0) {
    const int row = Document().RowOfKey(key, n);
    return Document().Rows().index(row, VariableRows::kValueColumn).data().toString();
  }
};

TEST_P(CanvasEditingTest, DragWritesTheKeysOfEachKindAndUndoPutsThemBack) {
  struct Case {
    const char* name;
    bool manual;
    int accounts;
    int kind;
    int index;
    QPoint delta;
    // An empty list of changes means that the object cannot be dragged in this positioning: the
    // document must stay equal and no undo step may appear.
    std::vector<std::pair<Key, int>> changes;  // key, occurrence, expected change
  };
  // Anchoring turns the sign: a text anchored right loses 10 in x when dragged 10 to the right,
  // while the replicated picture gains 10 despite the same anchor. Mailbox 2 lies two gaps below
  // the first, so a drag of 9 changes mailboxspace by 9 / 2 = 4, and one of -9 by -4, rounded
  // towards zero. Moving the first caption down by 7 makes the gadget 7 higher.
  const Case cases[] = {
      {"text", false, 2, okText, 0, {10, 6}, {{{"additional_textx_small", 0}, 10}, {{"additional_texty_small", 0}, 6}}},
      {"text anchored right", false, 2, okText, 1, {10, 6},
       {{{"additional_textx_small", 1}, -10}, {{"additional_texty_small", 1}, 6}}},
      {"picture anchored right, replicated", false, 2, okPicture, 0, {10, 6},
       {{{"additional_imagex_small", 0}, 10}, {{"additional_imagey_small", 0}, 6}}},
      {"picture anchored bottom+right", false, 2, okPicture, 1, {10, 6},
       {{{"additional_imagex_small", 1}, -10}, {{"additional_imagey_small", 1}, -6}}},
      {"first caption", false, 2, okCaption, 0, {3, 7},
       {{{"firstmailboxX_small", 0}, 3}, {{"firstmailboxY_small", 0}, 7}, {{"small_height", 0}, 7}}},
      {"caption of mailbox 2 down", false, 3, okOtherCaption, 2, {0, 9}, {{{"mailboxspace_small", 0}, 4}}},
      {"caption of mailbox 2 up", false, 3, okOtherCaption, 2, {0, -9}, {{{"mailboxspace_small", 0}, -4}}},
      {"first unread", false, 2, okUnread, 0, {5, 2},
       {{{"unread_offset_small", 0}, 5}, {{"mailboxrowadd_header_small", 0}, 2}}},
      {"first total", false, 2, okTotal, 0, {4, -2},
       {{{"total_offset_small", 0}, 4}, {{"mailboxrowadd_unread_small", 0}, -2}}},
      {"other unread", false, 2, okOtherUnread, 1, {5, 5}, {}},
      {"other total", false, 2, okOtherTotal, 1, {5, 5}, {}},
      {"manual text", true, 2, okText, 0, {-4, 8}, {{{"additional_textx_small", 0}, -4}, {{"additional_texty_small", 0}, 8}}},
      {"manual first caption", true, 2, okCaption, 0, {6, 3},
       {{{"manualmailbox_positionx_caption_small", 0}, 6}, {{"manualmailbox_positiony_caption_small", 0}, 3}}},
      {"manual other unread", true, 2, okOtherUnread, 1, {7, -3},
       {{{"manualmailbox_positionx_unread_small", 1}, 7}, {{"manualmailbox_positiony_unread_small", 1}, -3}}},
      {"manual other total, x created", true, 2, okOtherTotal, 1, {12, 2},
       {{{"manualmailbox_positionx_total_small", 1}, 12}, {{"manualmailbox_positiony_total_small", 1}, 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NewTheme(c.manual, c.accounts);
    // The order sets the indexes used in the cases: text 0 is free and text 1 anchored right;
    // picture 0 is anchored right and replicated, picture 1 anchored bottom+right.
    AddText(180, 20);
    AddText(60, 50, "right");
    AddPicture(250, 20, "right", "yes");
    AddPicture(40, 30, "bottom+right");
    Render();
    const TSelectableObject* object = Find(c.kind, c.index);
    ASSERT_NE(object, nullptr);
    std::vector<int> before;
    // The expectations are differences, so the start values are read before the drag. This also
    // lets a case cover a key that does not exist yet.
    for (const auto& [key, change] : c.changes) before.push_back(Value(key.key, key.occurrence));
    const std::vector<document::TThemeVariable> pairs = Document().List();
    const int steps = Document().UndoStack().count();

    Drag(Center(*object), c.delta);
    for (std::size_t k = 0; k < c.changes.size(); ++k) {
      const auto& [key, change] = c.changes[k];
      EXPECT_EQ(Value(key.key, key.occurrence), before[k] + change) << key.key << " " << key.occurrence;
    }
    if (c.changes.empty()) {
      EXPECT_EQ(Document().List(), pairs);
      EXPECT_EQ(Document().UndoStack().count(), steps) << "a drag that changes nothing is no step";
      continue;
    }
    ASSERT_EQ(Document().UndoStack().count(), steps + 1) << "a whole drag is one step";
    m_window->UndoAction()->trigger();
    // The whole list is compared, so undo must also remove keys that the drag created, such as the
    // x of the manual total.
    EXPECT_EQ(Document().List(), pairs);
    m_window->RedoAction()->trigger();
    EXPECT_EQ(Value(c.changes[0].first.key, c.changes[0].first.occurrence), before[0] + c.changes[0].second);
  }
}

TEST_P(CanvasEditingTest, KeyListKeepsPressTimeValuesAndAMoveBackRestoresThem) {
  NewTheme();
  AddText(180, 20);
  Render();
  const QPoint from = Center(*Find(okText, 0));
  Move(from);
  Press(from);
  Move(from + QPoint(30, 20));
  EXPECT_EQ(Value("additional_textx_small"), 210);
  EXPECT_EQ(Shown("additional_textx_small"), "180") << "the key list keeps the press-time value";
  // 180 - 5 gives 175. Had the offset been added to the value of the previous move, 210 - 5 would
  // give 205.
  Move(from + QPoint(-5, -5));
  EXPECT_EQ(Value("additional_textx_small"), 175) << "moves are measured from the press, never added up";
  Move(from);
  EXPECT_EQ(Value("additional_textx_small"), 180);
  EXPECT_EQ(Value("additional_texty_small"), 20);
  // Counted while the button is still held. The release on the starting point must then add no
  // step, although values changed in between.
  const int steps = Document().UndoStack().count();
  Release(from);
  EXPECT_EQ(Document().UndoStack().count(), steps);

  Drag(from, {8, 0});
  EXPECT_EQ(Shown("additional_textx_small"), "188") << "the key list catches up on release";
}

// Undo and redo move objects away from under a pointer that stays where it is; a press that
// follows without a move grabs only what is under the pointer now.
TEST_P(CanvasEditingTest, APressAfterUndoOrRedoGrabsOnlyWhatIsUnderThePointer) {
  NewTheme();
  AddText(200, 20);
  Render();
  const QPoint before = Center(*Find(okText, 0));
  // The shift has to be larger than half the text's drawn width. Otherwise the pointer would still
  // be on the text after the command, and grabbing it would be right.
  const QPoint after = before + QPoint(40, 0);
  Drag(before, after - before);
  ASSERT_EQ(Value("additional_textx_small"), 240);

  struct Case {
    const char* name;
    QAction* action;
    QPoint pointer;  // on the text before the command, on nothing after it
    int x;           // where the command puts the text
  };
  // The order counts: undo puts the text back at 200, where the pointer of the redo case rests.
  // The press and drag on empty ground in the first case must add no undo step, since a new step
  // would discard what is to be redone.
  const Case cases[] = {{"undo", m_window->UndoAction(), after, 200}, {"redo", m_window->RedoAction(), before, 240}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The drag has already left the pointer at this point. Going one pixel aside and back makes
    // the last move a real change of position.
    Move(c.pointer + QPoint(1, 1));
    Move(c.pointer);
    ASSERT_EQ(State().HoverObject, 0) << "the pointer rests on the text";
    c.action->trigger();
    ASSERT_EQ(Value("additional_textx_small"), c.x);
    Press(c.pointer);
    // If the press had kept the hover object from before the command, these moves would carry the
    // text along by 20 pixels.
    Move(c.pointer + QPoint(10, 10));
    Move(c.pointer + QPoint(20, 20));
    Release(c.pointer + QPoint(20, 20));
    EXPECT_EQ(Value("additional_textx_small"), c.x) << "the text was not under the pointer";
    EXPECT_EQ(Value("additional_texty_small"), 20);
  }
}

// The grid the author sets up can be seen: "Draw Grid" lays its dotted lines over the gadget and
// takes them away again.
TEST_P(CanvasEditingTest, DrawGridShowsTheGridLinesOnThePreview) {
  NewTheme();
  Render();
  // The copy keeps its pixels when the cache is redrawn later, so it serves as the picture without
  // a grid.
  const QImage plain = State().PreviewCache;
  // Counts the pixels of row y that differ from the plain picture; each comparison adds 1 or 0.
  const auto changedOnRow = [&plain](const QImage& image, int y) {
    int changed = 0;
    for (int x = 0; x < plain.width(); ++x) changed += image.pixel(x, y) != plain.pixel(x, y);
    return changed;
  };
  QCheckBox* drawGrid = m_pane->DrawGrid();
  ASSERT_FALSE(drawGrid->isChecked());
  // A check box reacts to clicks on its indicator and label, not on the empty rest of the widget,
  // so the click goes near the left edge.
  QTest::mouseClick(drawGrid, Qt::LeftButton, {}, QPoint(8, drawGrid->height() / 2));
  ASSERT_TRUE(drawGrid->isChecked());
  const QImage grid = State().PreviewCache;
  // A dotted line changes part of its pixels and some may match the background, so a quarter of
  // the width is enough instead of all of it.
  EXPECT_GT(changedOnRow(grid, 16), State().GadgetWidth / 4) << "a dotted line every 16 pixels";
  EXPECT_GT(changedOnRow(grid, 32), State().GadgetWidth / 4);
  // Row 8 lies midway between the lines at 0 and 16. Only the columns at multiples of 16 may
  // differ there, and those are left out.
  for (int x = 0; x < plain.width(); ++x) {
    if (x % 16 != 0) {
      EXPECT_EQ(grid.pixel(x, 8), plain.pixel(x, 8)) << "between the lines only the columns, at x " << x;
    }
  }
  QTest::mouseClick(drawGrid, Qt::LeftButton, {}, QPoint(8, drawGrid->height() / 2));
  EXPECT_EQ(changedOnRow(State().PreviewCache, 16), 0);
}

TEST_P(CanvasEditingTest, ResizeCornerStopsAtItsFloorAndDrawsItsFeedback) {
  NewTheme(true);
  Render();
  // The point just past the last pixel in both directions, so the corner can be grabbed from
  // outside the gadget as well.
  const QPoint corner(State().GadgetWidth, State().GadgetHeight);
  Move(corner);
  // -2 marks the resize corner, as distinct from an index into Objects.
  EXPECT_EQ(State().HoverObject, -2);
  EXPECT_EQ(Image1()->cursor().shape(), Qt::SizeFDiagCursor);
  Press(corner);
  EXPECT_TRUE(m_pane->QuickX()->isEnabled()) << "a press on the corner leaves the fields enabled";
  // The pointer asks for a size near 20 x 25, below the floor in both directions, so both keys
  // must stop at their minimum.
  Move({20, 25});
  EXPECT_EQ(Value("gadget_manual_width_2_small"), kMinimumResizeX);
  EXPECT_EQ(Value("gadget_manual_height_2_small"), kMinimumResizeY);
  // The feedback: a black outline 3 pixels wide around the new size, a white one inside it.
  const QImage shown = Image1()->Shown();
  // Setting the alpha bits on the read pixel leaves only its colour to be compared.
  EXPECT_EQ(shown.pixel(0, 10) | 0xFF000000, 0xFF000000);
  EXPECT_EQ(shown.pixel(1, 10) | 0xFF000000, 0xFFFFFFFF);
  EXPECT_EQ(shown.pixel(kMinimumResizeX, 10) | 0xFF000000, 0xFF000000);
  EXPECT_EQ(shown.pixel(kMinimumResizeX - 1, 10) | 0xFF000000, 0xFFFFFFFF);
  const QImage before = Image1()->Shown();
  // The timers are stopped, so the handler is called by hand. Drawing here would wipe the resize
  // feedback while the corner is held.
  m_pane->Timer1Timer();  // the periodic redraw waits while the corner is held
  EXPECT_EQ(Image1()->Shown(), before);
  Release({20, 25});
  EXPECT_EQ(Shown("gadget_manual_width_2_small"), QString::number(kMinimumResizeX));
}

TEST_P(CanvasEditingTest, GuidesFromShiftThenCtrlAlignOtherObjects) {
  NewTheme();
  AddText(180, 20);   // A
  AddText(200, 70);   // B
  AddText(150, 120);  // C
  Render();
  const TSelectableObject a = *Find(okText, 0);
  // A Shift-click without movement makes A the guide object and leaves its keys alone.
  // GuideHorizontal is false because Shift lines up left edges.
  Drag(Center(a), {}, Qt::ShiftModifier);
  EXPECT_EQ(State().GuideObject, 0);
  EXPECT_FALSE(State().GuideHorizontal);
  const int bx = Value("additional_textx_small", 1);
  const TSelectableObject b = *Find(okText, 1);
  Drag(Center(b), {}, Qt::ShiftModifier);
  // The key moves by the distance between the drawn left edges. It need not become equal to A's x
  // key, because a text may be drawn beside its nominal x.
  EXPECT_EQ(Value("additional_textx_small", 1), bx + a.Left - b.Left) << "B's drawn left moves onto A's";
  EXPECT_EQ(Value("additional_texty_small", 1), 70);
  EXPECT_EQ(Shown("additional_textx_small", 1), QString::number(Value("additional_textx_small", 1)))
      << "alignment shows in the key list at once";
  // Shift released: the first move without it ends the guide; Ctrl starts a new, horizontal one.
  Move({5, 5});
  EXPECT_EQ(State().GuideObject, -1);
  const TSelectableObject c = *Find(okText, 2);
  Drag(Center(c), {}, Qt::ControlModifier);
  EXPECT_EQ(State().GuideObject, 2);
  EXPECT_TRUE(State().GuideHorizontal);
  // Looked up again because the earlier steps may have rebuilt the objects; the copy taken at the
  // start could hold an outdated place.
  const TSelectableObject moved = *Find(okText, 0);
  Drag(Center(moved), {}, Qt::ControlModifier);
  // Ctrl lines up the top edges, so y changes by the distance between them and x stays at 180.
  EXPECT_EQ(Value("additional_texty_small", 0), 20 + c.Top - moved.Top);
  EXPECT_EQ(Value("additional_textx_small", 0), 180);
  // Ctrl on empty ground aligns nothing.
  const auto pairs = Document().List();
  Drag({390, 390}, {}, Qt::ControlModifier);
  EXPECT_EQ(Document().List(), pairs);
}

TEST_P(CanvasEditingTest, AlignedItemsLandOnTheGuideInBothPositioningsAndUndoPutsThemBack) {
  struct Case {
    const char* name;
    bool manual;
    int guideKind, guideIndex;
    int kind, index;
    Qt::KeyboardModifier modifier;
  };
  // The cases compare drawn edges, not keys, so that anchors and both positionings share one
  // check. The other total in automatic positioning ignores a plain drag, as the drag test shows,
  // but aligning must still move it.
  const Case cases[] = {
      {"text to text", false, okText, 0, okText, 1, Qt::ShiftModifier},
      {"text anchored right", false, okText, 0, okText, 2, Qt::ShiftModifier},
      {"picture anchored bottom+right, horizontal guide", false, okText, 0, okPicture, 0, Qt::ControlModifier},
      {"first unread to a text", false, okText, 1, okUnread, 0, Qt::ShiftModifier},
      {"other total, automatic", false, okText, 1, okOtherTotal, 1, Qt::ShiftModifier},
      {"manual text anchored right", true, okText, 0, okText, 2, Qt::ShiftModifier},
      {"manual other unread, horizontal guide", true, okPicture, 0, okOtherUnread, 1, Qt::ControlModifier},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NewTheme(c.manual);
    AddText(80, 20);
    AddText(140, 60);
    AddText(125, 100, "right");
    AddPicture(40, 30, "bottom+right");
    Render();
    // Copies of both objects from before the clicks: the drags and the second render may replace
    // what Find points at.
    const TSelectableObject guide = *Find(c.guideKind, c.guideIndex);
    const TSelectableObject before = *Find(c.kind, c.index);
    const auto pairs = Document().List();
    Drag(Center(guide), {}, c.modifier);
    Drag(Center(before), {}, c.modifier);
    // Renders afresh, so the edges compared below follow from the written keys and not from a
    // temporary display.
    Render();
    const TSelectableObject after = *Find(c.kind, c.index);
    if (c.modifier == Qt::ShiftModifier) {
      EXPECT_EQ(after.Left, guide.Left);
      EXPECT_EQ(after.Top, before.Top);
    } else {
      EXPECT_EQ(after.Top, guide.Top);
      EXPECT_EQ(after.Left, before.Left);
    }
    // One undo returns to the state before both clicks, so choosing the guide must not have made a
    // step of its own.
    m_window->UndoAction()->trigger();
    EXPECT_EQ(Document().List(), pairs);
  }
}

TEST_P(CanvasEditingTest, ToolsPlaceCompleteItemsAtTheSnappedPoint) {
  NewTheme();
  m_pane->SnapToGrid()->setChecked(true);
  // Shifts the grid by 5 in both directions, so its lines lie at 5, 21, 37 and so on instead of at
  // multiples of 16.
  m_pane->Renderer().State().GridOffsetX = 5;
  m_pane->Renderer().State().GridOffsetY = 5;
  QListWidget* tools = m_pane->ListView2();
  ASSERT_EQ(tools->count(), 3);
  EXPECT_EQ(tools->item(0)->text(), "");
  EXPECT_EQ(tools->item(1)->text(), "New Image Element");
  EXPECT_EQ(tools->item(2)->text(), "New Text Element");
  for (int row = 0; row < 3; ++row) EXPECT_FALSE(tools->item(row)->icon().isNull());

  struct Case {
    int tool;
    Qt::MouseButton button;
    const char* x;
    const char* y;
    // The number of rows one new item adds, a complete set of keys: 27 for a text, 21 for a
    // picture.
    int keys;
  };
  // Covers both mouse buttons, as the right one places an item too while a tool is chosen.
  const Case cases[] = {{kNewTextTool, Qt::RightButton, "additional_textx_small", "additional_texty_small", 27},
                        {kNewPictureTool, Qt::LeftButton, "additional_imagex_small", "additional_imagey_small", 21}};
  for (const Case& c : cases) {
    const int rows = Document().RowCount();
    QTest::mouseClick(tools->viewport(), Qt::LeftButton, {}, tools->visualItemRect(tools->item(c.tool)).center());
    ASSERT_EQ(m_pane->Editor().CurrentTool, c.tool);
    Move({3, 20});
    Press({3, 20}, c.button);
    Release({3, 20}, c.button);
    EXPECT_EQ(Document().RowCount(), rows + c.keys);
    // The click at (3, 20) goes to the nearest grid lines: 3 is 2 away from 5, and 20 is 1 away
    // from 5 + 16 = 21.
    EXPECT_EQ(Value(c.x), 5);
    EXPECT_EQ(Value(c.y), 21);
    // The tool falls back to the pointer after one item, and the tool list must show that too;
    // otherwise the next click would place another.
    EXPECT_EQ(m_pane->Editor().CurrentTool, kPointerTool);
    EXPECT_EQ(tools->currentRow(), kPointerTool);
  }
  EXPECT_EQ(Document().GetVariable("additional_text_small"), "TEXT LABEL");
  EXPECT_EQ(Document().GetVariable("additional_imageurl_small"), "picture.png");
  EXPECT_EQ(Document().CountVariable("additional_Image_onclick_small"), 1);
  // Takes back the 21 rows of the picture at once; the text placed before it stays.
  m_window->UndoAction()->trigger();
  EXPECT_EQ(Document().CountVariable("additional_image_id_small"), 0) << "a placed item is one step";
  EXPECT_EQ(Document().CountVariable("additional_text_id_small"), 1);
}

// After a drag the Object Edit fields show where the object went, not where it was pressed: a
// "Set" straight afterwards leaves it there. After an undo they show no stale numbers.
TEST_P(CanvasEditingTest, QuickFieldsFollowTheDocumentAfterADrag) {
  struct Case {
    const char* name;
    int kind;
    int index;
    int accounts;
    QPoint delta;
    const char* xKey;  // nullptr: QuickX stays empty
    const char* yKey;
  };
  const Case cases[] = {
      {"text", okText, 0, 2, {10, 6}, "additional_textx_small", "additional_texty_small"},
      {"first caption", okCaption, 0, 2, {3, 7}, "firstmailboxX_small", "firstmailboxY_small"},
      {"caption of mailbox 2", okOtherCaption, 2, 3, {0, 9}, nullptr, "mailboxspace_small"},
  };
  QLineEdit* quickX = m_pane->QuickX();
  QLineEdit* quickY = m_pane->QuickY();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NewTheme(false, c.accounts);
    AddText(180, 20);
    Render();
    const TSelectableObject* object = Find(c.kind, c.index);
    ASSERT_NE(object, nullptr);
    // Read before the drag, to prove first that the object moved and later that the undo brought
    // it back.
    const int pressedY = Value(c.yKey);
    Drag(Center(*object), c.delta);
    ASSERT_NE(Value(c.yKey), pressedY);
    // The caption of mailbox 2 can move only vertically through mailboxspace, so its x field stays
    // empty. A drag of 9 there shows the new spacing, not a coordinate.
    EXPECT_EQ(quickX->text(), c.xKey ? QString::number(Value(c.xKey)) : QString());
    EXPECT_EQ(quickY->text(), QString::number(Value(c.yKey)));

    const std::vector<document::TThemeVariable> dropped = Document().List();
    QTest::mouseClick(m_pane->SetButton(), Qt::LeftButton);
    EXPECT_EQ(Document().List(), dropped) << "Set moved the object back";

    // A single undo has to take back the drag, so the Set before it, which changed nothing, must
    // not have made a step.
    m_window->UndoAction()->trigger();
    EXPECT_EQ(Value(c.yKey), pressedY);
    EXPECT_EQ(quickY->text(), "");
    EXPECT_FALSE(quickY->isEnabled());
  }

  // Nor does another theme inherit them: opening one clears the selection as New does.
  const TSelectableObject* text = Find(okText, 0);
  // The theme of the last case still holds its text, so a click selects it and fills the fields
  // before the other theme is opened.
  ASSERT_NE(text, nullptr);
  Move(Center(*text));
  Press(Center(*text));
  Release(Center(*text));
  ASSERT_TRUE(quickY->isEnabled());
  const QString other = m_designer.path() + "/Themes/Other/theme.xml";
  ASSERT_TRUE(QDir().mkpath(QFileInfo(other).path()));
  document::ThemeVariables theme;
  document::NewThemeDocument(theme);
  ASSERT_TRUE(document::SaveThemeDocument(theme, other));
  m_window->OpenThemeFile(other);
  // OpenThemeFile does not pass through the fixture's NewTheme(), so the timers are stopped here
  // explicitly.
  StopTimers();
  EXPECT_EQ(quickY->text(), "");
  EXPECT_FALSE(quickY->isEnabled());
}

TEST_P(CanvasEditingTest, QuickEditOfTheFirstCaptionRaisesTheGadgetHeight) {
  NewTheme();
  // A known start value, so that typing 30 is a change of exactly 20, by which the gadget must
  // grow as well.
  Set("firstmailboxY_small", "10");
  Render();
  const int height = Value("small_height");
  const QPoint caption = Center(*Find(okCaption, 0));
  Move(caption);
  Press(caption);
  Release(caption);
  QLineEdit* quickX = m_pane->QuickX();
  QLineEdit* quickY = m_pane->QuickY();
  EXPECT_TRUE(quickY->isEnabled());
  EXPECT_EQ(quickX->text(), "39");
  EXPECT_EQ(quickY->text(), "10");
  // The typed digits must replace the old "10"; with the cursor merely placed in the text they
  // would be added to it.
  quickY->selectAll();
  QTest::keyClicks(quickY, "30");
  QTest::keyClick(quickY, Qt::Key_Return);
  EXPECT_EQ(Value("firstmailboxY_small"), 30);
  EXPECT_EQ(Value("small_height"), height + 20);
  // The number stays selected after Return, so the next one can be typed straight over it.
  EXPECT_EQ(quickY->selectedText(), "30");
  m_window->UndoAction()->trigger();
  EXPECT_EQ(Value("firstmailboxY_small"), 10);
  EXPECT_EQ(Value("small_height"), height) << "the quick edit is one step";

  // "Set" on another caption row; the other mailboxes' rows disable the fields.
  const QPoint other = Center(*Find(okOtherUnread, 1));
  Move(other);
  Press(other);
  Release(other);
  EXPECT_FALSE(quickX->isEnabled());
  EXPECT_FALSE(quickY->isEnabled());
  EXPECT_EQ(quickX->text(), "");
  const QPoint unread = Center(*Find(okUnread, 0));
  Move(unread);
  Press(unread);
  Release(unread);
  quickX->setText("7");
  quickY->setText("abc");  // read leniently: 0
  QTest::mouseClick(m_pane->SetButton(), Qt::LeftButton);
  // The fields write the keys that a drag of the first unread line changes: x is its offset, y the
  // row distance below the header.
  EXPECT_EQ(Document().GetVariable("unread_offset_small"), "7");
  EXPECT_EQ(Document().GetVariable("mailboxrowadd_header_small"), "0");
}

TEST_P(CanvasEditingTest, ArrowKeysMoveTheSelectionAndABurstIsOneUndoStep) {
  NewTheme();
  AddText(180, 20);
  Render();
  const QPoint text = Center(*Find(okText, 0));
  Move(text);
  Press(text);
  Release(text);
  const int steps = Document().UndoStack().count();
  // One pixel right, a grid step down because of Shift, one pixel left: x ends where it began and
  // y has grown by GridHeight.
  QTest::keyClick(Image1(), Qt::Key_Right);
  QTest::keyClick(Image1(), Qt::Key_Down, Qt::ShiftModifier);
  QTest::keyClick(Image1(), Qt::Key_Left);
  EXPECT_EQ(Value("additional_textx_small"), 180);
  EXPECT_EQ(Value("additional_texty_small"), 20 + State().GridHeight);
  // The presses came together: one step, which Ctrl+Z takes back whole.
  QTest::keyClick(Image1(), Qt::Key_Z, Qt::ControlModifier);
  // QUndoStack::count includes undone steps, so it stays at steps + 1 after Ctrl+Z. A larger
  // number would mean that the burst had been split.
  EXPECT_EQ(Document().UndoStack().count(), steps + 1);
  EXPECT_EQ(Value("additional_texty_small"), 20);
  m_window->RedoAction()->trigger();
  EXPECT_EQ(Value("additional_texty_small"), 20 + State().GridHeight);
  // A press after a pause is a step of its own.
  QTest::keyClick(Image1(), Qt::Key_Right);
  // Waits until the open burst is closed by the pause; before that the last press may not be a
  // step on the stack yet.
  QTRY_COMPARE_WITH_TIMEOUT(Document().EditInProgress(), false, 5000);
  EXPECT_EQ(Document().UndoStack().count(), steps + 2);
  EXPECT_EQ(Value("additional_textx_small"), 181);
  // Esc clears the selection: the arrows then move nothing.
  QTest::keyClick(Image1(), Qt::Key_Escape);
  QTest::keyClick(Image1(), Qt::Key_Right);
  EXPECT_EQ(Value("additional_textx_small"), 181);
}

TEST_P(CanvasEditingTest, ShiftCtrlAndARubberBandSelectSeveralThatMoveAsOneStep) {
  NewTheme();
  AddText(180, 20);
  AddText(180, 60);
  AddPicture(250, 100);
  Render();
  const QPoint a = Center(*Find(okText, 0)), b = Center(*Find(okText, 1)), c = Center(*Find(okPicture, 0));
  const QPoint ground{300, 10};
  // Clicks without a drag, modifiers held from the move to the release, as on a real keyboard.
  const auto click = [&](QPoint at, Qt::KeyboardModifiers modifiers) {
    Move(ground);  // the key let go in between: no guide lingers to align with
    Move(at, modifiers);
    Press(at, Qt::LeftButton, modifiers);
    Release(at, Qt::LeftButton, modifiers);
  };
  const auto selected = [&] { return m_pane->Selection().Objects(); };
  const ObjectRef textA{okText, 0}, textB{okText, 1}, picture{okPicture, 0};

  // A click selects one object, Shift adds one, Ctrl adds or takes out; nothing moves meanwhile.
  click(a, {});
  click(b, Qt::ShiftModifier);
  click(c, Qt::ControlModifier);
  click(b, Qt::ControlModifier);
  // A, then B, then the picture were added, and B was taken out again by the second Ctrl-click.
  // The order of selection is part of the comparison.
  EXPECT_EQ(selected(), (std::vector<ObjectRef>{textA, picture}));
  EXPECT_EQ(Value("additional_textx_small"), 180);
  EXPECT_EQ(Value("additional_textx_small", 1), 180);

  // Dragging one of them moves both, as one step; undo puts both back.
  const int steps = Document().UndoStack().count();
  // A press without a modifier on an object already selected has to keep the whole selection, or
  // only the text would move. Text B, taken out before, stays at 180.
  Drag(a, {10, 6});
  EXPECT_EQ(Value("additional_textx_small"), 190);
  EXPECT_EQ(Value("additional_texty_small"), 26);
  EXPECT_EQ(Value("additional_imagex_small"), 260);
  EXPECT_EQ(Value("additional_imagey_small"), 106);
  EXPECT_EQ(Value("additional_textx_small", 1), 180);
  EXPECT_EQ(Document().UndoStack().count(), steps + 1);
  QTest::keyClick(Image1(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Value("additional_textx_small"), 180);
  EXPECT_EQ(Value("additional_imagey_small"), 100);
  // Rebuilds the objects at their places after the undo; the rubber band below is measured from
  // them.
  Render();

  // A rubber band from empty ground takes what lies wholly inside it; the arrows move those.
  const TSelectableObject first = *Find(okText, 0), second = *Find(okText, 1);
  Move(ground);
  // The band reaches 3 pixels past the outer corners of the two texts, which stand one below the
  // other, and stays clear of the picture.
  const QPoint from{first.Left - 3, first.Top - 3}, to{second.Right + 3, second.Bottom + 3};
  Press(from);
  Move((from + to) / 2);
  Move(to);
  Release(to);
  EXPECT_EQ(selected(), (std::vector<ObjectRef>{textA, textB}));
  QTest::keyClick(Image1(), Qt::Key_Down);
  EXPECT_EQ(Value("additional_texty_small"), 21);
  EXPECT_EQ(Value("additional_texty_small", 1), 61);
  EXPECT_EQ(Value("additional_imagey_small"), 100);

  // With the guide of a Shift-click on the picture, a Shift-click on a selected text lines up
  // the whole selection, in one step; the guide's own object stays.
  QTest::keyClick(Image1(), Qt::Key_Escape);
  EXPECT_TRUE(selected().empty());
  Render();
  Move(ground);
  Press(from);
  Move(to);
  Release(to);
  // Counted after the arrow key and the rubber band, so the one step expected below belongs to the
  // alignment alone.
  const int beforeAlign = Document().UndoStack().count();
  Move(c, Qt::ShiftModifier);
  Press(c, Qt::LeftButton, Qt::ShiftModifier);
  Release(c, Qt::LeftButton, Qt::ShiftModifier);
  // This point was measured before the arrow key moved the text down by one pixel; it still lies
  // on the text.
  Move(a, Qt::ShiftModifier);
  Press(a, Qt::LeftButton, Qt::ShiftModifier);
  Release(a, Qt::LeftButton, Qt::ShiftModifier);
  // Both texts start with the same x and the same drawn left edge, so lining up the whole
  // selection leaves them equal. That the value is no longer 180 proves they moved at all.
  EXPECT_EQ(Value("additional_textx_small"), Value("additional_textx_small", 1));
  EXPECT_NE(Value("additional_textx_small"), 180);
  EXPECT_EQ(Value("additional_imagex_small"), 250);
  EXPECT_EQ(Document().UndoStack().count(), beforeAlign + 1);
}

TEST_P(CanvasEditingTest, SelectionFrameShowsInTheWindowAndNeverInARender) {
  const QString theme = m_designer.path() + "/Themes/Framed/theme.xml";
  ASSERT_TRUE(QDir().mkpath(QFileInfo(theme).path()));
  {
    // Written to a file first, because the separate program below has to render the same theme
    // from disk.
    ThemeVariables document;
    document::NewThemeDocument(document);
    ASSERT_TRUE(document::SaveThemeDocument(document, theme));
  }
  m_window->OpenThemeFile(theme);
  m_pane->SnapToGrid()->setChecked(false);
  StopTimers();
  // The sample counts appear in the drawn captions, so they are fixed; varying numbers would spoil
  // the pixel comparison with the other program.
  m_pane->Renderer().State().Samples = SampleCounts::Fixed(2);
  Render();
  const TSelectableObject caption = *Find(okCaption, 0);
  Move(Center(caption));
  Press(Center(caption));
  Release(Center(caption));
  Move({State().GadgetWidth - 10, 2});  // no hover outline
  const QColor outer = Image1()->palette().color(QPalette::Active, QPalette::Highlight);
  const QColor inner = Image1()->palette().color(QPalette::Active, QPalette::HighlightedText);
  const int middle = Center(caption).y() * Zoom();
  // Grabs the widget itself, with the frame painted over the picture. The coordinates are widget
  // pixels, which is why the callers multiply by the zoom.
  const auto windowPixel = [&](int x, int y) { return Image1()->grab().toImage().pixelColor(x, y); };
  // The frame is two lines, each one widget pixel wide at either zoom. For an object with Left 40
  // at zoom 2 the outer line is column 78 and the inner one 79. Right is the first column past the
  // object, so on that side the inner line lies at Right and the outer at Right + 1.
  EXPECT_EQ(windowPixel(caption.Left * Zoom() - 2, middle), outer);
  EXPECT_EQ(windowPixel(caption.Left * Zoom() - 1, middle), inner);
  EXPECT_EQ(windowPixel(caption.Right * Zoom(), middle), inner);
  EXPECT_EQ(windowPixel(caption.Right * Zoom() + 1, middle), outer);

  // The headless render of the same theme has the gadget's own pixels there, as the saved
  // picture of the window has.
  ASSERT_TRUE(QFile::copy(QStringLiteral(KESTRINE_PROGRAM), m_designer.path() + "/kestrine"));
  QProcess render;
  render.start(m_designer.path() + "/kestrine", {"--render", theme, m_designer.path() + "/headless.png"});
  ASSERT_TRUE(render.waitForFinished(60000));
  ASSERT_EQ(render.exitCode(), 0) << render.readAllStandardError().toStdString();
  const QImage headless(m_designer.path() + "/headless.png");
  const QImage saved = m_pane->LastRenderedPreview();
  ASSERT_EQ(headless.size(), saved.size());
  // Bringing both to RGB32 compares colours alone, without differences in alpha or storage format.
  EXPECT_EQ(headless.convertToFormat(QImage::Format_RGB32), saved.convertToFormat(QImage::Format_RGB32));
  // These are gadget pixels, so there is no zoom factor here. A column left of the image could not
  // be read, hence the check for 0 first.
  for (const int x : {caption.Left - 2, caption.Left - 1}) {
    ASSERT_GE(x, 0);
    EXPECT_NE(headless.pixelColor(x, Center(caption).y()), outer) << x;
  }

  // Esc takes the frame away.
  QTest::keyClick(Image1(), Qt::Key_Escape);
  EXPECT_NE(windowPixel(caption.Left * Zoom() - 2, middle), outer);
}

TEST_P(CanvasEditingTest, KeysOnThePreviewOpenTheMenuAtTheSelectionDeleteAndInsert) {
  NewTheme();
  AddText(180, 20);
  AddText(180, 60);
  AddPicture(250, 100);
  Render();
  std::vector<int> menuObjects;
  std::vector<QPoint> menuPlaces;
  // Takes the place of the real menu: it records the object and the global position and returns at
  // once, so no popup blocks the test.
  m_pane->SetObjectMenuHandler([&](const QPoint& at) {
    menuObjects.push_back(State().MenuObject);
    menuPlaces.push_back(at);
  });
  const TSelectableObject second = *Find(okText, 1);
  Move(Center(second));
  Press(Center(second));
  Release(Center(second));
  Move({390, 390});  // the pointer away: the menu still opens at the selection
  QTest::keyClick(Image1(), Qt::Key_Menu);
  QTest::keyClick(Image1(), Qt::Key_F10, Qt::ShiftModifier);
  ASSERT_EQ(menuObjects.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    // MenuObject is an index into Objects, while Index counts within a kind; 1 is the second text.
    EXPECT_EQ(State().Objects[static_cast<std::size_t>(menuObjects[i])].Index, 1);
    EXPECT_EQ(Image1()->mapFromGlobal(menuPlaces[i]).x(), second.Left * Zoom());
  }

  // Delete takes both selected texts as one step and leaves the picture.
  Move(Center(*Find(okText, 0)), Qt::ShiftModifier);
  Press(Center(*Find(okText, 0)), Qt::LeftButton, Qt::ShiftModifier);
  Release(Center(*Find(okText, 0)), Qt::LeftButton, Qt::ShiftModifier);
  // Delete must act on the selection, so the pointer is moved off the objects first.
  Move({390, 390});
  const int steps = Document().UndoStack().count();
  QTest::keyClick(Image1(), Qt::Key_Delete);
  EXPECT_EQ(Document().CountVariable("additional_text_id_small"), 0);
  EXPECT_EQ(Document().CountVariable("additional_image_id_small"), 1);
  EXPECT_EQ(Document().UndoStack().count(), steps + 1);
  EXPECT_TRUE(m_pane->Selection().IsEmpty());

  // Insert places the chosen tool's item: at the gadget's centre with the pointer elsewhere,
  // selected; with the pointer tool it places nothing.
  QTest::keyClick(Image1(), Qt::Key_Insert);
  EXPECT_EQ(Document().CountVariable("additional_text_id_small"), 0);
  m_pane->ListView2()->setCurrentRow(kNewTextTool);
  Image1()->setFocus();
  QTest::keyClick(Image1(), Qt::Key_Insert);
  ASSERT_EQ(Document().CountVariable("additional_text_id_small"), 1);
  // The item goes to half the gadget's size, rounded down, and snapping is off, so no grid line
  // changes it.
  EXPECT_EQ(Value("additional_textx_small"), State().GadgetWidth / 2);
  EXPECT_EQ(Value("additional_texty_small"), State().GadgetHeight / 2);
  // The new text is the first again after the deletion, hence index 0, and it alone is selected.
  EXPECT_EQ(m_pane->Selection().Objects(), (std::vector<ObjectRef>{{okText, 0}}));
  EXPECT_EQ(m_pane->ListView2()->currentRow(), kPointerTool);
  // With the pointer on the gadget, there.
  m_pane->ListView2()->setCurrentRow(kNewPictureTool);
  Image1()->setFocus();
  Move({50, 30});
  QTest::keyClick(Image1(), Qt::Key_Insert);
  ASSERT_EQ(Document().CountVariable("additional_image_id_small"), 2);
  EXPECT_EQ(Value("additional_imagex_small", 1), 50);
  EXPECT_EQ(Value("additional_imagey_small", 1), 30);
}

TEST_P(CanvasEditingTest, ValueSelectorForKeysWithAFixedSet) {
  NewTheme();
  const int row = Document().RowOfKey("keepsize_small");
  ASSERT_GE(row, 0);
  // Answers the selector when it shows: the listed values, the current one preselected.
  QStringList listed;
  QString preselected;
  const auto answer = [&](const QString& choice) {
    // The selector holds up the call that opens it until it is closed. The answer is therefore
    // queued beforehand and runs from the selector's own event loop. The choice is captured by
    // value because the parameter no longer exists by then.
    QTimer::singleShot(0, m_window.get(), [&, choice] {
      TValueSelector* selector = m_pane->ValueSelector();
      ASSERT_TRUE(selector->isVisible());
      EXPECT_EQ(selector->windowTitle(), "Value Selector");
      listed.clear();
      for (int i = 0; i < selector->ComboBox1()->count(); ++i) listed << selector->ComboBox1()->itemText(i);
      preselected = selector->ComboBox1()->currentText();
      selector->ComboBox1()->setCurrentIndex(selector->ComboBox1()->findText(choice));
      QTest::mouseClick(selector->findChild<QPushButton*>("Button1"), Qt::LeftButton);
    });
  };
  QTreeView* list = m_window->ListView1();
  m_window->SelectRow(row);
  answer("stack");
  const QRect cell = list->visualRect(list->model()->index(list->currentIndex().row(), VariableRows::kValueColumn));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, cell.center());
  // The double-click returns only after the queued answer has closed the selector, so its notes
  // can be read right here.
  EXPECT_EQ(listed, (QStringList{"", "fix", "stack", "center"}));
  EXPECT_EQ(preselected, "center");
  EXPECT_EQ(Document().GetVariable("keepsize_small"), "stack");

  // A typed value outside the set opens it unasked; one inside does not.
  answer("fix");
  // Setting the value opens the selector inside this call. "bogus" matches no entry, so nothing
  // but the empty one is preselected, and the queued answer then puts in "fix".
  list->model()->setData(list->model()->index(list->currentIndex().row(), VariableRows::kValueColumn), "bogus");
  EXPECT_EQ(preselected, "");
  EXPECT_EQ(Document().GetVariable("keepsize_small"), "fix");
  // No answer is queued this time: a selector opening here would wait for one. "Center" matches
  // regardless of case and is stored in the set's own spelling.
  list->model()->setData(list->model()->index(list->currentIndex().row(), VariableRows::kValueColumn), "Center");
  EXPECT_EQ(Document().GetVariable("keepsize_small"), "center");

  // Cancel leaves the value as it was, whatever the list shows.
  QTimer::singleShot(0, m_window.get(), [&] {
    TValueSelector* selector = m_pane->ValueSelector();
    selector->ComboBox1()->setCurrentIndex(selector->ComboBox1()->findText("fix"));
    QTest::mouseClick(selector->findChild<QPushButton*>("CancelButton"), Qt::LeftButton);
  });
  // The queued answer picks "fix" before it cancels, so a selector that wrote its value on each
  // choice would fail here.
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, cell.center());
  EXPECT_EQ(Document().GetVariable("keepsize_small"), "center");
}

TEST_P(CanvasEditingTest, WindowClipsToTheGadgetAndKeepsTheCornerMarkToItself) {
  NewTheme();
  // A narrow gadget with a long caption makes sure that there is text to be cut off; the check on
  // caption->Right below confirms it.
  Set("small_width", "120");
  Set("caption_text_small", "A caption far wider than the gadget it belongs to %c%");
  Render();
  const int width = State().GadgetWidth, height = State().GadgetHeight;
  const TSelectableObject* caption = Find(okCaption, 0);
  ASSERT_NE(caption, nullptr);
  ASSERT_GT(caption->Right, width + 20) << "the caption reaches past the frame";
  const QImage shown = Image1()->Shown();
  // Goes over the part of the caption's rectangle that lies to the right of the frame, where uncut
  // text would show.
  for (int x = width + 3; x < caption->Right; ++x)
    for (int y = caption->Top; y < caption->Bottom; ++y)
      ASSERT_EQ(shown.pixel(x, y) | 0xFF000000, CanvasColor()) << x << "," << y;
  // Inside the frame the window shows what the render holds, and the corner mark besides.
  EXPECT_EQ(shown.copy(0, 0, width - 2, height - 2), State().PreviewCache.copy(0, 0, width - 2, height - 2));
  // The corner mark belongs to the window picture alone. The comparison above stops two pixels
  // short of the right and bottom edges to leave it out.
  EXPECT_EQ(shown.pixel(width - 2, height - 2) | 0xFF000000, 0xFF000000);
  EXPECT_NE(State().PreviewCache.pixel(width - 2, height - 2) | 0xFF000000, 0xFF000000);
  // An empty canvas has no corner to drag.
  m_window->DrawAccountsCombo()->setCurrentIndex(0);
  const QImage empty = Image1()->Shown();
  for (int x = 0; x < empty.width(); ++x)
    for (int y = 0; y < empty.height(); ++y) ASSERT_EQ(empty.pixel(x, y) | 0xFF000000, CanvasColor()) << x << "," << y;
}

TEST_P(CanvasEditingTest, LeavingAnObjectDropsItsOutlineAtOnceAndKeepsTheCorner) {
  NewTheme();
  AddText(180, 20);
  Render();
  const TSelectableObject text = *Find(okText, 0);
  Move(Center(text));
  EXPECT_EQ(Image1()->cursor().shape(), Qt::PointingHandCursor);
  m_pane->ShowOverlays();  // what the periodic redraw shows: the outline
  // Right and Bottom lie just past the object, so the differences are its width and height.
  const QRect area(text.Left, text.Top, text.Right - text.Left, text.Bottom - text.Top);
  EXPECT_NE(Image1()->Shown().copy(area), State().PreviewCache.copy(area));
  Move({text.Right + 40, text.Bottom + 40});
  EXPECT_EQ(Image1()->cursor().shape(), Qt::ArrowCursor);
  // ShowOverlays is not called again: the move itself has to remove the outline, without waiting
  // for the periodic redraw.
  EXPECT_EQ(Image1()->Shown().copy(area), State().PreviewCache.copy(area));
  EXPECT_EQ(Image1()->Shown().pixel(State().GadgetWidth - 2, State().GadgetHeight - 2) | 0xFF000000, 0xFF000000);
}

// Nothing of the gadget shows past its frame, the outline of the object under the pointer
// included: an object lying outside is still found by the hand pointer (and can be dragged back),
// but the window's face around the gadget stays untouched.
TEST_P(CanvasEditingTest, HoverOutlineStaysInsideTheGadget) {
  struct Case {
    const char* name;
    int belowBottom;  // the text's top, from the gadget's bottom edge
    bool partlyInside;
  };
  const Case cases[] = {{"below the gadget", 30, false}, {"across the bottom edge", -6, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NewTheme();
    // The first render provides GadgetHeight, from which the text's y is worked out; the second
    // one draws the text there.
    Render();
    AddText(180, State().GadgetHeight + c.belowBottom);
    Render();
    const TSelectableObject* text = Find(okText, 0);
    ASSERT_NE(text, nullptr);
    Move(Center(*text));
    ASSERT_EQ(Image1()->cursor().shape(), Qt::PointingHandCursor);
    m_pane->ShowOverlays();
    const QImage shown = Image1()->Shown();
    const QImage cache = State().PreviewCache;
    const QRect gadget(0, 0, State().GadgetWidth, State().GadgetHeight);
    // One pixel wider on each side than the object, to take in an outline drawn just around it.
    const QRect outline = QRect(text->Left, text->Top, text->Right - text->Left, text->Bottom - text->Top).adjusted(-1, -1, 1, 1);
    bool drawnInside = false;
    for (int x = outline.left(); x <= outline.right(); ++x) {
      for (int y = outline.top(); y <= outline.bottom(); ++y) {
        // An outline below the gadget can reach past the picture's edge, where there are no pixels
        // to read.
        if (!shown.rect().contains(x, y)) continue;
        if (gadget.contains(x, y)) {
          drawnInside |= shown.pixel(x, y) != cache.pixel(x, y);
          continue;
        }
        ASSERT_EQ(shown.pixel(x, y) | 0xFF000000, CanvasColor()) << "outline drawn on the face at " << x << "," << y;
      }
    }
    // The text 30 pixels below the edge may leave no trace inside the gadget. The one starting 6
    // pixels above the edge must show the inner part of its outline, so clipping cannot simply
    // mean drawing nothing.
    EXPECT_EQ(drawnInside, c.partlyInside);
  }
}

TEST_P(CanvasEditingTest, ZoomSteppedByWheelAndMenuKeepsPixelsWhole) {
  NewTheme();
  Render();
  QMenu* view = m_window->ViewMenu();
  // Finds a menu action by its object name and gives nullptr when there is none.
  const auto action = [view](const char* name) -> QAction* {
    for (QAction* candidate : view->actions())
      if (candidate->objectName() == QLatin1String(name)) return candidate;
    return nullptr;
  };
  // Starts from a fixed level, so the steps that follow are the same for both zoom parameters.
  action("ActionZoom400")->trigger();
  EXPECT_EQ(Image1()->Zoom(), 4);
  EXPECT_TRUE(action("ActionZoom400")->isChecked());
  // Ctrl+wheel towards the user zooms out one level; a wheel without Ctrl scrolls instead.
  QWheelEvent out(QPointF(10, 10), Image1()->mapToGlobal(QPointF(10, 10)), {}, {0, -120}, Qt::NoButton,
                  Qt::ControlModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(Image1(), &out);
  // One wheel notch is 120, and the level below 400 % is 200 %, so the factor halves from 4 to 2.
  EXPECT_EQ(Image1()->Zoom(), 2);
  QWheelEvent plain(QPointF(10, 10), Image1()->mapToGlobal(QPointF(10, 10)), {}, {0, -120}, Qt::NoButton, {},
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(Image1(), &plain);
  EXPECT_EQ(Image1()->Zoom(), 2);
  m_window->activateWindow();
  // Keyboard shortcuts work only in the active window, so the key sequences have to wait for it.
  ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
  QTest::keySequence(m_window.get(), QKeySequence(Qt::CTRL | Qt::Key_Equal));
  EXPECT_EQ(Image1()->Zoom(), 4);
  // Each gadget pixel covers a whole 4 x 4 square of the widget, nearest neighbour.
  const QImage grabbed = Image1()->grab().toImage();
  const QImage& frame = Image1()->Shown();
  // Three sample pixels, the last one on the corner mark. For (5, 5) the 16 widget pixels from
  // (20, 20) to (23, 23) must have one colour, with no blending at the borders.
  for (const QPoint p : {QPoint(5, 5), QPoint(40, 12), QPoint(State().GadgetWidth - 2, State().GadgetHeight - 2)})
    for (int dy = 0; dy < 4; ++dy)
      for (int dx = 0; dx < 4; ++dx)
        ASSERT_EQ(grabbed.pixel(p.x() * 4 + dx, p.y() * 4 + dy) | 0xFF000000, frame.pixel(p) | 0xFF000000) << p.x() << "," << p.y();
  EXPECT_GE(Image1()->minimumWidth(), State().GadgetWidth * 4);
  QTest::keySequence(m_window.get(), QKeySequence(Qt::CTRL | Qt::Key_0));
  EXPECT_EQ(Image1()->Zoom(), 1);
}

// Names the runs by percentage: factor 1 ends in /100 and factor 2 in /200.
INSTANTIATE_TEST_SUITE_P(Zoom, CanvasEditingTest, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int>& info) { return std::to_string(info.param * 100); });

}  // namespace
}  // namespace kestrine::canvas
