// Prints the time per preview frame for two themes, with a baseline measured in the same run:
// indexing the theme's variables (the part of a frame no renderer can avoid) and the plain copy
// of a finished frame into Image1.
//
//   preview_bench [frames]
//
// Each frame is what the periodic redraw does: a snapshot of the document and a render that
// does not reload. The program fails when a periodic frame started the engine or decoded a
// picture, or when the frames do not hold the expected objects.
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/designer/crowded_theme.h"
#include "bench/designer/frame_time.h"
#include "designer/model/theme_document.h"
#include "designer/model/theme_variables.h"
#include "designer/render/item_list.h"
#include "designer/render/preview_renderer.h"
#include "designer/render/theme_snapshot.h"

namespace {

using namespace kestrine;
using canvas::PreviewRenderer;

struct Case {
  const char* name;
  int mailboxes;
  bool crowded;
  std::size_t expectedObjects;
};

bool RunCase(const Case& c, int frames) {
  QTemporaryDir folder;
  const QString themeFolder = folder.path() + u'/';
  document::ThemeVariables theme;
  if (c.crowded) FillCrowdedTheme(theme, themeFolder);
  else document::NewThemeDocument(theme);

  canvas::ItemList items;
  PreviewRenderer renderer(items);
  int engineRuns = 0;
  AimRenderer(renderer, themeFolder, c.mailboxes);
  renderer.Environment().runEngine = [&engineRuns](const document::EngineCall& call) {
    ++engineRuns;
    document::RunEngine(call);
  };
  const QString background = PrepareBackground(renderer, theme, themeFolder);
  const int decodes = renderer.Pictures().DecodeCount();
  const int enginesBefore = engineRuns;

  const double frame = MedianMilliseconds(frames, [&] { renderer.RenderPreview(false, canvas::ThemeSnapshot(theme)).Ignore(); });
  const double snapshot = MedianMilliseconds(frames, [&] { canvas::ThemeSnapshot indexed(theme); });
  QImage image1;
  const double copy = MedianMilliseconds(frames, [&] { image1 = renderer.ComposeImage1(); image1.detach(); });

  const std::size_t objects = renderer.State().Objects.size();
  std::printf("%-34s %8.3f ms/frame  snapshot %6.3f ms (x%5.1f)  copy %6.3f ms (x%6.1f)  %zu objects, %s\n", c.name,
              frame, snapshot, frame / snapshot, copy, frame / copy, objects, qPrintable(background));
  bool good = true;
  if (objects != c.expectedObjects) {
    std::fprintf(stderr, "%s: %zu selectable objects, expected %zu\n", c.name, objects, c.expectedObjects);
    good = false;
  }
  if (engineRuns != enginesBefore || renderer.Pictures().DecodeCount() != decodes) {
    std::fprintf(stderr, "%s: the periodic redraw started the engine or decoded a picture\n", c.name);
    good = false;
  }
  return good;
}

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QGuiApplication application(argc, argv);
  const int frames = argc > 1 ? std::max(std::atoi(argv[1]), 5) : 200;
  const Case cases[] = {
      {"default theme, 2 mailboxes", 2, false, 2 * 3},
      {"100 texts, 100 pictures, 21 mailboxes", 21, true, 100 + 100 + 21 * 3},
  };
  bool good = true;
  for (const Case& c : cases) good = RunCase(c, frames) && good;
  return good ? 0 : 1;
}
