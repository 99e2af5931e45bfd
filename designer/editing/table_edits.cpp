/*
 * Edits a flyout table's cells, spans and sizes in place, and reorders the table list. A merge is
 * stored only in its origin cell, whose ColSpan and RowSpan count the extra cells to the right and
 * below; covered cells keep their own content and are found by scanning for origins. Cells is
 * indexed by column first, and its dimensions must stay in step with ColumnWidths and RowHeights,
 * so adding or deleting changes both. Operations that can refuse make their checks before the
 * first write.
 */
#include "designer/editing/table_edits.h"

#include <algorithm>

#include "designer/model/lenient_number.h"

namespace kestrine::flyout {
namespace {

// Both ends belong to the area: columns 0 to 1 and 1 to 2 intersect through column 1, while 0 to 1
// and 2 to 3 do not.
struct Area {
  int left, top, right, bottom;  // cells, inclusive
  bool Intersects(const Area& other) const {
    return left <= other.right && other.left <= right && top <= other.bottom && other.top <= bottom;
  }
};

Area AreaOf(const TTable& table, int column, int row) {
  const TAdditionalParameters& cell = table.Cell(column, row);
  return {column, row, column + cell.ColSpan, row + cell.RowSpan};
}

// Undoes every merge other than the one at (column, row) whose area meets area.
void UnmergeOverlapping(TTable& table, const Area& area, int column, int row) {
  for (int c = 0; c < table.ColumnCount(); ++c) {
    for (int r = 0; r < table.RowCount(); ++r) {
      if ((c == column && r == row) || !table.Cell(c, r).IsMergeOrigin()) continue;
      // Zeroing the origin's spans releases the whole area, since the covered cells hold no mark
      // of the merge.
      if (AreaOf(table, c, r).Intersects(area)) table.Cell(c, r).ColSpan = table.Cell(c, r).RowSpan = 0;
    }
  }
}

bool OverlapsOtherMerge(const TTable& table, const Area& area, int column, int row) {
  for (int c = 0; c < table.ColumnCount(); ++c)
    for (int r = 0; r < table.RowCount(); ++r)
      if ((c != column || r != row) && table.Cell(c, r).IsMergeOrigin() && AreaOf(table, c, r).Intersects(area))
        return true;
  return false;
}

bool IsSpecial(int type) { return type == kPreviewArea || type == kAttachmentList; }

}  // namespace

// Areas grow only right and down from their origin, so no origin beyond the given column or row
// can cover the cell. An origin in column 1 with ColSpan 2 reaches column 3, because 3 <= 1 + 2.
bool IsCellCovered(const TTable& table, int column, int row) {
  for (int c = 0; c <= std::min(column, table.ColumnCount() - 1); ++c)
    for (int r = 0; r <= std::min(row, table.RowCount() - 1); ++r) {
      const TAdditionalParameters& cell = table.Cell(c, r);
      if (cell.IsMergeOrigin() && column <= c + cell.ColSpan && row <= r + cell.RowSpan) return true;
    }
  return false;
}

EditResult MergeCells(TTable& table, int startColumn, int startRow, int endColumn, int endRow) {
  if (!table.Contains(startColumn, startRow) || !table.Contains(endColumn, endRow) || endColumn < startColumn ||
      endRow < startRow)
    return EditResult::Refused;
  // The start cell is tested too, so an existing merge has to be undone before it can be made
  // larger or smaller.
  for (int c = startColumn; c <= endColumn; ++c)
    for (int r = startRow; r <= endRow; ++r)
      if (IsCellCovered(table, c, r)) return EditResult::Refused;
  TAdditionalParameters& origin = table.Cell(startColumn, startRow);
  origin.ColSpan = endColumn - startColumn;
  origin.RowSpan = endRow - startRow;
  // A rectangle of a single cell gives both spans the value 0, which is no merge.
  return origin.IsMergeOrigin() ? EditResult::Changed : EditResult::Unchanged;
}

EditResult UnmergeCell(TTable& table, int column, int row) {
  if (!table.Contains(column, row) || !table.Cell(column, row).IsMergeOrigin()) return EditResult::Unchanged;
  if (table.IsSpecialRow(row)) return EditResult::Refused;
  table.Cell(column, row).ColSpan = table.Cell(column, row).RowSpan = 0;
  return EditResult::Changed;
}

void AddColumn(TTable& table) {
  if (table.ColumnCount() >= kMaxColumns) return;
  // Copying the first width needs at least one column, which DeleteLastColumn preserves by
  // refusing to remove the only one.
  table.ColumnWidths.push_back(table.ColumnWidths.front());
  table.Cells.emplace_back(table.RowCount());
}

void AddRow(TTable& table) {
  if (table.RowCount() >= kMaxRows) return;
  table.RowHeights.push_back(table.RowHeights.front());
  for (auto& column : table.Cells) column.emplace_back();
}

EditResult DeleteLastColumn(TTable& table) {
  const int last = table.ColumnCount() - 1;
  if (last < 1) return EditResult::Refused;
  // A merge that reaches the last column covers a cell in it, so this test keeps any span from
  // pointing past the table's edge after the removal.
  for (int row = 0; row < table.RowCount(); ++row)
    if (IsCellCovered(table, last, row)) return EditResult::Refused;
  table.ColumnWidths.pop_back();
  table.Cells.pop_back();
  return EditResult::Changed;
}

EditResult DeleteLastRow(TTable& table) {
  const int last = table.RowCount() - 1;
  if (last < 1) return EditResult::Refused;
  for (int column = 0; column < table.ColumnCount(); ++column)
    if (IsCellCovered(table, column, last)) return EditResult::Refused;
  table.RowHeights.pop_back();
  for (auto& column : table.Cells) column.pop_back();
  return EditResult::Changed;
}

void AutomaticResize(TTable& table, int flyoutWidth) {
  // For a width of 325 and three columns this is 301 / 3 = 100, the remainder being dropped. The
  // table must have a column, or the division is by zero.
  const int width = (flyoutWidth - 24) / table.ColumnCount();
  std::fill(table.ColumnWidths.begin(), table.ColumnWidths.end(), width);
}

EditResult MoveTable(FlyoutTableList& tables, int index, int direction) {
  const int other = index + direction;
  const int count = static_cast<int>(tables.size());
  if (index < 0 || index >= count || other < 0 || other >= count) return EditResult::Unchanged;
  std::swap(tables[index], tables[other]);
  return EditResult::Changed;
}

bool AllowsSpecialContent(const TTable& table, int column) { return table.TableType == kMailTable && column == 0; }

void SetCellContent(TTable& table, int column, int row, const TContentInfo& content) {
  TAdditionalParameters& cell = table.Cell(column, row);
  cell.Content = content;
  // Ordinary content ends here and leaves the spans and the row height as they were.
  if (!IsSpecial(content.ContentType)) return;
  // In a table of three columns the span is 2, covering columns 0 to 2. That fits only from column
  // 0, so callers check AllowsSpecialContent first.
  cell.ColSpan = table.ColumnCount() - 1;
  cell.RowSpan = 0;
  // The new spans must already be set, because AreaOf reads them from the cell.
  UnmergeOverlapping(table, AreaOf(table, column, row), column, row);
  table.RowHeights[row] = canvas::ReadLenientNumber(content.Value);
}

void ClearCellContent(TAdditionalParameters& cell) {
  cell.Font.Name.clear();
  cell.Background.Color.clear();
  cell.Content.Key.clear();
  cell.Content.Value.clear();
  cell.Content.ContentType = kStringContent;
}

void PasteCell(TTable& table, int column, int row, const TAdditionalParameters& clipboard) {
  TAdditionalParameters& cell = table.Cell(column, row);
  cell.Font = clipboard.Font;
  cell.Background = clipboard.Background;
  const bool special = IsSpecial(clipboard.Content.ContentType);
  if (special && !AllowsSpecialContent(table, column)) {
    // Keeps what the cell shows rather than a preview area where the gadget cannot lay one out.
  } else if (special) {
    // SetCellContent has set the spans for this table's width; going on would let the clipboard's
    // spans, perhaps from a table of another width, replace them.
    SetCellContent(table, column, row, clipboard.Content);
    return;
  } else {
    cell.Content = clipboard.Content;
  }
  if (table.IsSpecialRow(row)) return;  // the row's special cell keeps spanning it
  // A clipboard ColSpan of 2 pasted at column 2 of a four-column table gives right = 4, which is
  // outside, so the cell keeps its own spans. Its own present merge does not count as an overlap.
  const Area pasted{column, row, column + clipboard.ColSpan, row + clipboard.RowSpan};
  if (pasted.right < table.ColumnCount() && pasted.bottom < table.RowCount() &&
      !OverlapsOtherMerge(table, pasted, column, row)) {
    cell.ColSpan = clipboard.ColSpan;
    cell.RowSpan = clipboard.RowSpan;
  }
}

void PaintFormat(TAdditionalParameters& cell, const TAdditionalParameters& source) {
  cell.Font = source.Font;
  cell.Background = source.Background;
}

}  // namespace kestrine::flyout
