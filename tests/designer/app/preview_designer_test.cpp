// The flyout designer offscreen, driven as an author drives it: mouse drags on the design view,
// the context menu's items, the new-table, size and content dialogs. What counts is what the
// document holds afterwards and what undo does with it.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdlib>

#include "designer/app/flyout_designer_installer.h"
#include "designer/dialogs/adjust_width_and_height.h"
#include "designer/dialogs/button_enquiry.h"
#include "designer/dialogs/flyout_content_editor.h"
#include "designer/dialogs/new_table_query.h"
#include "designer/editing/table_edits.h"
#include "designer/model/theme_document.h"
#include "designer/windows/kestrine_unit.h"
#include "designer/windows/preview_designer.h"
#include "tests/designer/support/silent_controls.h"
#include "tests/support/engine_sandbox.h"
#include "tests/designer/support/qtry_reported.h"

namespace kestrine::flyout {
namespace {

using document::ThemeVariables;

// Runs answer on the next modal dialog once it shows.
void WhenModal(std::function<void(QWidget*)> answer) {
  // A modal dialog blocks the line that opens it, so the answer has to be queued beforehand; the
  // timer then fires inside the dialog's own event loop. If no dialog is up yet it queues itself
  // again, turn after turn. The answer must close the dialog, because the opening call returns
  // only then.
  QTimer::singleShot(0, [answer = std::move(answer)] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) {
      WhenModal(answer);  // not shown yet: look again on the next turn
      return;
    }
    answer(modal);
  });
}

// Buttons are found by object name, not by caption. A missing button ends only this helper, as
// ASSERT returns from the function it stands in; the calling test goes on.
void Click(QWidget* dialog, const char* button) {
  auto* found = dialog->findChild<QPushButton*>(QString::fromLatin1(button));
  ASSERT_NE(found, nullptr) << button;
  QTest::mouseClick(found, Qt::LeftButton);
}

// The designer works directly on m_document, so the tests act through the window and then read the
// result back from the document. Prompts are replaced by callbacks: texts land in m_told,
// questions get m_answer and the file picker returns m_picked.
class PreviewDesignerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_folder.isValid());
    document::NewThemeDocument(m_document);
    FlyoutDesignerServices services;
    services.inform = [this](QWidget*, const QString& message) { m_told << message; };
    // The question is logged like a message, so a test can check that it was asked. m_answer is
    // read at the time of the call, and a test may set it after SetUp; it starts as no.
    services.confirm = [this](QWidget*, const QString& question) {
      m_told << question;
      return m_answer;
    };
    services.pickThemeFile = [this](const QString&, const QString&) { return m_picked; };
    services.themeFolder = [this] { return m_folder.path() + u'/'; };
    m_designer = std::make_unique<TPreviewDesigner>(m_document, std::move(services));
  }

  // Tables written into the document as a saved theme holds them, then the window shown.
  void Open(const FlyoutTableList& tables) {
    FlyoutTables flyout;
    flyout.tables = tables;
    StoreFlyoutTables(m_document, flyout);
    // Storing the tables is preparation and not an author's edit. With the history cleared, the
    // undo counts in the tests are exactly the steps made through the window.
    m_document.ClearHistory();
    m_designer->show();
    QApplication::processEvents();
  }
  // The tables are read from the document again on every call, so the result is a copy that later
  // edits don't change; tests use that to keep a "before" state. An index that doesn't exist
  // throws.
  TTable Table(int index = 0) const { return LoadFlyoutTables(m_document).tables.at(index); }

  // The centre of the first area drawn for a cell.
  QPoint CellCentre(int table, int column, int row) const {
    // The point is in the coordinates of the design view, ready for mouse events. A cell covered
    // by a merge has no area, so asking for it fails the test and returns 0,0.
    for (const TCellArea& area : m_designer->CellAreas())
      if (area.TableIndex == table && area.Column == column && area.Row == row)
        return {(area.Left + area.Right) / 2, (area.Top + area.Bottom) / 2};
    ADD_FAILURE() << "no area for cell " << column << "," << row;
    return {};
  }
  int AreasOf(int table, int column, int row) const {
    int count = 0;
    // Each match adds 1, since the combined comparison is a bool. The result is 0 for a cell
    // hidden under a merge.
    for (const TCellArea& area : m_designer->CellAreas())
      count += area.TableIndex == table && area.Column == column && area.Row == row;
    return count;
  }
  void Drag(QPoint from, QPoint to) {
    QWidget* view = m_designer->FlyOutImage();
    QTest::mousePress(view, Qt::LeftButton, {}, from);
    QTest::mouseMove(view, to);
    QTest::mouseRelease(view, Qt::LeftButton, {}, to);
  }
  // Opens the context menu over a cell and triggers one of its items.
  void MenuOn(QPoint at, const char* item) {
    // Simulated clicks on a widget don't raise a context menu event by themselves, so it is sent
    // by hand after the right click. With a null item the menu is only opened, which lets a test
    // read the state of its entries. If the item opens a dialog, trigger() returns after that
    // dialog has closed, so WhenModal has to be called before MenuOn.
    QWidget* view = m_designer->FlyOutImage();
    QTest::mousePress(view, Qt::RightButton, {}, at);
    QTest::mouseRelease(view, Qt::RightButton, {}, at);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, view->mapToGlobal(at));
    QApplication::sendEvent(view, &event);
    if (item) {
      QAction* action = m_designer->MenuAction(QString::fromLatin1(item));
      EXPECT_TRUE(action->isEnabled()) << item;
      action->trigger();
    }
    // Hidden explicitly, because triggering an action from code doesn't close the menu and the
    // next call should start from a closed one.
    m_designer->PopupMenu1()->hide();
  }

  QTemporaryDir m_folder;
  ThemeVariables m_document;
  std::unique_ptr<TPreviewDesigner> m_designer;
  QStringList m_told;
  bool m_answer = false;
  QString m_picked;
};

// Every column is 80 wide and every row 30 high, so Grid(4, 3) measures 320 by 90. Tests further
// down rely on these numbers for pixel positions and expected sizes.
FlyoutTableList Grid(int columns, int rows, int type = kGenericTable) {
  FlyoutTableList tables;
  AddTable(tables, type, columns, rows, 80, 30);
  return tables;
}

TEST_F(PreviewDesignerTest, DragMergesABlockAsOneUndoStep) {
  Open(Grid(4, 3));
  Drag(CellCentre(0, 1, 0), CellCentre(0, 2, 1));
  // The spans count the additional cells, not the total: a block of two by two cells has ColSpan 1
  // and RowSpan 1, and an unmerged cell has 0 for both.
  EXPECT_EQ(Table().Cell(1, 0).ColSpan, 1);
  EXPECT_EQ(Table().Cell(1, 0).RowSpan, 1);
  EXPECT_EQ(AreasOf(0, 2, 1), 0);  // covered cells are neither drawn nor hit
  EXPECT_EQ(AreasOf(0, 1, 0), 1);
  ASSERT_EQ(m_document.UndoStack().count(), 1);
  EXPECT_TRUE(m_document.Modified());

  m_document.UndoStack().undo();
  // The design view catches up with the document when events are processed; without this the cell
  // areas checked below could still be those of the merged table.
  QApplication::processEvents();
  EXPECT_FALSE(Table().Cell(1, 0).IsMergeOrigin());
  EXPECT_FALSE(m_document.Modified());
  EXPECT_EQ(AreasOf(0, 2, 1), 1);
}

TEST_F(PreviewDesignerTest, ClickOnAnOriginUnmergesAndOnAPlainCellChangesNothing) {
  FlyoutTableList tables = Grid(3, 2);
  // The merge is made before Open, so it isn't in the history, and the single step counted at the
  // end is the unmerge. It covers columns 0 and 1 of both rows, which leaves column 2 plain.
  ASSERT_EQ(MergeCells(tables[0], 0, 0, 1, 1), EditResult::Changed);
  Open(tables);
  QWidget* view = m_designer->FlyOutImage();
  QTest::mouseClick(view, Qt::LeftButton, {}, CellCentre(0, 2, 0));
  EXPECT_EQ(m_document.UndoStack().count(), 0);
  QTest::mouseClick(view, Qt::LeftButton, {}, CellCentre(0, 0, 0));
  EXPECT_FALSE(Table().Cell(0, 0).IsMergeOrigin());
  EXPECT_EQ(m_document.UndoStack().count(), 1);
}

TEST_F(PreviewDesignerTest, MergeOverAMergedAreaIsRefused) {
  FlyoutTableList tables = Grid(4, 3);
  // The merged block starts at column 2, row 1, and the drag below ends on exactly that cell, so
  // the two blocks share one cell. That is enough for the refusal.
  ASSERT_EQ(MergeCells(tables[0], 2, 1, 3, 2), EditResult::Changed);
  Open(tables);
  const TTable before = Table();
  Drag(CellCentre(0, 0, 0), CellCentre(0, 2, 1));
  EXPECT_EQ(m_told, QStringList{QString::fromLatin1(kAreaAlreadyMerged)});
  EXPECT_EQ(Table(), before);
  EXPECT_EQ(m_document.UndoStack().count(), 0);
}

TEST_F(PreviewDesignerTest, ReleaseAboveTheStartKeepsTheSelectionForTheNextRelease) {
  Open(Grid(3, 3));
  const TTable before = Table();
  QWidget* view = m_designer->FlyOutImage();
  QTest::mousePress(view, Qt::LeftButton, {}, CellCentre(0, 1, 1));
  QTest::mouseMove(view, CellCentre(0, 0, 0));
  QTest::mouseRelease(view, Qt::LeftButton, {}, CellCentre(0, 0, 0));
  EXPECT_EQ(Table(), before);
  QTest::mouseMove(view, CellCentre(0, 2, 2));
  // mouseClick sends a press of its own on 2,2, yet the merged block begins at 1,1. The selection
  // left over from the earlier release is carried on and not started afresh by the new press.
  QTest::mouseClick(view, Qt::LeftButton, {}, CellCentre(0, 2, 2));
  EXPECT_EQ(Table().Cell(1, 1).ColSpan, 1);
  EXPECT_EQ(Table().Cell(1, 1).RowSpan, 1);
}

TEST_F(PreviewDesignerTest, ContextMenuEnablesDeletionOnlyAtTheLastColumnAndRow) {
  FlyoutTableList tables = Grid(3, 2);
  AddTable(tables, kGenericTable, 1, 1, 80, 30);
  Open(tables);
  struct Case {
    int table, column, row;
    bool deleteColumn, deleteRow, moveUp, moveDown;
  };
  // The first table has one below it and none above, so it can only move down, and the second the
  // reverse. Cell 2,1 is in the last column and the last row of a 3 by 2 table. The 1 by 1 table's
  // cell is also in its last column and row, but deleting either would leave no table, so both
  // entries stay disabled.
  for (const Case& c : {Case{0, 1, 0, false, false, false, true}, Case{0, 2, 1, true, true, false, true},
                        Case{1, 0, 0, false, false, true, false}}) {
    SCOPED_TRACE(::testing::Message() << c.table << ": " << c.column << "," << c.row);
    MenuOn(CellCentre(c.table, c.column, c.row), nullptr);
    EXPECT_EQ(m_designer->MenuAction("DeleteColumn")->isEnabled(), c.deleteColumn);
    EXPECT_EQ(m_designer->MenuAction("DeleteRow")->isEnabled(), c.deleteRow);
    EXPECT_EQ(m_designer->MenuAction("MoveUp")->isEnabled(), c.moveUp);
    EXPECT_EQ(m_designer->MenuAction("MoveDown")->isEnabled(), c.moveDown);
    EXPECT_TRUE(m_designer->MenuAction("FormatCell")->isEnabled());
  }
  MenuOn(QPoint(900, 900), nullptr);  // no cell there
  EXPECT_FALSE(m_designer->MenuAction("AddRow")->isEnabled());
}

TEST_F(PreviewDesignerTest, TableCommandsFromTheMenu) {
  FlyoutTableList tables = Grid(3, 2);
  AddTable(tables, kMailTable, 2, 2, 50, 20);
  Open(tables);
  MenuOn(CellCentre(0, 2, 1), "DeleteColumn");
  EXPECT_EQ(Table().ColumnCount(), 2);
  MenuOn(CellCentre(0, 0, 0), "AddRow");
  EXPECT_EQ(Table().RowCount(), 3);
  MenuOn(CellCentre(0, 0, 0), "AutomaticResize");
  // Two equal columns of 188 make 376 of the flyout's 400 pixels, replacing the 80 each had
  // before.
  EXPECT_EQ(Table().ColumnWidths, (std::vector<int>{188, 188}));
  MenuOn(CellCentre(1, 0, 0), "MoveUp");
  // The mail table was at index 1 and takes index 0, which pushes the generic table to index 1.
  // The lines below address it there.
  EXPECT_EQ(Table(0).TableType, kMailTable);
  EXPECT_EQ(m_document.UndoStack().count(), 4);

  // A merged last row cannot go.
  Drag(CellCentre(1, 0, 1), CellCentre(1, 1, 2));
  ASSERT_EQ(Table(1).Cell(0, 1).RowSpan, 1);
  MenuOn(CellCentre(1, 0, 1), nullptr);
  // The merge covers both cells of the last row, and covered cells have no area to click. The new
  // third column gives that row a plain cell at 2,2, from which DeleteRow can be reached while the
  // merge still stretches into the row.
  MenuOn(CellCentre(1, 1, 0), "AddColumn");
  m_told.clear();
  const QPoint lastRow(CellCentre(1, 2, 2));
  MenuOn(lastRow, "DeleteRow");
  EXPECT_EQ(m_told, QStringList{QString::fromLatin1(kCannotDeleteMerged)});
  EXPECT_EQ(Table(1).RowCount(), 3);

  // Deleting the first table moves the other from index 1 to 0. Variables ending in _1 must vanish
  // with it, or the document would keep parts of a table that no longer exists.
  MenuOn(CellCentre(0, 0, 0), "DeleteTable");
  EXPECT_EQ(LoadFlyoutTables(m_document).tables.size(), 1u);
  EXPECT_EQ(m_document.CountVariable("tablebordercolordark_1"), 0);
}

TEST_F(PreviewDesignerTest, CopyPasteCutAndFormatPainter) {
  FlyoutTableList tables = Grid(3, 2);
  TAdditionalParameters& source = tables[0].Cell(0, 0);
  source.Content.Value = "From %se%";
  source.Background.Color = "ff0000";
  source.Font = {"serif", 14, "00ff00", "center", "middle"};
  Open(tables);
  MenuOn(CellCentre(0, 0, 0), "CopyContent");
  MenuOn(CellCentre(0, 2, 1), "PasteContent");
  EXPECT_EQ(Table().Cell(2, 1).Content.Value, "From %se%");
  EXPECT_EQ(Table().Cell(2, 1).Background.Color, "ff0000");

  // Cutting empties the cell's background as well as its text, and the next paste still has the
  // content although its source cell is now blank.
  MenuOn(CellCentre(0, 2, 1), "CutContent");
  EXPECT_EQ(Table().Cell(2, 1).Content.Value, "");
  EXPECT_EQ(Table().Cell(2, 1).Background.Color, "");
  MenuOn(CellCentre(0, 1, 1), "PasteContent");
  EXPECT_EQ(Table().Cell(1, 1).Content.Value, "From %se%");

  // The painter takes its format from this cell and stays switched on, as the checked entry shows,
  // until it is used on other cells.
  MenuOn(CellCentre(0, 0, 0), "FormatPainter");
  EXPECT_TRUE(m_designer->MenuAction("FormatPainter")->isChecked());
  // Copying, pasting and cutting above have already filled the history, so the stroke is measured
  // against the count taken here.
  const int steps = m_document.UndoStack().count();
  QWidget* view = m_designer->FlyOutImage();
  QTest::mousePress(view, Qt::LeftButton, {}, CellCentre(0, 1, 0));
  QTest::mouseMove(view, CellCentre(0, 2, 0));
  QTest::mouseMove(view, CellCentre(0, 2, 1));
  QTest::mouseRelease(view, Qt::LeftButton, {}, CellCentre(0, 2, 1));
  // Neither cell was touched before the stroke, so the colour and font found here can only have
  // come from the painter.
  for (auto [column, row] : {std::pair{1, 0}, {2, 0}}) {
    EXPECT_EQ(Table().Cell(column, row).Background.Color, "ff0000");
    EXPECT_EQ(Table().Cell(column, row).Font.Name, "serif");
    EXPECT_EQ(Table().Cell(column, row).Content.Value, "");  // the painter carries formats only
  }
  EXPECT_EQ(m_document.UndoStack().count(), steps + 1);  // one stroke, one step
}

TEST_F(PreviewDesignerTest, BordersBackgroundsAndFontsThroughTheirPickers) {
  Open(Grid(2, 1));
  const auto setWidthBar = [](QWidget* chooser, int width) {
    chooser->findChild<QScrollBar*>("ScrollBar4")->setValue(width);
  };
  // "Cancel" keeps the border as it was, width bar or not.
  WhenModal([&](QWidget* chooser) {
    // The width is changed before the dialog is cancelled, so the test would notice if the bar
    // wrote to the table at once.
    setWidthBar(chooser, 3);
    Click(chooser, "Button2");
  });
  MenuOn(CellCentre(0, 0, 0), "SetLightBorder");
  EXPECT_EQ(Table().BorderWidth, 1);
  EXPECT_EQ(m_document.UndoStack().count(), 0);

  WhenModal([&](QWidget* chooser) {
    auto* text = chooser->findChild<QLineEdit*>("Edit1");
    text->selectAll();
    QTest::keyClicks(text, "FF8000");
    setWidthBar(chooser, 3);
    Click(chooser, "Button3");
  });
  MenuOn(CellCentre(0, 0, 0), "SetBothBorders");
  EXPECT_EQ(Table().BorderWidth, 3);
  EXPECT_EQ(Table().BorderColorLight, "ff8000");
  EXPECT_EQ(Table().BorderColorDark, "ff8000");
  // With a border 3 wide, x = 1 lies inside the table's left border, and 15 pixels down is half
  // the height of the 30 pixel row. The mask drops the alpha byte, which says nothing about the
  // colour. The typed capitals are stored in lower case.
  EXPECT_EQ(m_designer->Surface().pixel(1, kFlyoutTop + 15) & 0xffffff, qRgb(255, 128, 0) & 0xffffff);

  WhenModal([](QWidget* chooser) {
    auto* text = chooser->findChild<QLineEdit*>("Edit1");
    text->selectAll();
    QTest::keyClicks(text, "00FF00");
    Click(chooser, "Button3");
  });
  MenuOn(CellCentre(0, 1, 0), "CellBackground");
  EXPECT_EQ(Table().Cell(1, 0).Background.Color, "00ff00");
  // Column 1 runs from about 80 to 160, so x = 120 is near its middle, well away from the 3 pixel
  // borders.
  EXPECT_EQ(m_designer->Surface().pixel(120, kFlyoutTop + 15) & 0xffffff, qRgb(0, 255, 0) & 0xffffff);

  // The cell's own font: the picker starts from the table's, with V-Align offered.
  WhenModal([](QWidget* picker) {
    EXPECT_TRUE(picker->findChild<QComboBox*>("ComboBox3")->isEnabled());
    EXPECT_FALSE(picker->findChild<QWidget*>("ColorBox2")->isEnabled());
    auto* size = picker->findChild<QLineEdit*>("Edit1");
    EXPECT_EQ(size->text(), "12");
    size->selectAll();
    QTest::keyClicks(size, "20");
    picker->findChild<QComboBox*>("ComboBox3")->setCurrentIndex(1);
    Click(picker, "Button2");
  });
  MenuOn(CellCentre(0, 0, 0), "FormatCell");
  EXPECT_EQ(Table().Cell(0, 0).Font.Size, 20);
  EXPECT_EQ(Table().Cell(0, 0).Font.VAlign, "middle");
  // Only the size and the vertical alignment were changed, but the cell receives the whole font,
  // including the name the picker started with.
  EXPECT_FALSE(Table().Cell(0, 0).Font.Name.isEmpty());
  // Three steps: the borders, the cell background and the font. The cancelled dialog added none.
  EXPECT_EQ(m_document.UndoStack().count(), 3);
}

TEST_F(PreviewDesignerTest, NewTablesThroughTheDialog) {
  Open({});
  WhenModal([](QWidget* dialog) {
    auto* columns = dialog->findChild<QComboBox*>("ComboBox1");
    columns->setEditText("4");
    // The width is recalculated as soon as the column count changes: 376 shared by 4 columns gives
    // 94, as the same 376 gave 188 for two columns in the automatic resize.
    EXPECT_EQ(dialog->findChild<QLineEdit*>("Edit1")->text(), "94");
    Click(dialog, "Button1");
  });
  auto* list = m_designer->findChild<QListWidget*>("ListView2");
  // An item view gets its mouse events through its viewport, so the click goes there, at the
  // centre of the entry. Entry 2 creates a mail table and entry 1 a generic one.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(2)).center());
  ASSERT_EQ(LoadFlyoutTables(m_document).tables.size(), 1u);
  EXPECT_EQ(Table().TableType, kMailTable);
  EXPECT_EQ(Table().ColumnWidths, (std::vector<int>(4, 94)));
  EXPECT_EQ(Table().RowHeights, (std::vector<int>(3, 30)));

  // No answer is queued this time. The refusal has to come before the size dialog opens, because
  // that dialog would wait for an answer and block the test.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(2)).center());
  EXPECT_EQ(m_told, QStringList{QString::fromLatin1(kOnlyOnePreviewTable)});
  EXPECT_EQ(LoadFlyoutTables(m_document).tables.size(), 1u);
}

TEST_F(PreviewDesignerTest, NewTableDialogKeepsAnInvalidEntrySelected) {
  TNewTableQuery& query = m_designer->NewTableQuery();
  for (auto [box, text] : {std::pair{"ComboBox2", "0"}, {"Edit1", ""}}) {
    SCOPED_TRACE(box);
    // Valid values are loaded again for each case, so only the one field under test is wrong. The
    // dialog is shown without blocking, and the test can press its button directly.
    query.load({5, 3, 30, 75});
    query.show();
    if (auto* combo = query.findChild<QComboBox*>(box)) combo->setEditText(text);
    if (auto* edit = query.findChild<QLineEdit*>(box)) edit->setText(text);
    Click(&query, "Button1");
    EXPECT_TRUE(query.isVisible());
    QWidget* focused = query.focusWidget();
    // An editable combo box hands the focus to the line edit inside it, so the field may be the
    // focused widget itself or its parent.
    EXPECT_TRUE(focused && (focused->objectName() == box || focused->parent()->objectName() == box));
    query.hide();
  }
}

TEST_F(PreviewDesignerTest, AdjustDialogChangesSizesAsTheyAreTyped) {
  FlyoutTableList tables = Grid(3, 1);
  Open(tables);
  WhenModal([this](QWidget* dialog) {
    EXPECT_FALSE(dialog->findChild<QPushButton*>("Button2")->isEnabled());  // column Previous at 0
    EXPECT_TRUE(dialog->findChild<QPushButton*>("Button1")->isEnabled());
    EXPECT_FALSE(dialog->findChild<QPushButton*>("Button3")->isEnabled());  // one row: no steps
    EXPECT_FALSE(dialog->findChild<QPushButton*>("Button4")->isEnabled());
    auto* width = dialog->findChild<QLineEdit*>("Edit1");
    width->selectAll();
    QTest::keyClicks(width, "120");
    // Read while the dialog is still open: every key press is applied to the table, and 120 is
    // what the last digit leaves.
    EXPECT_EQ(Table().ColumnWidths[0], 120);
    // The marker over column 0 shows while the dialog is open.
    bool marked = false;
    const QImage& surface = m_designer->Surface();
    // The column is now 120 wide, so its middle is at 60. The search looks around that point, in
    // the top 16 rows of the flyout, for one strongly red pixel and doesn't depend on the marker's
    // exact shape.
    for (int x = 50; x < 70; ++x)
      for (int y = kFlyoutTop; y < kFlyoutTop + 16; ++y) marked |= qRed(surface.pixel(x, y)) > 200 && qGreen(surface.pixel(x, y)) < 80;
    EXPECT_TRUE(marked);
    Click(dialog, "Button5");
  });
  MenuOn(CellCentre(0, 0, 0), "AdjustWidthsHeights");
  EXPECT_EQ(Table().ColumnWidths, (std::vector<int>{120, 80, 80}));

  // Esc puts back the sizes it showed while open.
  WhenModal([this](QWidget* dialog) {
    auto* width = dialog->findChild<QLineEdit*>("Edit1");
    width->selectAll();
    QTest::keyClicks(width, "40");
    EXPECT_EQ(Table().ColumnWidths[0], 40);
    QTest::keyClick(dialog, Qt::Key_Escape);
  });
  MenuOn(CellCentre(0, 0, 0), "AdjustWidthsHeights");
  // Esc restores the sizes this dialog found on opening, not the original ones: the width goes
  // back from 40 to 120 and not to 80, and the first dialog's change survives.
  EXPECT_EQ(Table().ColumnWidths, (std::vector<int>{120, 80, 80}));
}

TEST_F(PreviewDesignerTest, ItsDialogsHaveOkCancelAndATooltipOnEveryControl) {
  Open({});
  const QStringList silentInWindow = kestrine::testing::SilentControls(m_designer.get());
  EXPECT_TRUE(silentInWindow.isEmpty()) << silentInWindow.join(", ").toStdString();
  // The dialogs are children of the designer and exist before their first use, so they can be
  // examined here without being opened.
  for (QDialog* dialog : m_designer->findChildren<QDialog*>()) {
    SCOPED_TRACE(dialog->objectName().toStdString());
    QStringList buttons;
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) buttons << button->text();
    EXPECT_TRUE(buttons.contains("Ok")) << buttons.join(", ").toStdString();
    EXPECT_TRUE(buttons.contains("Cancel")) << buttons.join(", ").toStdString();
    const QStringList silent = kestrine::testing::SilentControls(dialog);
    EXPECT_TRUE(silent.isEmpty()) << silent.join(", ").toStdString();
  }
}

TEST_F(PreviewDesignerTest, FlyoutBoxesChangeTheirKeys) {
  Open({});
  auto* width = m_designer->findChild<QLineEdit*>("Edit1");
  width->setFocus();
  width->selectAll();
  QTest::keyClicks(width, "320");
  QTest::keyClick(width, Qt::Key_Return);
  EXPECT_EQ(m_document.GetVariable("flyout_width"), "320");
  auto* download = m_designer->findChild<QLineEdit*>("Edit6");
  download->setFocus();
  QTest::keyClicks(download, "Loading ");
  // The button adds its placeholder to the text already typed, giving "Loading %dst%", and Return
  // then stores the field.
  QTest::mouseClick(m_designer->findChild<QPushButton*>("Button3"), Qt::LeftButton);
  QTest::keyClick(download, Qt::Key_Return);
  EXPECT_EQ(m_document.GetVariable("flyout_message_download_info"), "Loading %dst%");
  while (m_document.UndoStack().canUndo()) m_document.UndoStack().undo();
  // Undoing everything brings back the new theme's own values, 400 and an empty message, which
  // shows that both fields went through the history.
  EXPECT_EQ(m_document.GetVariable("flyout_width"), "400");
  EXPECT_EQ(m_document.GetVariable("flyout_message_download_info"), "");
}

// The content editor as the designer opens it, with the dialog's own lists and buttons.
class ContentEditorTest : public PreviewDesignerTest {
 protected:
  // The designer owns one content editor and uses it again each time, so each test calls load()
  // first to set the fields and to say whether the table is a mail table.
  TFlyoutContentEditor& Editor() { return m_designer->ContentEditor(); }
  QComboBox* Box(const char* name) { return Editor().findChild<QComboBox*>(name); }
  QLineEdit* Line(const char* name) { return Editor().findChild<QLineEdit*>(name); }
  // An unknown name makes findText return -1, which clears the choice instead of selecting a type.
  void ChooseType(const QString& name) { Box("ComboBox1")->setCurrentIndex(Box("ComboBox1")->findText(name)); }
};

TEST_F(ContentEditorTest, ActionListsFollowTheTable) {
  Editor().load({}, false);
  QStringList generic;
  for (int i = 0; i < Box("ComboBox3")->count(); ++i) generic << Box("ComboBox3")->itemText(i);
  // Without mail in the table, only the actions that need no single message are offered. A mail
  // table gets 13.
  EXPECT_EQ(generic, (QStringList{"%lac% = Launch Mail Client", "%ee% = Execute External Event",
                                  "%exp% = Expunge mailbox"}));
  Editor().load({}, true);
  EXPECT_EQ(Box("ComboBox3")->count(), 13);
  EXPECT_EQ(Box("ComboBox2")->count(), 21 + 41 + 9);
}

TEST_F(ContentEditorTest, ButtonsGetActionAndButtonTokens) {
  // The file is saved as Mark.png and asked for as mark.PNG below, so the second step also shows
  // that the theme folder is searched without regard to case.
  QFile png(m_folder.path() + "/Mark.png");
  ASSERT_TRUE(png.open(QIODevice::WriteOnly));
  QImage(4, 4, QImage::Format_RGB32).save(&png, "PNG");
  png.close();
  Editor().SetContentTypes(true);
  Editor().load({kButtons, "", ""}, true);
  struct Step {
    const char* action;
    const char* caption;
    const char* key;
    const char* value;
  };
  // The steps build on each other: the second adds its tokens to those of the first, so their
  // order matters and the editor isn't loaded again in between. A caption that names an image in
  // the theme folder becomes an %img: token, other text a %txt: token.
  for (const Step& step : {Step{"%dm% = Delete Mail", "Remove", "%dm%", "%txt:Remove%"},
                           Step{"%mr% = Mark Mail as Read", "mark.PNG", "%dm%%mr%", "%txt:Remove%%img:mark.PNG%"}}) {
    SCOPED_TRACE(step.action);
    Box("ComboBox3")->setCurrentIndex(Box("ComboBox3")->findText(step.action));
    // The answer runs later, inside the dialog's event loop, so it takes its own copy of the
    // caption.
    WhenModal([caption = QString::fromLatin1(step.caption)](QWidget* enquiry) {
      EXPECT_EQ(enquiry->findChild<QLineEdit*>("Edit1")->text(), "Button");
      enquiry->findChild<QLineEdit*>("Edit1")->setText(caption);
      Click(enquiry, "Button1");
    });
    Click(&Editor(), "Button3");
    EXPECT_EQ(Editor().values().Key, step.key);
    EXPECT_EQ(Editor().values().Value, step.value);
  }
}

TEST_F(ContentEditorTest, SpecialTypesFillTheirSizes) {
  struct Case {
    const char* type;
    const char* key;
    const char* value;
    bool keyEnabled;
    const char* keyLabel;
  };
  for (const Case& c : {Case{"Preview Area", "400", "250", true, "Preview Width"},
                        Case{"Attachment List", "400", "32", false, "Preview Width"},
                        Case{"String Content", "", "", false, "Content Key"}}) {
    SCOPED_TRACE(c.type);
    Editor().SetContentTypes(true);
    // The three column widths add up to 400, which is the width the first two types fill in by
    // themselves. The attachment list differs in that its width can't be edited.
    Editor().SetTableWidth(100 + 150 + 150);
    Editor().load({}, true);
    ChooseType(c.type);
    EXPECT_EQ(Line("Edit1")->text(), c.key);
    EXPECT_EQ(Line("Edit2")->text(), c.value);
    EXPECT_EQ(Line("Edit1")->isEnabled(), c.keyEnabled);
    EXPECT_EQ(Editor().findChild<QLabel*>("Label1")->text(), c.keyLabel);
  }
}

TEST_F(ContentEditorTest, AddingAnUndefinedIconAsksAndStillAdds) {
  Editor().load({}, true);
  Box("ComboBox2")->setCurrentIndex(Box("ComboBox2")->findText("%ic_att% = Attachements Icon"));
  // Answering no doesn't stop the insertion: the question is recorded and the placeholder is still
  // added to the value.
  m_answer = false;
  Click(&Editor(), "Button3");
  EXPECT_EQ(m_told, QStringList{QString::fromLatin1(kIconQuestion)});
  EXPECT_EQ(Line("Edit2")->text(), "%ic_att%");
  Box("ComboBox2")->setCurrentIndex(Box("ComboBox2")->findText("%su% = Message Subject"));
  Click(&Editor(), "Button3");
  // The subject needs no icon, so it is appended after the first placeholder without replacing it.
  EXPECT_EQ(Line("Edit2")->text(), "%ic_att%%su%");
  EXPECT_TRUE(Editor().findChild<QLabel*>("Preview")->text().contains("Hello") ||
              !Editor().findChild<QLabel*>("Preview")->text().contains("%su%"));
}

// A cell value a theme file cannot carry keeps the editor open with the reason under the field.
TEST_F(ContentEditorTest, OkRefusesAValueAThemeFileCannotCarry) {
  bf::testing::EngineSandbox sandbox;
  QTemporaryDir designer;
  // The reader gets a folder with the engine linked in under the name "engine", because it needs
  // the real engine to decide what a theme file can hold.
  ASSERT_TRUE(QFile::link(QString::fromStdString(sandbox.EngineDir()), designer.path() + "/engine"));
  ContentEditorServices services;
  services.reader = document::EngineThemeReader(designer.path() + "/");
  Editor().SetServices(std::move(services));
  Editor().load({}, true);
  // Shown without blocking, so the test can type, press Ok, be refused and try again within one
  // sequence.
  Editor().show();
  QLineEdit* value = Line("Edit2");
  value->setFocus();
  QTest::keyClicks(value, "<b>x</b>");
  QTest::mouseClick(Editor().findChild<QPushButton*>("Button2"), Qt::LeftButton);
  EXPECT_TRUE(Editor().isVisible()) << "Ok refused";
  auto* note = Editor().findChild<QLabel*>("StorableNote");
  ASSERT_NE(note, nullptr);
  EXPECT_TRUE(note->isVisible());
  EXPECT_TRUE(note->text().startsWith("A theme file cannot hold this as typed: ")) << note->text().toStdString();
  // Everything is selected first, so the next keys replace the refused text and don't add to it.
  QTest::keyClick(value, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(value, "Plain %S1%");
  QTest::mouseClick(Editor().findChild<QPushButton*>("Button2"), Qt::LeftButton);
  EXPECT_FALSE(Editor().isVisible());
}

TEST_F(ContentEditorTest, EditContentStoresThroughTheMenuAndClearEmptiesIt) {
  Open(Grid(3, 2, kMailTable));
  WhenModal([this](QWidget* dialog) {
    ChooseType("Preview Area");
    Line("Edit2")->setText("200");
    Click(dialog, "Button2");
  });
  MenuOn(CellCentre(0, 0, 1), "EditContent");
  // The preview area takes the whole row: three columns of 80 give the key 240, and a ColSpan of 2
  // means two further columns. The typed 200 becomes the height of row 1. Content, merge and
  // height together are one undo step.
  EXPECT_EQ(Table().Cell(0, 1).Content, (TContentInfo{kPreviewArea, "240", "200"}));
  EXPECT_EQ(Table().Cell(0, 1).ColSpan, 2);
  EXPECT_EQ(Table().RowHeights[1], 200);
  EXPECT_EQ(m_document.UndoStack().count(), 1);

  // This button empties the content and closes the editor in one go, so no further answer is
  // needed.
  WhenModal([](QWidget* dialog) { Click(dialog, "Button5"); });
  MenuOn(CellCentre(0, 0, 1), "EditContent");
  EXPECT_EQ(Table().Cell(0, 1).Content, TContentInfo{});
}

// The designer as the main window opens it: from its link, on the window's own document.
class FlyoutDesignerInWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(QDir().mkpath(m_designerFolder.path() + "/Themes/Mine"));
    ASSERT_TRUE(QFile::link(QString::fromStdString(m_sandbox.EngineDir()), m_designerFolder.path() + "/engine"));
    // Set before the window is created, so that whatever it looks up in the configuration folder
    // comes from the sandbox.
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(m_sandbox.ConfigHome()));
    m_themePath = m_designerFolder.path() + "/Themes/Mine/theme.xml";
    document::Prompts prompts;
    // Questions are answered no and the open dialog counts as cancelled. Only saving gets a real
    // answer: a new theme has no file yet, so the first save asks for a path and receives
    // m_themePath.
    prompts.confirm = [](QWidget*, const QString&) { return false; };
    prompts.inform = [](QWidget*, const QString&) {};
    prompts.openFile = [](QWidget*, const QString&, const QString&, const QString&) { return QString(); };
    prompts.saveFile = [this](QWidget*, const QString&, const QString&, const QString&, const QString&) {
      return m_themePath;
    };
    m_window = std::make_unique<document::TKestrine>(m_designerFolder.path() + "/", prompts);
    // The installer connects the designer to the window's link, so it has to run before a test
    // clicks that link.
    InstallFlyoutDesigner(*m_window);
    m_window->show();
    m_window->NewTheme();
  }
  // Opens the designer from its link.
  TPreviewDesigner* OpenDesigner() {
    // Returns null if the click opened nothing, which is why callers check the pointer before they
    // use it.
    QLabel* link = m_window->LinkLabel("Label5");
    EXPECT_TRUE(link->isEnabled());
    QTest::mouseClick(link, Qt::LeftButton);
    return m_window->findChild<TPreviewDesigner*>("PreviewDesigner");
  }
  // "New Generic Element" in the new-table list, the size dialog answered with Ok.
  void AddTable(TPreviewDesigner* designer) {
    // The answer is queued before the click, because the click doesn't return until the size
    // dialog has closed. The dialog's own suggestion is accepted: 5 columns and 3 rows.
    WhenModal([](QWidget* dialog) { Click(dialog, "Button1"); });
    auto* list = designer->findChild<QListWidget*>("ListView2");
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
  }
  std::size_t TableCount() const { return LoadFlyoutTables(m_window->Document()).tables.size(); }

  bf::testing::EngineSandbox m_sandbox;
  QTemporaryDir m_designerFolder;
  QString m_themePath;
  // Declared last and so destroyed first, while the designer folder and the sandbox it works with
  // still exist.
  std::unique_ptr<document::TKestrine> m_window;
};

// What is designed is what "Save theme to disk" writes, and the window's Edit menu undoes it.
TEST_F(FlyoutDesignerInWindow, OpensFromTheLinkAndItsTablesAreSaved) {
  document::TKestrine& window = *m_window;
  const QString& themePath = m_themePath;
  TPreviewDesigner* designer = OpenDesigner();
  ASSERT_NE(designer, nullptr);
  EXPECT_TRUE(designer->isVisible());
  EXPECT_EQ(designer->findChild<QLineEdit*>("Edit1")->text(), "400");

  AddTable(designer);
  ASSERT_EQ(TableCount(), 1u);

  // The window's Edit → Undo takes the table away again, and the design view follows.
  EXPECT_FALSE(designer->CellAreas().empty());
  auto* undo = window.findChild<QAction*>("ActionUndo");
  ASSERT_NE(undo, nullptr);
  EXPECT_EQ(undo->text(), "&Undo New table");
  undo->trigger();
  QApplication::processEvents();
  EXPECT_TRUE(LoadFlyoutTables(window.Document()).tables.empty());
  EXPECT_TRUE(designer->CellAreas().empty());
  window.findChild<QAction*>("ActionRedo")->trigger();
  QApplication::processEvents();
  // Redo brings back the full table of 5 by 3 cells, each with an area of its own as none is
  // merged.
  EXPECT_EQ(designer->CellAreas().size(), 15u);

  window.SaveTheme();
  QFile saved(themePath);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  const QByteArray text = saved.readAll();
  // The columns are numbered from 0, so the last of five is column 4. Its width of 75 is 376
  // divided by 5, rounded down.
  EXPECT_TRUE(text.contains("<flyouttable_columns_0>5</flyouttable_columns_0>"));
  EXPECT_TRUE(text.contains("<flyouttable_columnwidth_0_4>75</flyouttable_columnwidth_0_4>"));
}

// The designer window has the standard undo and save keys and Edit entries of its own, on the same
// history as the main window: an author need not go back to the main window to take a change
// back.
TEST_F(FlyoutDesignerInWindow, UndoRedoAndSaveWorkFromTheDesignerWindow) {
  TPreviewDesigner* designer = OpenDesigner();
  ASSERT_NE(designer, nullptr);
  AddTable(designer);
  ASSERT_EQ(TableCount(), 1u);
  designer->activateWindow();
  // Shortcuts are delivered only in the active window, so the test waits until the designer really
  // is that window.
  ASSERT_TRUE(QTest::qWaitForWindowActive(designer));

  struct Step {
    QKeySequence keys;
    std::size_t tables;
  };
  // Undo and redo alternate, which tries both redo key combinations on the same step. The list
  // ends with a redo, so the table is there again for the save and the context menu below.
  const Step steps[] = {
      {QKeySequence(Qt::CTRL | Qt::Key_Z), 0},
      {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), 1},
      {QKeySequence(Qt::CTRL | Qt::Key_Z), 0},
      {QKeySequence(Qt::CTRL | Qt::Key_Y), 1},
  };
  for (const Step& step : steps) {
    QTest::keySequence(designer, step.keys);
    QApplication::processEvents();
    EXPECT_EQ(TableCount(), step.tables) << step.keys.toString().toStdString();
    EXPECT_EQ(designer->CellAreas().empty(), step.tables == 0) << "the design view follows";
  }

  // Ctrl+S saves the theme without going back to the main window.
  ASSERT_FALSE(QFile::exists(m_themePath));
  QTest::keySequence(designer, QKeySequence::Save);
  EXPECT_TRUE(QFile::exists(m_themePath));
  // The main window's document counts as saved although the key was pressed in the designer: both
  // windows share the one document.
  EXPECT_FALSE(m_window->Document().Modified());

  // The context menu over a cell offers the same Undo, named for the step it takes back.
  const TCellArea area = designer->CellAreas().front();
  const QPoint at((area.Left + area.Right) / 2, (area.Top + area.Bottom) / 2);
  QWidget* view = designer->FlyOutImage();
  QContextMenuEvent event(QContextMenuEvent::Mouse, at, view->mapToGlobal(at));
  QApplication::sendEvent(view, &event);
  QMenu* menu = designer->PopupMenu1();
  // The menu is shown in response to the event and may need a few turns of the event loop, so the
  // check is repeated until it succeeds or times out.
  QTRY_VERIFY(menu->isVisible());
  QAction* undo = nullptr;
  // The main window has an action with the same object name, so the search is limited to the
  // entries of this menu.
  for (QAction* action : menu->actions())
    if (action->objectName() == u"ActionUndo") undo = action;
  ASSERT_NE(undo, nullptr);
  // Saving didn't clear the history: the step made before the save can still be taken back.
  EXPECT_EQ(undo->text(), "&Undo New table");
  EXPECT_TRUE(undo->isEnabled());
  // The entry is clicked at its place in the menu instead of being triggered from code, so the
  // test covers the path a user's mouse takes.
  QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(undo).center());
  QApplication::processEvents();
  EXPECT_EQ(TableCount(), 0u);
}

}  // namespace
}  // namespace kestrine::flyout

int main(int argc, char** argv) {
  // Qt chooses its platform when QApplication is created, so this has to be set before; the last
  // argument replaces a value already in the environment. With it the tests need no display.
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  if (!std::getenv("XDG_RUNTIME_DIR")) {
    const QByteArray runtime = QDir::tempPath().toLocal8Bit() + "/kestrine-flyout-tests-runtime";
    QDir().mkpath(QString::fromLocal8Bit(runtime));
    // The runtime folder is for its owner alone, as the XDG base directory standard asks. A folder
    // left by an earlier run is simply used again, since mkpath also succeeds when it exists.
    QFile::setPermissions(QString::fromLocal8Bit(runtime),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    setenv("XDG_RUNTIME_DIR", runtime.constData(), 1);
  }
  // Widgets can't be created without an application object, so it has to exist before the first
  // fixture runs and last until all tests have ended.
  QApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
