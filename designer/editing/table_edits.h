#pragma once
// The changes the design view makes to the tables, as plain functions on the table list. Each
// returns what happened so the caller can show the refusal the author must see; a refused
// change leaves the tables exactly as they were.
#include "designer/model/flyout_tables.h"

namespace kestrine::flyout {

// True when the cell lies in any merged area, the area's origin included.
bool IsCellCovered(const TTable& table, int column, int row);

enum class EditResult { Changed, Unchanged, Refused };

// Merges the rectangle from the start cell to the end cell (both included) into the start cell.
// Refused when any cell of it lies in a merged area already.
EditResult MergeCells(TTable& table, int startColumn, int startRow, int endColumn, int endRow);
// Unmerges a merge origin; refused in a row whose height follows a preview area or attachment
// list (that cell spans the row by rule).
EditResult UnmergeCell(TTable& table, int column, int row);

void AddColumn(TTable& table);  // a new last column as wide as column 0, empty cells
void AddRow(TTable& table);     // a new last row as high as row 0, empty cells
// Removes the last column / row; refused when one of its cells lies in a merged area or it is
// the table's only one.
EditResult DeleteLastColumn(TTable& table);
EditResult DeleteLastRow(TTable& table);
// Every column (flyoutWidth - 24) / columns wide, truncated.
void AutomaticResize(TTable& table, int flyoutWidth);
// Swaps table index with its neighbour above (-1) or below (+1).
EditResult MoveTable(FlyoutTableList& tables, int index, int direction);

// Whether the cell may hold a preview area or an attachment list: column 0 of a mail table.
bool AllowsSpecialContent(const TTable& table, int column);
// Gives the cell new content. A preview area or attachment list spans its whole row (merges it
// overlaps are undone) and sets the row's height to its value.
void SetCellContent(TTable& table, int column, int row, const TContentInfo& content);

// Cut: the cell's font name, background and content are emptied; spans and the other font
// fields stay.
void ClearCellContent(TAdditionalParameters& cell);
// Paste: the clipboard's font, background and content replace the cell's. Its spans are taken
// only when the area they give stays inside the table and overlaps no other merged area; else the
// cell keeps its own. Special content is pasted only where it is allowed, and then spans the row.
void PasteCell(TTable& table, int column, int row, const TAdditionalParameters& clipboard);
// The format painter: font and background of source.
void PaintFormat(TAdditionalParameters& cell, const TAdditionalParameters& source);

}  // namespace kestrine::flyout
