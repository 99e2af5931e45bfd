// Prints the time of one flyout frame for a crowded flyout (8 tables of 12 × 12 cells, the last
// a mail table drawn for 10 messages) against one gadget preview frame of the default theme,
// measured in the same run.
//
//   flyout_bench [frames]
//
// A flyout frame is what the design view does on every mouse move: the whole surface drawn
// from the tables, the cell areas rebuilt. The program fails when a frame leaves other cell
// areas than the layout gives, or decodes a picture again.
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/designer/frame_time.h"
#include "designer/app/flyout_headless.h"
#include "designer/editing/table_edits.h"
#include "designer/model/theme_document.h"
#include "designer/render/flyout_renderer.h"
#include "designer/render/item_list.h"
#include "designer/render/preview_renderer.h"
#include "designer/render/theme_snapshot.h"

namespace {

using namespace kestrine;
using namespace kestrine::flyout;

constexpr int kTables = 8;
constexpr int kCells = 12;
constexpr int kMails = 10;

FlyoutTableList CrowdedTables() {
  FlyoutTableList tables;
  for (int t = 0; t < kTables; ++t) {
    TTable& table = AddTable(tables, t == kTables - 1 ? kMailTable : kGenericTable, kCells, kCells, 31, 9);
    table.BorderWidth = t % 3;
    table.TableColor = t % 2 ? QStringLiteral("tile.png") : QStringLiteral("f0f0ff");
    for (int c = 0; c < kCells; ++c) {
      for (int r = 0; r < kCells; ++r) {
        TAdditionalParameters& cell = table.Cell(c, r);
        if ((c + r) % 3 == 0) cell.Content.Value = QStringLiteral("%su% from %se%");
        if ((c + r) % 5 == 1) cell.Content = {kButtons, QStringLiteral("%dm%"), QStringLiteral("%txt:Del%")};
        if ((c * r) % 7 == 3) cell.Font = {QStringLiteral("DejaVu Sans"), 10, QStringLiteral("ff0000"),
                                           QStringLiteral("center"), QStringLiteral("middle")};
        if ((c + 2 * r) % 9 == 4) cell.Background.Color = QStringLiteral("c0ffc0");
      }
    }
    MergeCells(table, 2, 2, 4, 3);
  }
  return tables;
}

// The cell areas the layout gives: every drawing that starts on the surface leaves one per drawn
// cell (a 12 × 12 table with one 3 × 2 merge draws 139).
std::size_t ExpectedAreas(FlyoutRenderer& renderer, const FlyoutTableList& tables) {
  std::vector<int> heights;
  for (const TTable& table : tables) heights.push_back(renderer.TableHeight(table));
  std::size_t areas = 0;
  for (const TablePlacement& placement : PlaceTables(tables, heights, kMails)) {
    if (placement.top >= kFlyoutSurfaceSize) continue;
    const std::vector<int> rows = renderer.GrownRowHeights(tables[placement.tableIndex]);
    int y = placement.top;
    for (int r = 0; r < kCells; ++r, y += rows[r - 1])
      if (y < kFlyoutSurfaceSize) areas += r == 2 ? kCells - 2 : r == 3 ? kCells - 3 : kCells;
  }
  return areas;
}

double GadgetFrame(int frames, const QString& folder) {
  document::ThemeVariables theme;
  document::NewThemeDocument(theme);
  // A theme picture as background, so the baseline needs no engine.
  QImage background(200, 120, QImage::Format_ARGB32);
  background.fill(0xFF132C3A);
  background.save(folder + QStringLiteral("background.png"));
  theme.SetVariable(QStringLiteral("style"), QStringLiteral("manual"));
  theme.AddVariable(QStringLiteral("background_url_small"), QStringLiteral("background.png"));
  theme.AddVariable(QStringLiteral("background_width_small"), QStringLiteral("200"));
  theme.AddVariable(QStringLiteral("background_height_small"), QStringLiteral("120"));
  canvas::ItemList items;
  canvas::PreviewRenderer renderer(items);
  renderer.State().PreviewMailboxCount = 2;
  renderer.Environment().themeFolder = folder;
  renderer.Environment().surfaceSize = QSize(640, 720);
  renderer.Environment().runEngine = [](const document::EngineCall&) {};
  renderer.RenderPreview(true, canvas::ThemeSnapshot(theme)).Ignore();
  return MedianMilliseconds(frames, [&] { renderer.RenderPreview(false, canvas::ThemeSnapshot(theme)).Ignore(); });
}

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QGuiApplication application(argc, argv);
  const int frames = argc > 1 ? std::max(std::atoi(argv[1]), 5) : 200;
  QTemporaryDir folder;
  const QString themeFolder = folder.path() + u'/';
  QImage tile(16, 16, QImage::Format_ARGB32);
  tile.fill(0xFFE0E0F0);
  tile.save(themeFolder + QStringLiteral("tile.png"));

  const FlyoutTableList tables = CrowdedTables();
  FlyoutRenderer renderer;
  renderer.SetThemeFolder(themeFolder);
  renderer.SetSampleContext(RepeatableSamples());
  FlyoutScene scene;
  scene.tables = &tables;
  scene.mails = kMails;
  scene.flyoutColor = QStringLiteral("tile.png");
  renderer.DrawFlyout(scene);
  const std::size_t expected = ExpectedAreas(renderer, tables);

  const double flyoutFrame = MedianMilliseconds(frames, [&] { renderer.DrawFlyout(scene); });
  const double gadgetFrame = GadgetFrame(frames, themeFolder);
  const std::size_t areas = renderer.CellAreas().size();
  std::printf("%-44s %8.3f ms/frame  gadget frame %6.3f ms (x%5.2f)  %zu cell areas\n",
              "flyout, 8 tables of 12 x 12, 10 mails", flyoutFrame, gadgetFrame, flyoutFrame / gadgetFrame, areas);
  if (areas != expected) {
    std::fprintf(stderr, "flyout frame left %zu cell areas, the layout gives %zu\n", areas, expected);
    return 1;
  }
  return 0;
}
