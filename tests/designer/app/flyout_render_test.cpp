// The flyout renderer offscreen: where tables land, and pixels of borders, fills and merges.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <map>

#include "designer/app/flyout_headless.h"
#include "designer/editing/table_edits.h"
#include "designer/render/flyout_renderer.h"

namespace kestrine::flyout {
namespace {

// Builds small table lists in memory, draws them with FlyoutRenderer and checks the cell areas it
// reports and single pixels of its surface. Add takes the width of one column and the height of
// one row, so a table's size is those times its counts. Draw sets the sample context before it
// draws and returns the picture; the caller keeps the renderer and can ask it for CellAreas
// afterwards. Expected positions are worked out from kFlyoutTop, where the first table starts.
TTable& Add(FlyoutTableList& tables, int type, int columns, int rows, int width, int height) {
  return AddTable(tables, type, columns, rows, width, height);
}

QImage Draw(FlyoutRenderer& renderer, const FlyoutTableList& tables, int mails = 1, QString color = "FFFFFF") {
  renderer.SetSampleContext(RepeatableSamples());
  FlyoutScene scene;
  // The scene holds only a pointer to the caller's list, which has to stay alive until DrawFlyout
  // returns.
  scene.tables = &tables;
  scene.mails = mails;
  scene.flyoutColor = color;
  renderer.DrawFlyout(scene);
  return renderer.Surface();
}

TEST(DrawFlyout, MailTableRepeatsBelowTheGenericTable) {
  FlyoutTableList tables;
  Add(tables, kGenericTable, 2, 2, 100, 20);  // 40 high
  Add(tables, kMailTable, 3, 3, 80, 20);      // 60 high
  FlyoutRenderer renderer;
  Draw(renderer, tables, 3);
  std::map<std::pair<int, int>, std::vector<std::pair<int, int>>> mailCells;  // cell -> (top, bottom)
  for (const TCellArea& area : renderer.CellAreas()) {
    if (area.TableIndex == 1) mailCells[{area.Column, area.Row}].push_back({area.Top, area.Bottom});
  }
  ASSERT_EQ(mailCells.size(), 9u);
  for (const auto& [cell, spans] : mailCells) EXPECT_EQ(spans.size(), 3u);
  // The first mail's table starts at 48, and each further one 68 lower, its height of 60 plus a
  // gap of 8: 48, 116, 184. Row 2 lies 40 below each of these: 88, 156, 224.
  EXPECT_EQ((mailCells[{0, 0}]), (std::vector<std::pair<int, int>>{{48, 68}, {116, 136}, {184, 204}}));
  EXPECT_EQ((mailCells[{2, 2}]), (std::vector<std::pair<int, int>>{{88, 108}, {156, 176}, {224, 244}}));
  // The layout alone, given the table heights, must put the last drawing where the renderer did.
  EXPECT_EQ(PlaceTables(tables, {40, 60}, 3).back().top, 184);
}

TEST(DrawFlyout, BordersFillsAndMergedCells) {
  FlyoutTableList tables;
  TTable& table = Add(tables, kGenericTable, 3, 2, 100, 40);
  table.BorderWidth = 2;
  table.BorderColorLight = "0000ff";
  // Each edge probe below expects the light colour, so the dark one showing up there fails the
  // test.
  table.BorderColorDark = "ff00ff";
  table.TableColor = "ffff00";
  table.Cell(1, 0).Background.Color = "00ff00";
  ASSERT_EQ(MergeCells(table, 0, 1, 1, 1), EditResult::Changed);
  FlyoutRenderer renderer;
  const QImage image = Draw(renderer, tables);
  // Half of a 40 pixel row: y 20 is the middle of row 0 and y 60 that of row 1, clear of the
  // horizontal borders.
  const int row0 = kFlyoutTop + 20, row1 = kFlyoutTop + 60;
  struct Probe {
    const char* what;
    int x, y;
    QRgb colour;
  };
  // Columns are 100 wide, so x 100 is the edge between columns 0 and 1: a border in row 0, but
  // plain table colour in row 1, where the merge removes it. x 199 is the last pixel of column 1.
  const Probe probes[] = {
      {"left border", 0, row0, qRgb(0, 0, 255)},
      {"border inside the left edge", 1, row0, qRgb(0, 0, 255)},
      {"top border", 50, kFlyoutTop, qRgb(0, 0, 255)},
      {"table colour", 50, row0, qRgb(255, 255, 0)},
      {"cell background", 150, row0, qRgb(0, 255, 0)},
      {"column edge between plain cells", 100, row0, qRgb(0, 0, 255)},
      {"column edge inside the merged cell", 100, row1, qRgb(255, 255, 0)},
      {"column 1's right edge, end of the merged cell", 199, row1, qRgb(0, 0, 255)},
      {"below the table: flyout colour", 50, kFlyoutTop + 81, qRgb(255, 255, 255)},
  };
  for (const Probe& probe : probes) {
    SCOPED_TRACE(probe.what);
    EXPECT_EQ(image.pixel(probe.x, probe.y) & 0xffffff, probe.colour & 0xffffff);
  }
  // The merged cell is one area and the cell it covers has none.
  int merged = 0;
  for (const TCellArea& area : renderer.CellAreas()) {
    EXPECT_FALSE(area.Column == 1 && area.Row == 1);
    if (area.Column == 0 && area.Row == 1) {
      ++merged;
      EXPECT_EQ(area.Right - area.Left, 200);
    }
  }
  EXPECT_EQ(merged, 1);
}

TEST(DrawFlyout, NoBorderWidthDrawsDottedGrey) {
  FlyoutTableList tables;
  TTable& table = Add(tables, kGenericTable, 1, 1, 200, 40);
  table.BorderWidth = 0;
  FlyoutRenderer renderer;
  const QImage image = Draw(renderer, tables);
  int grey = 0, white = 0;
  for (int x = 0; x < 200; ++x) {
    const QRgb pixel = image.pixel(x, kFlyoutTop) & 0xffffff;
    grey += pixel == (qRgb(136, 136, 136) & 0xffffff);
    white += pixel == 0xffffff;
  }
  // Both counts need more than 40 of the 200 pixels, so neither a solid line nor a missing one
  // passes; the exact dot pattern is left open.
  EXPECT_GT(grey, 40);
  EXPECT_GT(white, 40);
}

TEST(DrawFlyout, PictureBackgroundsAreTiledAndButtonRowsGrow) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  QImage tile(10, 20, QImage::Format_RGB32);
  tile.fill(qRgb(200, 0, 0));
  // The one black pixel marks where each tile begins, which a plain red tile could not show.
  tile.setPixel(0, 0, qRgb(0, 0, 0));
  ASSERT_TRUE(tile.save(folder.path() + "/Tile.png"));

  FlyoutTableList tables;
  TTable& table = Add(tables, kGenericTable, 2, 2, 100, 5);
  table.TableColor = "tile.png";  // read back lower case; the file is found regardless
  table.Cell(0, 0).Content = {kButtons, "%dm%", "%txt:Delete%"};
  table.Cell(1, 1).Content = {kButtons, "%mr%", "%img:tile.png%%img:missing.png%"};
  FlyoutRenderer renderer;
  renderer.SetThemeFolder(folder.path());
  // Both rows outgrow their given height of 5: the text button needs 9 + 4 = 13, the picture
  // button the tile's 20 + 6 = 26. The missing picture adds nothing.
  EXPECT_EQ(renderer.GrownRowHeights(table), (std::vector<int>{DrawnPointSize(12) + 4, 20 + 6}));

  // Destroys the table that the reference above names, so only tiled may be used from here on.
  tables.clear();
  TTable& tiled = Add(tables, kGenericTable, 1, 1, 100, 60);
  tiled.TableColor = "tile.png";
  const QImage image = Draw(renderer, tables, 1, "tile.png");
  // Inside the cell the tiles start 2 pixels in from its corner; the flyout's own tiles start at 0.
  EXPECT_EQ(image.pixel(2, kFlyoutTop + 2) & 0xffffff, 0u);
  // One tile width of 10 further right, the next tile begins.
  EXPECT_EQ(image.pixel(12, kFlyoutTop + 2) & 0xffffff, 0u);
  EXPECT_EQ(image.pixel(5, kFlyoutTop + 5) & 0xffffff, qRgb(200, 0, 0) & 0xffffff);
  // Far outside the 100 × 60 table, on the flyout's own tiles: 505 is 5 past a tile start both
  // ways, hence red, while 500 and 480 are multiples of 10 and 20, hence a black corner.
  EXPECT_EQ(image.pixel(505, 505) & 0xffffff, qRgb(200, 0, 0) & 0xffffff);
  EXPECT_EQ(image.pixel(500, 480) & 0xffffff, 0u);
}

TEST(DrawFlyout, PreviewAreaIsHatchedAtItsOwnSize) {
  FlyoutTableList tables;
  TTable& table = Add(tables, kMailTable, 2, 2, 150, 30);
  table.BorderWidth = 0;
  SetCellContent(table, 0, 1, {kPreviewArea, "200", "100"});
  FlyoutRenderer renderer;
  const QImage image = Draw(renderer, tables);
  // Right and bottom are exclusive. Only the exact grey 68 counts, so the lighter grey of 136 in a
  // dotted border does not.
  const auto darkGreyIn = [&](int left, int top, int right, int bottom) {
    int count = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x) count += (image.pixel(x, y) & 0xffffff) == (qRgb(68, 68, 68) & 0xffffff);
    return count;
  };
  const int areaTop = kFlyoutTop + 30;
  EXPECT_GT(darkGreyIn(50, areaTop + 40, 190, areaTop + 95), 100);
  EXPECT_EQ(darkGreyIn(205, areaTop + 40, 295, areaTop + 95), 0);  // beyond its 200 pixels
  // Row 0 keeps its 30 and the preview row takes the area's 100.
  EXPECT_EQ(renderer.TableHeight(table), 130);
}

TEST(DrawnPointSize, ScalesAndRounds) {
  // The pairs fit three quarters of the entered size, rounded down: 10 gives 7.5 and is drawn at
  // 7, 14 gives 10.5 and is drawn at 10.
  for (auto [entered, drawn] : {std::pair{12, 9}, {10, 7}, {14, 10}, {8, 6}, {0, 0}}) {
    EXPECT_EQ(DrawnPointSize(entered), drawn) << entered;
  }
}

}  // namespace
}  // namespace kestrine::flyout

namespace kestrine::flyout {
namespace {

// Sizes come from theme files: absurd ones must draw (what fits) without running out of memory
// or overflowing the layout.
TEST(DrawFlyout, AbsurdSizesStillDraw) {
  FlyoutTableList tables;
  // Three columns of this width come to 6,000,000,000, well past what a 32-bit int holds.
  TTable& table = AddTable(tables, kMailTable, 3, 3, 2000000000, 2000000000);
  table.FontSize = 2000000000;
  table.Cell(0, 0).Content.Value = QStringLiteral("%su%");
  table.Cell(1, 1).Font = {QStringLiteral("serif"), -50, QStringLiteral("zz"), QStringLiteral("center"), QString()};
  table.Cell(1, 1).Content.Value = QStringLiteral("x");
  SetCellContent(table, 0, 2, {kPreviewArea, QStringLiteral("-7"), QStringLiteral("99999999999")});
  AddTable(tables, kGenericTable, 1, 1, -30, -30);
  FlyoutRenderer renderer;
  FlyoutScene scene;
  scene.tables = &tables;
  scene.mails = kMaxSampleMails;
  scene.flyoutColor = QStringLiteral("FFFFFF");
  renderer.DrawFlyout(scene);
  EXPECT_FALSE(renderer.CellAreas().empty());
  // A sum that wrapped round would show as an area whose right or bottom edge lies before its left
  // or top.
  for (const TCellArea& area : renderer.CellAreas()) {
    EXPECT_GE(area.Right, area.Left);
    EXPECT_GE(area.Bottom, area.Top);
  }
}

}  // namespace
}  // namespace kestrine::flyout
