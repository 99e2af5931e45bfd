/*
 * Translates flyout tables between the document's flat list of keys and values and TTable objects.
 * Loading indexes the first occurrence of each key and then builds tables 0, 1 and so on until one
 * has no column count. Saving turns the tables into an ordered variable list, and
 * StoreFlyoutTables rebuilds the document with it in one EditStep unless it is already there.
 * NormalizeFlyoutTables runs both directions, so the loader and the writer must agree on every key
 * name and on numbering records without gaps.
 */
#include "designer/model/flyout_tables.h"

#include <QHash>

#include <algorithm>
#include <limits>
#include <string_view>

#include "designer/model/edit_step.h"
#include "designer/model/key_text.h"
#include "designer/model/theme_variables.h"
#include "platform/text/leading_integer.h"

namespace kestrine::flyout {
namespace {

// The first occurrence of every key, read as the document reads it (lower case unless the key
// keeps its case, a missing colour as white). A table has thousands of keys; looking each up by
// walking the list would make loading quadratic.
class FirstOccurrences {
 public:
  explicit FirstOccurrences(const document::ThemeVariables& variables) {
    m_values.reserve(static_cast<qsizetype>(variables.List().size()));
    for (const document::TThemeVariable& variable : variables.List()) {
      const QString key = document::AsciiLowerText(variable.key);
      // A key given twice keeps its first value; the later ones disappear when the loaded tables
      // are stored again.
      if (m_values.contains(key)) continue;
      m_values.insert(key, document::ThemeVariables::IsCaseKeptKey(variable.key)
                               ? variable.value
                               : document::AsciiLowerText(variable.value));
    }
  }
  QString Get(const QString& key) const {
    const auto found = m_values.constFind(document::AsciiLowerText(key));
    // A stored empty text is returned as it is; MissingValue serves only keys that are absent.
    return found == m_values.cend() ? document::MissingValue(key) : found.value();
  }
  int Number(const QString& key) const {
    const QString text = Get(key);
    // A number too large for int is clamped rather than wrapped, so the range checks made later
    // still catch it.
    return bf::text::ReadLeadingInteger(document::Utf16Units(text), bf::text::NumberOverflow::Clamp);
  }

 private:
  QHash<QString, QString> m_values;
};


constexpr char16_t kDownloadInfoKey[] = u"flyout_message_download_info";

QString TableKey(const char* name, int table) { return QStringLiteral("%1_%2").arg(QLatin1String(name)).arg(table); }
// The table number comes before the index: flyouttable_columnwidth_0_2 is the width of column 2 in
// table 0.
QString TableKey(const char* name, int table, int index) {
  return QStringLiteral("%1_%2_%3").arg(QLatin1String(name)).arg(table).arg(index);
}

// The keys of one numbered record family; x and y name the cell, the rest its values.
struct RecordFamily {
  const char* x;
  const char* y;
};
// Each family numbers its records from 0 on its own, so record 0 of the spans and record 0 of the
// fonts may name different cells.
constexpr RecordFamily kSpanFamily{"flyouttable_spanning_x", "flyouttable_spanning_y"};
constexpr RecordFamily kFontFamily{"flyouttable_spanning_font_x", "flyouttable_spanning_font_y"};
constexpr RecordFamily kBackgroundFamily{"flyouttable_spanning_background_x", "flyouttable_spanning_background_y"};
constexpr RecordFamily kContentFamily{"flyouttable_spanning_content_x", "flyouttable_spanning_content_y"};

// Runs read(cell, column, row, n) for records 0, 1, ... of a family until the first record whose
// x is empty: a gap ends the family. Records naming a cell outside the table are skipped.
template <typename Read>
void ReadRecords(const FirstOccurrences& variables, TTable& table, int tableIndex, const RecordFamily& family,
                 Read read) {
  for (int n = 0;; ++n) {
    const QString x = variables.Get(TableKey(family.x, tableIndex, n));
    // Tested as text, since 0 is a valid column and could not mark the end.
    if (x.isEmpty()) return;
    const int column = variables.Number(TableKey(family.x, tableIndex, n));
    const int row = variables.Number(TableKey(family.y, tableIndex, n));
    // A skipped record still uses up its number; the loop goes on with n + 1.
    if (!table.Contains(column, row)) continue;
    // When two records name the same cell, the later one overwrites the values of the earlier.
    read(table.Cell(column, row), column, row, n);
  }
}

// A span read from a file may reach past the table; it is cut back to the table's edge so every
// covered cell exists.
void KeepSpansInside(TTable& table) {
  for (int column = 0; column < table.ColumnCount(); ++column) {
    for (int row = 0; row < table.RowCount(); ++row) {
      TAdditionalParameters& cell = table.Cell(column, row);
      // A span counts the cells beyond the first one. In a table of 4 columns, a cell in column 2
      // can span at most 4 - 1 - 2 = 1 more, so 5 becomes 1 and -3 becomes 0.
      cell.ColSpan = std::clamp(cell.ColSpan, 0, table.ColumnCount() - 1 - column);
      cell.RowSpan = std::clamp(cell.RowSpan, 0, table.RowCount() - 1 - row);
    }
  }
}

// The order of the steps matters: AddTable fixes the size that the records are checked against,
// the row heights need the content types to find special rows, and the spans are cut once all of
// them are read.
void LoadTable(const FirstOccurrences& variables, FlyoutTableList& tables, int t) {
  const int columns = variables.Number(TableKey("flyouttable_columns", t));
  const int rows = variables.Number(TableKey("flyouttable_rows", t));
  // AddTable clamps both counts, so the rest of the function asks the table for its size and no
  // longer uses columns and rows.
  TTable& table = AddTable(tables, variables.Number(TableKey("flyouttable_type", t)), columns, rows,
                           variables.Number(TableKey("flyouttable_columnwidth", t, 0)),
                           variables.Number(TableKey("flyouttable_rowheight", t, 0)));
  table.FontName = variables.Get(TableKey("flyouttable_font", t));
  table.FontSize = variables.Number(TableKey("flyouttable_fontsize", t));
  table.FontColor = variables.Get(TableKey("flyouttable_fontcolor", t));
  table.TableColor = variables.Get(TableKey("flyouttable_tablecolor", t));
  table.BorderWidth = variables.Number(TableKey("flyouttable_tableborder", t));
  table.BorderColorDark = variables.Get(TableKey("tablebordercolordark", t));
  table.BorderColorLight = variables.Get(TableKey("tablebordercolorlight", t));

  ReadRecords(variables, table, t, kSpanFamily, [&](TAdditionalParameters& cell, int, int, int n) {
    cell.ColSpan = variables.Number(TableKey("flyouttable_spanning_columns", t, n));
    cell.RowSpan = variables.Number(TableKey("flyouttable_spanning_rows", t, n));
  });
  ReadRecords(variables, table, t, kFontFamily, [&](TAdditionalParameters& cell, int, int, int n) {
    cell.Font.Name = variables.Get(TableKey("flyouttable_spanning_font", t, n));
    cell.Font.Size = variables.Number(TableKey("flyouttable_spanning_fontsize", t, n));
    cell.Font.Color = variables.Get(TableKey("flyouttable_spanning_fontcolor", t, n));
    cell.Font.Align = variables.Get(TableKey("flyouttable_spanning_fontalign", t, n));
    cell.Font.VAlign = variables.Get(TableKey("flyouttable_spanning_fontvalign", t, n));
  });
  // Kept aside because a row is known to be special only after the content records are read; 0
  // stands for no height given.
  std::vector<int> specialHeights(table.RowHeights.size(), 0);
  ReadRecords(variables, table, t, kContentFamily, [&](TAdditionalParameters& cell, int column, int row, int n) {
    cell.Content.ContentType = variables.Number(TableKey("flyouttable_spanning_contenttype", t, n));
    cell.Content.Key = variables.Get(TableKey("flyouttable_spanning_contentkey", t, n));
    cell.Content.Value = variables.Get(TableKey("flyouttable_spanning_contentvalue", t, n));
    const int type = cell.Content.ContentType;
    // Only column 0 makes a row special, as in IsSpecialRow, and there the content value doubles
    // as the height of the row.
    if (column == 0 && (type == kPreviewArea || type == kAttachmentList))
      specialHeights[row] = variables.Number(TableKey("flyouttable_spanning_contentvalue", t, n));
  });
  ReadRecords(variables, table, t, kBackgroundFamily, [&](TAdditionalParameters& cell, int, int, int n) {
    cell.Background.Color = variables.Get(TableKey("flyouttable_spanning_backgroundcolor", t, n));
  });

  // AddTable gave every column the width of column 0; here each gets its own.
  for (int column = 0; column < table.ColumnCount(); ++column)
    table.ColumnWidths[column] = variables.Number(TableKey("flyouttable_columnwidth", t, column));
  for (int row = 0; row < table.RowCount(); ++row) {
    if (table.IsSpecialRow(row)) {
      // A content value of 150 gives a height of 150, while 0 gives kDefaultSpecialRowHeight.
      table.RowHeights[row] = specialHeights[row] != 0 ? specialHeights[row] : kDefaultSpecialRowHeight;
    } else {
      table.RowHeights[row] = variables.Number(TableKey("flyouttable_rowheight", t, row));
    }
  }
  KeepSpansInside(table);
}

// The order of the add calls is the stored order, which TablesAlreadyStored compares entry by
// entry. Moving one makes a document stored in the former order count as changed, so it is
// rebuilt.
void AppendTableVariables(const TTable& table, int t, std::vector<FlyoutVariable>& out) {
  const auto add = [&out](QString key, QString value) { out.push_back({std::move(key), std::move(value)}); };
  const auto number = [](int value) { return QString::number(value); };
  add(TableKey("flyouttable_columns", t), number(table.ColumnCount()));
  add(TableKey("flyouttable_rows", t), number(table.RowCount()));
  add(TableKey("flyouttable_type", t), number(table.TableType));
  add(TableKey("flyouttable_font", t), table.FontName);
  add(TableKey("flyouttable_fontcolor", t), table.FontColor);
  add(TableKey("flyouttable_fontsize", t), number(table.FontSize));
  add(TableKey("flyouttable_tableborder", t), number(table.BorderWidth));
  add(TableKey("tablebordercolordark", t), table.BorderColorDark);
  add(TableKey("tablebordercolorlight", t), table.BorderColorLight);
  add(TableKey("flyouttable_tablecolor", t), table.TableColor);

  // Each counter rises only when a record is written, which leaves no gaps; ReadRecords would stop
  // at the first one and lose the records after it.
  int spans = 0, fonts = 0, backgrounds = 0, contents = 0;
  for (int row = 0; row < table.RowCount(); ++row) {
    // The height of a special row is read back from the content value of its first cell, so a
    // change made only to RowHeights is not saved for such a row.
    add(TableKey("flyouttable_rowheight", t, row), number(table.IsSpecialRow(row) ? 0 : table.RowHeights[row]));
    for (int column = 0; column < table.ColumnCount(); ++column) {
      // Widths are written once, while row 0 is walked, and so stand among the cell records of
      // that row.
      if (row == 0) add(TableKey("flyouttable_columnwidth", t, column), number(table.ColumnWidths[column]));
      const TAdditionalParameters& cell = table.Cell(column, row);
      if (cell.IsMergeOrigin()) {
        const int n = spans++;
        add(TableKey("flyouttable_spanning_x", t, n), number(column));
        add(TableKey("flyouttable_spanning_y", t, n), number(row));
        add(TableKey("flyouttable_spanning_columns", t, n), number(cell.ColSpan));
        add(TableKey("flyouttable_spanning_rows", t, n), number(cell.RowSpan));
      }
      // The name alone decides whether a cell has its own font; without one, its size, colour and
      // alignment are not written.
      if (!cell.Font.Name.isEmpty()) {
        const int n = fonts++;
        add(TableKey("flyouttable_spanning_font_x", t, n), number(column));
        add(TableKey("flyouttable_spanning_font_y", t, n), number(row));
        add(TableKey("flyouttable_spanning_font", t, n), cell.Font.Name);
        add(TableKey("flyouttable_spanning_fontsize", t, n), number(cell.Font.Size));
        add(TableKey("flyouttable_spanning_fontcolor", t, n), cell.Font.Color);
        add(TableKey("flyouttable_spanning_fontalign", t, n), cell.Font.Align);
        add(TableKey("flyouttable_spanning_fontvalign", t, n), cell.Font.VAlign);
      }
      if (!cell.Background.Color.isEmpty()) {
        const int n = backgrounds++;
        add(TableKey("flyouttable_spanning_background_x", t, n), number(column));
        add(TableKey("flyouttable_spanning_background_y", t, n), number(row));
        add(TableKey("flyouttable_spanning_backgroundcolor", t, n), cell.Background.Color);
      }
      const TContentInfo& content = cell.Content;
      // An attachment list is written even with an empty key and value, because its type alone
      // makes a row special. A cell of another type with both empty leaves no record.
      if (!content.Key.isEmpty() || !content.Value.isEmpty() || content.ContentType == kAttachmentList) {
        const int n = contents++;
        add(TableKey("flyouttable_spanning_content_x", t, n), number(column));
        add(TableKey("flyouttable_spanning_content_y", t, n), number(row));
        add(TableKey("flyouttable_spanning_contenttype", t, n), number(content.ContentType));
        add(TableKey("flyouttable_spanning_contentkey", t, n), content.Key);
        add(TableKey("flyouttable_spanning_contentvalue", t, n), content.Value);
      }
    }
  }
}

}  // namespace

bool TTable::IsSpecialRow(int row) const {
  // Cells is indexed by column and then by row, so both the column 0 vector and the row must exist
  // before the access below.
  if (Cells.empty() || row < 0 || row >= RowCount()) return false;
  const int type = Cells[0][row].Content.ContentType;
  return type == kPreviewArea || type == kAttachmentList;
}

int TTable::TotalWidth() const {
  long long total = 0;  // widths come from theme files and may be absurd
  for (int width : ColumnWidths) total += width;
  // Two widths of 2000000000 add up to 4000000000 and return as 2147483647; a negative sum returns
  // as 0.
  return static_cast<int>(std::clamp<long long>(total, 0, std::numeric_limits<int>::max()));
}

// The reference returned points into the list, so use it only until the next table is added.
TTable& AddTable(FlyoutTableList& tables, int tableType, int columns, int rows, int columnWidth, int rowHeight) {
  TTable table;
  table.TableType = tableType;
  // A count of 0 or less becomes 1, so column 0 and row 0 exist in every table made here. The
  // upper limits bound the memory that a count from a theme file can claim.
  columns = std::clamp(columns, 1, kMaxColumns);
  rows = std::clamp(rows, 1, kMaxRows);
  table.ColumnWidths.assign(columns, columnWidth);
  table.RowHeights.assign(rows, rowHeight);
  // These defaults serve a newly made table; LoadTable replaces all of them with what the document
  // gives.
  table.FontName = QStringLiteral("Segoe UI");
  table.FontSize = 12;
  table.FontColor = QStringLiteral("000000");
  table.BorderWidth = 1;
  table.TableColor = QStringLiteral("FFFFFF");
  table.BorderColorDark = QStringLiteral("000000");
  table.BorderColorLight = QStringLiteral("000000");
  // One vector of rows per column, with the same sizes as ColumnWidths and RowHeights.
  table.Cells.assign(columns, std::vector<TAdditionalParameters>(rows));
  tables.push_back(std::move(table));
  return tables.back();
}

FlyoutTables LoadFlyoutTables(const document::ThemeVariables& document) {
  const FirstOccurrences variables(document);
  FlyoutTables flyout;
  flyout.downloadInfo = variables.Get(QString::fromUtf16(kDownloadInfoKey));
  for (int t = 0; t < kMaxTables; ++t) {
    // A gap ends the list: with tables 0 and 2 in the document only table 0 is loaded, and storing
    // that result removes the keys of table 2.
    if (variables.Get(TableKey("flyouttable_columns", t)).isEmpty()) break;
    LoadTable(variables, flyout.tables, t);
  }
  return flyout;
}

std::vector<FlyoutVariable> FlyoutTableVariables(const FlyoutTables& flyout) {
  std::vector<FlyoutVariable> out;
  // Written even when the text is empty or there are no tables, so the result has at least one
  // entry.
  out.push_back({QString::fromUtf16(kDownloadInfoKey), flyout.downloadInfo});
  for (std::size_t t = 0; t < flyout.tables.size(); ++t) AppendTableVariables(flyout.tables[t], static_cast<int>(t), out);
  return out;
}

bool IsFlyoutTableKey(const QString& key) {
  const QString lower = document::AsciiLowerText(key);
  // Matched anywhere in the key, not just at its start. The border colour keys lack the
  // flyouttable_ part and need tests of their own; a key missed here would stay beside its new
  // copy after a store.
  return lower.contains(u"flyouttable_") || lower.contains(u"tablebordercolordark_") ||
         lower.contains(u"tablebordercolorlight_") || lower.contains(kDownloadInfoKey);
}

namespace {

// Whether the list already is its other variables followed by exactly these table variables,
// as a store would leave it; answered without a copy of a list that may be very long.
bool TablesAlreadyStored(const std::vector<document::TThemeVariable>& list, const std::vector<FlyoutVariable>& tables) {
  // Also keeps the unsigned subtraction below from wrapping around.
  if (list.size() < tables.size()) return false;
  // With 10 variables and 4 table entries this is 6: entries 0 to 5 must not be table keys, and 6
  // to 9 must equal the tables in order.
  const std::size_t first = list.size() - tables.size();
  for (std::size_t i = 0; i < first; ++i)
    if (IsFlyoutTableKey(list[i].key)) return false;
  for (std::size_t i = 0; i < tables.size(); ++i)
    if (list[first + i].key != tables[i].key || list[first + i].value != tables[i].value) return false;
  return true;
}

}  // namespace

void StoreFlyoutTables(document::ThemeVariables& document, const FlyoutTables& flyout) {
  std::vector<FlyoutVariable> tables = FlyoutTableVariables(flyout);
  // Returns before the EditStep is built, which would copy the whole list.
  if (TablesAlreadyStored(document.List(), tables)) return;
  // Filled completely before Clear empties the list it is copied from. The other variables keep
  // their order and the table variables follow them.
  std::vector<document::TThemeVariable> next;
  next.reserve(document.List().size());
  for (const document::TThemeVariable& variable : document.List())
    if (!IsFlyoutTableKey(variable.key)) next.push_back(variable);
  for (FlyoutVariable& variable : tables) next.push_back({std::move(variable.key), std::move(variable.value)});
  // One rebuild instead of a delete per key: a big table has thousands of keys, and deleting
  // them one pattern at a time costs a scan of the whole list each. The rebuild is one step, so
  // it is undone as a whole and the history copies the list once, not once per key.
  document::EditStep step(document, QStringLiteral("Flyout tables"));
  document.Clear();
  for (const document::TThemeVariable& variable : next) document.AppendVariable(variable.key, variable.value);
  // Runs once, after the last append, so that it works on the complete list.
  document.RenumberItemIds();
}

namespace {

// Whether the list holds exactly these table variables, wherever they stand. A normalization is
// always followed by the sort, which puts each of them in its place; only other content needs a
// store, which rebuilds (and for the history copies) the whole list.
bool TablesHeldAnywhere(const std::vector<document::TThemeVariable>& list, const std::vector<FlyoutVariable>& tables) {
  std::vector<FlyoutVariable> held;
  for (const document::TThemeVariable& variable : list)
    if (IsFlyoutTableKey(variable.key)) held.push_back({variable.key, variable.value});
  // Duplicate table keys, and keys the loader passed over, make the held list longer, so such a
  // document is stored again.
  if (held.size() != tables.size()) return false;
  std::vector<FlyoutVariable> wanted = tables;
  // Sorting both lists alike takes their positions out of the comparison; the value settles the
  // order of equal keys, so duplicates line up too.
  const auto byKeyThenValue = [](const FlyoutVariable& a, const FlyoutVariable& b) {
    return std::tie(a.key, a.value) < std::tie(b.key, b.value);
  };
  std::sort(held.begin(), held.end(), byKeyThenValue);
  std::sort(wanted.begin(), wanted.end(), byKeyThenValue);
  return held == wanted;
}

}  // namespace

// Loading and generating again gives the normal form: records for cells outside the table vanish,
// the rest are renumbered from 0, and spans end at the table's edge.
void NormalizeFlyoutTables(document::ThemeVariables& document) {
  const FlyoutTables flyout = LoadFlyoutTables(document);
  if (TablesHeldAnywhere(document.List(), FlyoutTableVariables(flyout))) return;
  StoreFlyoutTables(document, flyout);
}

}  // namespace kestrine::flyout
