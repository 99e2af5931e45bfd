/*
 * Checks that flyout tables survive the trip into a theme's flat list of keys and values and back.
 * FlyoutTableVariables turns tables into an ordered list, StoreFlyoutTables puts those keys into a
 * ThemeVariables document in place of the old ones, and LoadFlyoutTables rebuilds the tables from
 * it. The first number in a key is the table, counted from 0; a second one is a row, a column or a
 * running record. Tests either store tables they built or load raw keys with gaps, missing values
 * and wild sizes.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

#include "designer/model/flyout_tables.h"
#include "designer/model/theme_variables.h"

namespace kestrine::flyout {
namespace {

using document::ThemeVariables;
using Pairs = std::vector<FlyoutVariable>;

void Fill(ThemeVariables& document, std::initializer_list<std::pair<const char*, const char*>> pairs) {
  for (const auto& [key, value] : pairs) document.AppendVariable(QString::fromUtf8(key), QString::fromUtf8(value));
}

void Append(ThemeVariables& document, const Pairs& pairs) {
  for (const FlyoutVariable& pair : pairs) document.AppendVariable(pair.key, pair.value);
}

// The table of the worked example: two columns of 188 pixels, one row of 30, "%su%" in the
// first cell, everything else at the new-table defaults.
FlyoutTables WorkedExample() {
  FlyoutTables flyout;
  TTable& table = AddTable(flyout.tables, kGenericTable, 2, 1, 188, 30);
  table.Cell(0, 0).Content.Value = QStringLiteral("%su%");
  return flyout;
}

// The order is part of the expectation: the download message, ten keys for the table as a whole,
// the row heights, then the columns. The content of cell (0, 0) stands between the widths of
// columns 0 and 1. In flyouttable_columnwidth_0_1 the 1 is the column; in the spanning keys the
// last number counts records, and the cell is named by the x and y values.
const Pairs kWorkedExampleVariables = {
    {"flyout_message_download_info", ""},
    {"flyouttable_columns_0", "2"},
    {"flyouttable_rows_0", "1"},
    {"flyouttable_type_0", "0"},
    {"flyouttable_font_0", "Segoe UI"},
    {"flyouttable_fontcolor_0", "000000"},
    {"flyouttable_fontsize_0", "12"},
    {"flyouttable_tableborder_0", "1"},
    {"tablebordercolordark_0", "000000"},
    {"tablebordercolorlight_0", "000000"},
    {"flyouttable_tablecolor_0", "FFFFFF"},
    {"flyouttable_rowheight_0_0", "30"},
    {"flyouttable_columnwidth_0_0", "188"},
    {"flyouttable_spanning_content_x_0_0", "0"},
    {"flyouttable_spanning_content_y_0_0", "0"},
    {"flyouttable_spanning_contenttype_0_0", "0"},
    {"flyouttable_spanning_contentkey_0_0", ""},
    {"flyouttable_spanning_contentvalue_0_0", "%su%"},
    {"flyouttable_columnwidth_0_1", "188"},
};

TEST(FlyoutTableVariables, WorkedExampleIsWrittenInOrder) {
  EXPECT_EQ(FlyoutTableVariables(WorkedExample()), kWorkedExampleVariables);
}

TEST(LoadFlyoutTables, WorkedExampleReadsBackWithLowerCaseNames) {
  ThemeVariables document;
  Append(document, kWorkedExampleVariables);
  FlyoutTables loaded = LoadFlyoutTables(document);
  FlyoutTables expected = WorkedExample();
  // Values other than cell texts come back in lower case; every use compares them that way.
  expected.tables[0].FontName = QStringLiteral("segoe ui");
  expected.tables[0].TableColor = QStringLiteral("ffffff");
  EXPECT_EQ(loaded.tables, expected.tables);
}

// Builds tables of 1, 2 and 3 columns, then moves the keys of the last one from index 2 to 3. The
// document then holds tables 0, 1 and 3, and loading ends at the missing 2.
TEST(LoadFlyoutTables, StopsAtTheFirstMissingTable) {
  const FlyoutTables three = [] {
    FlyoutTables flyout;
    for (int t = 0; t < 3; ++t) AddTable(flyout.tables, kGenericTable, t + 1, 1, 50, 20);
    return flyout;
  }();
  ThemeVariables document;
  for (const FlyoutVariable& pair : FlyoutTableVariables(three)) {
    // Table 2 of the file is dropped, table 3 (written as index 2 here) is renamed to 3.
    QString key = pair.key;
    // Both forms are needed: flyouttable_columns_2 ends in the table number,
    // flyouttable_rowheight_2_0 has it in the middle. Tables 0 and 1 have at most two columns and
    // one row, so none of their keys carries a 2 and they pass unchanged.
    if (key.endsWith(QStringLiteral("_2")) || key.contains(QStringLiteral("_2_"))) key.replace(QStringLiteral("_2"), QStringLiteral("_3"));
    document.AppendVariable(key, pair.value);
  }
  const FlyoutTables loaded = LoadFlyoutTables(document);
  ASSERT_EQ(loaded.tables.size(), 2u);
  EXPECT_EQ(loaded.tables[1].ColumnCount(), 2);

  // Storing two tables also has to remove the keys of table 3, which loading did not reach.
  // Otherwise a table added later as number 2 would close the gap and bring the old one back.
  StoreFlyoutTables(document, loaded);
  EXPECT_EQ(document.CountVariable(QStringLiteral("flyouttable_columns_3")), 0);
  EXPECT_EQ(document.CountVariable(QStringLiteral("tablebordercolordark_3")), 0);
  EXPECT_EQ(document.GetVariable(QStringLiteral("flyouttable_columns_1")), QStringLiteral("2"));
}

// A table exists by its columns key. Rows and a content record for table 0 do not make one, and
// table 1 is not reached because the search ends at 0.
TEST(LoadFlyoutTables, NoTableWithoutColumnsOfTableZero) {
  ThemeVariables document;
  Fill(document, {{"flyouttable_rows_0", "2"},
                                        {"flyouttable_columns_1", "2"},
                                        {"flyouttable_rows_1", "1"},
                                        {"flyouttable_spanning_content_x_0_0", "0"}});
  EXPECT_TRUE(LoadFlyoutTables(document).tables.empty());
}

TEST(LoadFlyoutTables, AGapEndsARecordFamily) {
  ThemeVariables document;
  Fill(document, {{"flyouttable_columns_0", "4"}, {"flyouttable_rows_0", "1"}});
  // Record n colours cell (n, 0). Record 2 is left out, so reading ends after 0 and 1, and cell
  // (3, 0) keeps an empty colour although record 3 is in the document and the column exists.
  for (int n : {0, 1, 3}) {
    const QString suffix = QStringLiteral("_0_%1").arg(n);
    document.AppendVariable("flyouttable_spanning_background_x" + suffix, QString::number(n));
    document.AppendVariable("flyouttable_spanning_background_y" + suffix, "0");
    document.AppendVariable("flyouttable_spanning_backgroundcolor" + suffix, "FF0000");
  }
  const TTable table = LoadFlyoutTables(document).tables.at(0);
  EXPECT_EQ(table.Cell(0, 0).Background.Color, "ff0000");
  EXPECT_EQ(table.Cell(1, 0).Background.Color, "ff0000");
  EXPECT_EQ(table.Cell(3, 0).Background.Color, "");
}

// A row holding a preview area or an attachment list is written with height 0 and gets its height
// on loading from the content value. The 77 set below is therefore lost: with a value of 250 the
// row loads as 250, with 0 or an empty value as kDefaultSpecialRowHeight.
TEST(FlyoutTables, SpecialRowsStoreZeroAndLoadTheirValue) {
  struct Case {
    const char* name;
    int type;
    const char* value;
    int loadedHeight;
  };
  const Case cases[] = {
      {"preview area 250", kPreviewArea, "250", 250},
      {"attachment list 40", kAttachmentList, "40", 40},
      {"attachment list 0", kAttachmentList, "0", kDefaultSpecialRowHeight},
      {"attachment list empty", kAttachmentList, "", kDefaultSpecialRowHeight},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FlyoutTables flyout;
    TTable& table = AddTable(flyout.tables, kMailTable, 3, 3, 100, 20);
    TAdditionalParameters& cell = table.Cell(0, 2);
    cell.Content = {c.type, QStringLiteral("300"), QString::fromUtf8(c.value)};
    cell.ColSpan = 2;
    table.RowHeights[2] = 77;
    ThemeVariables document;
    StoreFlyoutTables(document, flyout);
    EXPECT_EQ(document.GetVariable(QStringLiteral("flyouttable_rowheight_0_2")), "0");
    EXPECT_EQ(document.GetVariable(QStringLiteral("flyouttable_rowheight_0_1")), "20");
    const TTable loaded = LoadFlyoutTables(document).tables.at(0);
    EXPECT_EQ(loaded.RowHeights, (std::vector<int>{20, 20, c.loadedHeight}));
    EXPECT_EQ(loaded.Cell(0, 2).ColSpan, 2);
    EXPECT_EQ(loaded.Cell(0, 2).Content.ContentType, c.type);
  }
}

// A missing colour reads as white even for the border, which a new table has in black. This
// default comes back in capitals, unlike a stored FFFFFF.
TEST(LoadFlyoutTables, MissingColourKeysReadWhite) {
  ThemeVariables document;
  Fill(document, {{"flyouttable_columns_0", "1"}, {"flyouttable_rows_0", "1"}});
  const TTable table = LoadFlyoutTables(document).tables.at(0);
  EXPECT_EQ(table.BorderColorDark, "FFFFFF");
  EXPECT_EQ(table.FontColor, "FFFFFF");
  EXPECT_EQ(table.FontName, "");
}

TEST(FlyoutTables, CellTextKeepsItsCaseAcrossSaveAndOpen) {
  FlyoutTables flyout;
  flyout.downloadInfo = QStringLiteral("Loading %dst% (%dsp%)");
  TTable& table = AddTable(flyout.tables, kMailTable, 2, 1, 100, 30);
  // Cell (1, 0) holds the only content, so its column has to come back from the record's x value
  // and not from the record number.
  TAdditionalParameters& cell = table.Cell(1, 0);
  cell.Content = {kButtons, QStringLiteral("%dm%%mR%"), QStringLiteral("Go %txt:Delete Now%%img:Icons/Mark.PNG%")};
  cell.Font = {QStringLiteral("DejaVu Sans"), 14, QStringLiteral("FF8000"), QStringLiteral("Center"),
               QStringLiteral("middle")};
  ThemeVariables document;
  Fill(document, {{"name", "Mine"}});
  StoreFlyoutTables(document, flyout);
  const FlyoutTables loaded = LoadFlyoutTables(document);
  const TAdditionalParameters& back = loaded.tables.at(0).Cell(1, 0);
  EXPECT_EQ(back.Content, cell.Content);
  EXPECT_EQ(loaded.downloadInfo, flyout.downloadInfo);
  EXPECT_EQ(back.Font.Name, "dejavu sans");
  EXPECT_EQ(back.Font.Color, "ff8000");
  EXPECT_EQ(back.Font.Align, "center");
  EXPECT_EQ(back.Font.Size, 14);
}

TEST(StoreFlyoutTables, PlainTableStoresOnlyItsSizes) {
  FlyoutTables flyout;
  AddTable(flyout.tables, kGenericTable, 3, 2, 60, 25);
  const Pairs pairs = FlyoutTableVariables(flyout);
  // 16 pairs: the download message, ten keys for the table, two row heights and three column
  // widths. Cells at their defaults add nothing.
  ASSERT_EQ(pairs.size(), 1u + 10u + 2u + 3u);
  int rowHeights = 0, columnWidths = 0;
  for (const FlyoutVariable& pair : pairs) {
    rowHeights += pair.key.startsWith(QStringLiteral("flyouttable_rowheight_"));
    columnWidths += pair.key.startsWith(QStringLiteral("flyouttable_columnwidth_"));
    EXPECT_FALSE(pair.key.contains(QStringLiteral("spanning"))) << pair.key.toStdString();
  }
  EXPECT_EQ(rowHeights, 2);
  EXPECT_EQ(columnWidths, 3);
}

// tablebordercolorlight_1 belongs to a table that has no columns key and so is not loaded, yet it
// has to go with the rest. flyout_width begins much like the table keys but is none of them and
// must stay.
TEST(StoreFlyoutTables, RewritesOnlyTableKeysAndKeepsTheRestInOrder) {
  ThemeVariables document;
  Fill(document, {{"name", "Mine"},
                                        {"flyouttable_columns_0", "1"},
                                        {"flyouttable_rows_0", "1"},
                                        {"tablebordercolordark_0", "00ff00"},
                                        {"flyout_width", "400"},
                                        {"tablebordercolorlight_1", "00ff00"},
                                        {"flyout_message_download_info", "old"}});
  FlyoutTables flyout = LoadFlyoutTables(document);
  flyout.tables.clear();  // the author deleted the table
  flyout.downloadInfo = QStringLiteral("New %dst%");
  StoreFlyoutTables(document, flyout);
  const std::vector<document::TThemeVariable> expected = {
      {"name", "Mine"}, {"flyout_width", "400"}, {"flyout_message_download_info", "New %dst%"}};
  EXPECT_EQ(document.List(), expected);
  EXPECT_EQ(document.RowPairs(), expected);
}

// The second store must replace the border colour of the first. A count of 1 shows that no second
// pair was left behind, which would make it unclear which of the two loads.
TEST(StoreFlyoutTables, ChangedBorderColourSurvivesSaveAndOpen) {
  ThemeVariables document;
  FlyoutTables flyout = WorkedExample();
  StoreFlyoutTables(document, flyout);
  flyout = LoadFlyoutTables(document);
  flyout.tables[0].BorderColorDark = QStringLiteral("12AB34");
  StoreFlyoutTables(document, flyout);
  EXPECT_EQ(LoadFlyoutTables(document).tables.at(0).BorderColorDark, "12ab34");
  EXPECT_EQ(document.CountVariable(QStringLiteral("tablebordercolordark_0")), 1);
}

// A theme file is outside input: counts, spans and cells that do not fit the table must not
// reach past it or allocate without bound.
TEST(LoadFlyoutTables, HostileSizesStayInsideTheTable) {
  ThemeVariables document;
  Fill(document, {{"flyouttable_columns_0", "2000000000"},
                                        {"flyouttable_rows_0", "-4"},
                                        {"flyouttable_spanning_x_0_0", "250"},
                                        {"flyouttable_spanning_y_0_0", "0"},
                                        {"flyouttable_spanning_columns_0_0", "99"},
                                        {"flyouttable_spanning_rows_0_0", "3"},
                                        {"flyouttable_spanning_x_0_1", "900"},
                                        {"flyouttable_spanning_y_0_1", "0"},
                                        {"flyouttable_spanning_columns_0_1", "1"},
                                        {"flyouttable_spanning_content_x_0_0", "1"},
                                        {"flyouttable_spanning_content_y_0_0", "-1"},
                                        {"flyouttable_spanning_contentvalue_0_0", "lost"},
                                        {"flyouttable_spanning_content_x_0_1", "0"},
                                        {"flyouttable_spanning_content_y_0_1", "0"},
                                        {"flyouttable_spanning_contentvalue_0_1", "kept"}});
  const TTable table = LoadFlyoutTables(document).tables.at(0);
  // Two billion columns are cut to kMaxColumns, and -4 rows are raised to 1.
  EXPECT_EQ(table.ColumnCount(), kMaxColumns);
  EXPECT_EQ(table.RowCount(), 1);
  // Spans count the cells beyond the first, so from column 250 at most kMaxColumns - 1 - 250 more
  // fit, and in a table of one row the row span of 3 shrinks to 0.
  EXPECT_EQ(table.Cell(250, 0).ColSpan, kMaxColumns - 1 - 250);
  EXPECT_EQ(table.Cell(250, 0).RowSpan, 0);
  // Record 0 points at row -1 and is skipped, but unlike a missing record it does not end the
  // family: record 1 is still read.
  EXPECT_EQ(table.Cell(0, 0).Content.Value, "kept");
}

// The list is captured after the first pass, so the test shows that normalizing a second time
// changes nothing.
TEST(NormalizeFlyoutTables, LeavesAStoredThemeAsItIs) {
  ThemeVariables document;
  Fill(document, {{"name", "Mine"}});
  StoreFlyoutTables(document, WorkedExample());
  NormalizeFlyoutTables(document);
  const auto once = document.List();
  NormalizeFlyoutTables(document);
  EXPECT_EQ(document.List(), once);
}

}  // namespace
}  // namespace kestrine::flyout
