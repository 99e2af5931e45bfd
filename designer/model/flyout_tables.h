#pragma once
// The flyout's tables as the designer edits them, and their conversion to and from the flat
// theme variables that carry them in theme.xml.
//
// A theme holds the tables only as variables: per table a block of table keys, per row and
// column the sizes, and per cell that differs from the defaults numbered records in four
// families (span, font, background, content), each family numbered 0, 1, ... per table. The
// document stays the one source of truth: every edit reads the tables from it, changes them and
// writes them back, so undo and the key list see the same variables the file will hold.
#include <QString>

#include <vector>

namespace kestrine::document {
class ThemeVariables;
}

namespace kestrine::flyout {

enum ContentType : int { kStringContent = 0, kButtons = 1, kPreviewArea = 2, kAttachmentList = 3 };
enum TableType : int { kGenericTable = 0, kMailTable = 1 };

struct TFontinfo {
  QString Name;  // empty: the table's font, size and colour apply
  int Size = 0;
  QString Color;
  QString Align;   // "Left", "Right", "Center"; compared without regard to case
  QString VAlign;  // "top", "middle", "bottom"
  friend bool operator==(const TFontinfo&, const TFontinfo&) = default;
};

struct TBackgroundInfo {
  QString Color;  // empty: the table's colour applies
  friend bool operator==(const TBackgroundInfo&, const TBackgroundInfo&) = default;
};

struct TContentInfo {
  int ContentType = kStringContent;
  QString Key;
  QString Value;
  friend bool operator==(const TContentInfo&, const TContentInfo&) = default;
};

struct TAdditionalParameters {
  int ColSpan = 0;  // further columns covered to the right
  int RowSpan = 0;  // further rows covered below
  TFontinfo Font;
  TBackgroundInfo Background;
  TContentInfo Content;
  bool IsMergeOrigin() const { return ColSpan != 0 || RowSpan != 0; }
  friend bool operator==(const TAdditionalParameters&, const TAdditionalParameters&) = default;
};

struct TTable {
  int TableType = kGenericTable;
  std::vector<int> ColumnWidths;
  std::vector<int> RowHeights;
  QString FontName;
  int FontSize = 0;
  QString FontColor;
  QString TableColor;
  int BorderWidth = 0;
  QString BorderColorDark;
  QString BorderColorLight;
  // Cells[column][row].
  std::vector<std::vector<TAdditionalParameters>> Cells;

  int ColumnCount() const { return static_cast<int>(ColumnWidths.size()); }
  int RowCount() const { return static_cast<int>(RowHeights.size()); }
  bool Contains(int column, int row) const {
    return column >= 0 && row >= 0 && column < ColumnCount() && row < RowCount();
  }
  TAdditionalParameters& Cell(int column, int row) { return Cells[column][row]; }
  const TAdditionalParameters& Cell(int column, int row) const { return Cells[column][row]; }
  // Whether row's column-0 cell is a preview area or an attachment list, whose height follows
  // the cell's value.
  bool IsSpecialRow(int row) const;
  int TotalWidth() const;
  friend bool operator==(const TTable&, const TTable&) = default;
};

using FlyoutTableList = std::vector<TTable>;

// Limits on what a theme file can ask for: the design surface is 1024 pixels square, so no
// honest table comes near these, and a hostile count must not allocate without bound.
inline constexpr int kMaxTables = 64;
inline constexpr int kMaxColumns = 256;
inline constexpr int kMaxRows = 256;
// The height a special row falls back to when its cell gives none.
inline constexpr int kDefaultSpecialRowHeight = 32;

// Appends a table with the defaults of a new table. Sizes are clamped to 1..the limits above.
TTable& AddTable(FlyoutTableList& tables, int tableType, int columns, int rows, int columnWidth, int rowHeight);

// The tables and the download text read from the theme variables.
struct FlyoutTables {
  FlyoutTableList tables;
  QString downloadInfo;  // flyout_message_download_info
};

FlyoutTables LoadFlyoutTables(const document::ThemeVariables& variables);

struct FlyoutVariable {
  QString key;
  QString value;
  friend bool operator==(const FlyoutVariable&, const FlyoutVariable&) = default;
};

// The variables that carry the tables and the download text, in the order they are appended.
std::vector<FlyoutVariable> FlyoutTableVariables(const FlyoutTables& flyout);

// Whether a key belongs to the tables (or is the download text) and is rewritten by storing.
bool IsFlyoutTableKey(const QString& key);

// Replaces every table variable and the download text of the document with flyout's. The other
// variables keep their order; the table variables follow them. Nothing changes when the
// document already holds exactly this.
void StoreFlyoutTables(document::ThemeVariables& document, const FlyoutTables& flyout);

// Reads the tables and writes them back: the form opening and saving give a theme.
void NormalizeFlyoutTables(document::ThemeVariables& document);

}  // namespace kestrine::flyout
