/*
 * Checks the edits a user makes to flyout tables: merging and splitting cells, adding and deleting
 * columns and rows, pasting, clearing, reordering, and parsing the text of button cells. Most
 * edits return an EditResult, where Refused leaves the table untouched and Unchanged means there
 * was nothing to do. The rule tying the tests together is that merged areas do not overlap and do
 * not leave the table, so merges, deletions and pastes are tried against an area that already
 * exists. Coordinates are zero-based and given column first.
 */
#include <gtest/gtest.h>

#include "designer/editing/table_edits.h"
#include "designer/model/button_tokens.h"

namespace kestrine::flyout {
namespace {

// Returns the table by value, so it stays valid after the local list that AddTable filled is gone.
TTable Grid(int columns, int rows, int type = kGenericTable) {
  FlyoutTableList tables;
  return AddTable(tables, type, columns, rows, 80, 20);
}

TEST(MergeCells, MergesABlockAndCoversItsCells) {
  TTable table = Grid(4, 3);
  // The end cell is inclusive, and a span counts the extra cells beyond the origin. Merging (1, 0)
  // to (2, 1) therefore stores 1 and 1 for an area two cells wide and two high. The origin counts
  // as covered too.
  EXPECT_EQ(MergeCells(table, 1, 0, 2, 1), EditResult::Changed);
  EXPECT_EQ(table.Cell(1, 0).ColSpan, 1);
  EXPECT_EQ(table.Cell(1, 0).RowSpan, 1);
  for (auto [c, r, covered] : {std::tuple{1, 0, true}, {2, 0, true}, {1, 1, true}, {2, 1, true}, {3, 1, false},
                               {0, 0, false}, {1, 2, false}}) {
    EXPECT_EQ(IsCellCovered(table, c, r), covered) << c << "," << r;
  }
}

TEST(MergeCells, RefusesWhatTouchesAMergedArea) {
  struct Case {
    const char* name;
    int startColumn, startRow, endColumn, endRow;
  };
  // Each attempt meets the area (1, 1) to (2, 2) in a different way. The last one names a single
  // cell, which on a free cell would be Unchanged, but the clash with the existing area takes
  // precedence.
  const Case cases[] = {
      {"overlaps the area's corner", 0, 0, 1, 1},
      {"contains the area", 0, 0, 3, 2},
      {"starts inside the area", 2, 1, 3, 2},
      {"the area's own origin", 1, 1, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TTable table = Grid(4, 3);
    ASSERT_EQ(MergeCells(table, 1, 1, 2, 2), EditResult::Changed);
    // The whole table is compared, because a refusal must not leave a partly applied merge behind.
    const TTable before = table;
    EXPECT_EQ(MergeCells(table, c.startColumn, c.startRow, c.endColumn, c.endRow), EditResult::Refused);
    EXPECT_EQ(table, before);
  }
}

TEST(MergeCells, OneCellChangesNothing) {
  TTable table = Grid(2, 2);
  EXPECT_EQ(MergeCells(table, 1, 1, 1, 1), EditResult::Unchanged);
  EXPECT_EQ(table, Grid(2, 2));
}

TEST(UnmergeCell, UndoesAMergeExceptInASpecialRow) {
  TTable table = Grid(3, 2, kMailTable);
  ASSERT_EQ(MergeCells(table, 1, 0, 2, 0), EditResult::Changed);
  EXPECT_EQ(UnmergeCell(table, 1, 0), EditResult::Changed);
  EXPECT_FALSE(table.Cell(1, 0).IsMergeOrigin());

  // Special content takes the full width of its row: a ColSpan of 2 from column 0 fills three
  // columns. That span belongs to the content and cannot be undone like a user's merge, hence the
  // refusal.
  SetCellContent(table, 0, 1, {kPreviewArea, QStringLiteral("240"), QStringLiteral("250")});
  EXPECT_EQ(table.Cell(0, 1).ColSpan, 2);
  EXPECT_EQ(UnmergeCell(table, 0, 1), EditResult::Refused);
  EXPECT_EQ(table.Cell(0, 1).ColSpan, 2);
}

TEST(SetCellContent, SpecialContentSpansTheRowAndSetsItsHeight) {
  TTable table = Grid(3, 3, kMailTable);
  ASSERT_EQ(MergeCells(table, 1, 1, 2, 2), EditResult::Changed);  // meets row 1
  // The third content field gives the row its height, here 45. The row has to be free for the
  // full-width span, so a merge that only partly lies in it is dissolved as a whole.
  SetCellContent(table, 0, 1, {kAttachmentList, QStringLiteral("240"), QStringLiteral("45")});
  EXPECT_EQ(table.Cell(0, 1).ColSpan, 2);
  EXPECT_EQ(table.RowHeights[1], 45);
  // The merge it would overlap is undone, so merged areas still never overlap.
  EXPECT_FALSE(table.Cell(1, 1).IsMergeOrigin());
}

TEST(DeleteLast, RefusedInAMergedAreaOrForTheOnlyOne) {
  // The merged area reaches the last column and the last row, so deleting either would cut through
  // it. Once it is unmerged both deletions succeed.
  TTable table = Grid(3, 3);
  ASSERT_EQ(MergeCells(table, 1, 1, 2, 2), EditResult::Changed);
  EXPECT_EQ(DeleteLastColumn(table), EditResult::Refused);
  EXPECT_EQ(DeleteLastRow(table), EditResult::Refused);
  EXPECT_EQ(table.ColumnCount(), 3);
  ASSERT_EQ(UnmergeCell(table, 1, 1), EditResult::Changed);
  EXPECT_EQ(DeleteLastColumn(table), EditResult::Changed);
  EXPECT_EQ(DeleteLastRow(table), EditResult::Changed);
  EXPECT_EQ(table.Cells.size(), 2u);
  EXPECT_EQ(table.Cells[0].size(), 2u);

  TTable single = Grid(1, 1);
  // A table keeps at least one column and one row.
  EXPECT_EQ(DeleteLastColumn(single), EditResult::Refused);
  EXPECT_EQ(DeleteLastRow(single), EditResult::Refused);
}

TEST(TableSizes, AddAndResize) {
  TTable table = Grid(3, 1);
  // The widths differ so that the source of a new column's width shows: it takes 50 as the first
  // column has, not 70 as the last one has.
  table.ColumnWidths = {50, 60, 70};
  table.RowHeights = {33};
  AddColumn(table);
  AddRow(table);
  EXPECT_EQ(table.ColumnWidths, (std::vector<int>{50, 60, 70, 50}));
  EXPECT_EQ(table.RowHeights, (std::vector<int>{33, 33}));
  // Cells is indexed by column first, so its size is the column count and each entry holds the
  // rows of that column.
  EXPECT_EQ(table.Cells.size(), 4u);
  EXPECT_EQ(table.Cells[3].size(), 2u);
  table = Grid(3, 1);
  AutomaticResize(table, 400);
  // The columns become equal whatever they were before, and together they take 375 of the 400
  // given.
  EXPECT_EQ(table.ColumnWidths, (std::vector<int>{125, 125, 125}));
}

// Pasting a cell copies its record; its spans come along only where they fit.
TEST(PasteCell, SpansOnlyWhereTheyFit) {
  TAdditionalParameters clipboard;
  clipboard.ColSpan = 1;
  clipboard.RowSpan = 1;
  clipboard.Content.Value = QStringLiteral("%su%");
  clipboard.Background.Color = QStringLiteral("ff0000");
  struct Case {
    const char* name;
    int column, row;
    bool spansTaken;
  };
  // The clipboard asks for two by two cells. From (0, 0) that ends at (1, 1) and is free. From
  // column 3 it would need column 4, which does not exist, and from (1, 1) it would reach the
  // merged origin at (2, 2). Content and background are pasted in each case.
  const Case cases[] = {
      {"fits", 0, 0, true},
      {"would leave the table", 3, 0, false},
      {"would overlap the merge at (2, 2)", 1, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TTable table = Grid(4, 4);
    ASSERT_EQ(MergeCells(table, 2, 2, 3, 3), EditResult::Changed);
    PasteCell(table, c.column, c.row, clipboard);
    const TAdditionalParameters& cell = table.Cell(c.column, c.row);
    EXPECT_EQ(cell.Content.Value, "%su%");
    EXPECT_EQ(cell.Background.Color, "ff0000");
    EXPECT_EQ(cell.IsMergeOrigin(), c.spansTaken);
    EXPECT_EQ(table.Cell(2, 2).ColSpan, 1);
  }
}

TEST(PasteCell, SpecialContentOnlyWhereAllowed) {
  TAdditionalParameters clipboard;
  clipboard.Content = {kPreviewArea, QStringLiteral("300"), QStringLiteral("200")};
  TTable mail = Grid(3, 2, kMailTable);
  // The clipboard carries no span of its own. The paste gives the cell the span and the row height
  // that special content needs, just as SetCellContent does.
  PasteCell(mail, 0, 1, clipboard);
  EXPECT_EQ(mail.Cell(0, 1).Content.ContentType, kPreviewArea);
  EXPECT_EQ(mail.Cell(0, 1).ColSpan, 2);
  EXPECT_EQ(mail.RowHeights[1], 200);

  TTable generic = Grid(3, 2);
  generic.Cell(0, 1).Content.Value = QStringLiteral("kept");
  // A generic table does not take special content, so the cell keeps both its type and its text.
  PasteCell(generic, 0, 1, clipboard);
  EXPECT_EQ(generic.Cell(0, 1).Content.ContentType, kStringContent);
  EXPECT_EQ(generic.Cell(0, 1).Content.Value, "kept");
}

TEST(ClearCellContent, KeepsSpansAndFontSizes) {
  TAdditionalParameters cell;
  cell.ColSpan = 2;
  cell.Font = {QStringLiteral("serif"), 14, QStringLiteral("ff0000"), QStringLiteral("right"), QStringLiteral("middle")};
  cell.Background.Color = QStringLiteral("00ff00");
  cell.Content = {kButtons, QStringLiteral("%dm%"), QStringLiteral("%txt:Del%")};
  ClearCellContent(cell);
  EXPECT_EQ(cell.ColSpan, 2);
  // Of the font, just the family name is emptied; size, colour and both alignments stay. The spans
  // stay as well, since dropping them would change the table's merged areas.
  EXPECT_EQ(cell.Font, (TFontinfo{QString(), 14, QStringLiteral("ff0000"), QStringLiteral("right"), QStringLiteral("middle")}));
  EXPECT_EQ(cell.Background.Color, "");
  EXPECT_EQ(cell.Content, TContentInfo{});
}

TEST(MoveTable, SwapsWithItsNeighbour) {
  FlyoutTableList tables;
  AddTable(tables, kGenericTable, 1, 1, 10, 10);
  AddTable(tables, kMailTable, 2, 1, 10, 10);
  // A move past either end of the list is Unchanged rather than an error, and the order stays as
  // it was.
  EXPECT_EQ(MoveTable(tables, 0, -1), EditResult::Unchanged);
  EXPECT_EQ(MoveTable(tables, 1, +1), EditResult::Unchanged);
  EXPECT_EQ(MoveTable(tables, 1, -1), EditResult::Changed);
  EXPECT_EQ(tables[0].TableType, kMailTable);
}

TEST(ParseButtonValue, TokensAndPlainText) {
  struct Case {
    const char* value;
    std::vector<std::pair<bool, const char*>> buttons;
    bool startsWithText;
    const char* firstTextBefore;
  };
  // The caption begins after the first four characters between the percent signs, whatever they
  // are. "tx:Ab" therefore leaves "b" and "abc" leaves nothing, and both count as pictures because
  // they do not start with "txt:". A lone percent sign, as in "50% off", is plain text.
  const Case cases[] = {
      {"%txt:Delete%%img:icons/x.png%", {{true, "Delete"}, {false, "icons/x.png"}}, false, ""},
      {"Go %txt:Now% or %txt:Later%!", {{true, "Now"}, {true, "Later"}}, true, "Go "},
      {"%abc%", {{false, ""}}, false, ""},
      {"%tx:Ab%", {{false, "b"}}, false, ""},
      {"50% off", {}, true, nullptr},
      {"", {}, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    const ButtonValue parsed = ParseButtonValue(QString::fromUtf8(c.value));
    // The loop and the check of textBefore index into the parsed buttons, so a wrong count has to
    // end the test here.
    ASSERT_EQ(parsed.buttons.size(), c.buttons.size());
    for (std::size_t i = 0; i < c.buttons.size(); ++i) {
      EXPECT_EQ(parsed.buttons[i].button.isText, c.buttons[i].first);
      EXPECT_EQ(parsed.buttons[i].button.caption, QString::fromUtf8(c.buttons[i].second));
    }
    EXPECT_EQ(parsed.startsWithText, c.startsWithText);
    if (c.firstTextBefore) {
      EXPECT_EQ(parsed.buttons[0].textBefore, QString::fromUtf8(c.firstTextBefore));
    }
  }
}

}  // namespace
}  // namespace kestrine::flyout
