// Prints what one mouse move of a drag costs on the crowded theme (100 texts, 100 pictures,
// 21 mailboxes), against one preview frame of the same theme measured in the same run: a press
// on a text, 100 moves, the release. A move should cost less than a frame, so a drag keeps up
// with the pointer while the periodic redraw shows it.
//
//   drag_bench [drags]
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/designer/crowded_theme.h"
#include "designer/editing/canvas_editing.h"
#include "designer/render/item_list.h"

namespace {

double Median(std::vector<double> times) {
  std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
  return times[times.size() / 2];
}

double Milliseconds(const QElapsedTimer& timer) { return timer.nsecsElapsed() / 1e6; }

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QGuiApplication application(argc, argv);
  const int drags = argc > 1 ? std::max(std::atoi(argv[1]), 3) : 20;
  constexpr int kMoves = 100;

  QTemporaryDir folder;
  const QString themeFolder = folder.path() + u'/';
  document::ThemeVariables theme;
  FillCrowdedTheme(theme, themeFolder);
  canvas::ItemList items;
  PreviewRenderer renderer(items);
  AimRenderer(renderer, themeFolder, 21);
  const QString background = PrepareBackground(renderer, theme, themeFolder);

  std::vector<double> frames;
  for (int i = 0; i < 5 * drags; ++i) {
    QElapsedTimer timer;
    timer.start();
    renderer.RenderPreview(false, canvas::ThemeSnapshot(theme)).Ignore();
    frames.push_back(Milliseconds(timer));
  }
  const double frame = Median(frames);

  const canvas::SelectableObjects& objects = renderer.State().Objects;
  const auto text = std::find_if(objects.begin(), objects.end(),
                                 [](const canvas::TSelectableObject& o) { return o.Kind == canvas::okText && o.Index == 60; });
  if (text == objects.end()) {
    std::fprintf(stderr, "no text 60 on the canvas\n");
    return 1;
  }
  const int x = (text->Left + text->Right) / 2, y = (text->Top + text->Bottom) / 2;
  canvas::CanvasEditor editor(theme, renderer.State());
  editor.SnapToGrid = false;
  std::vector<double> moves, presses, releases;
  for (int d = 0; d < drags; ++d) {
    editor.MouseMove({}, x, y);
    QElapsedTimer timer;
    timer.start();
    editor.MouseDown(canvas::MouseButton::Left, {}, x, y);
    presses.push_back(Milliseconds(timer));
    for (int m = 1; m <= kMoves; ++m) {
      timer.restart();
      editor.MouseMove({}, x + m % 40, y + m % 25);
      moves.push_back(Milliseconds(timer));
    }
    timer.restart();
    editor.MouseUp(canvas::MouseButton::Left, {}, x + 7, y + 3);
    releases.push_back(Milliseconds(timer));
    theme.UndoStack().undo();  // the next drag starts from the same theme
  }
  const double move = Median(moves);
  std::printf("theme: %d variables, %zu objects, %s\n", theme.RowCount(), objects.size(), qPrintable(background));
  std::printf("one preview frame (baseline)  %8.3f ms\n", frame);
  std::printf("mouse move during a drag      %8.3f ms  (%.3f of a frame)\n", move, move / frame);
  std::printf("press (snapshot, edit step)   %8.3f ms  (%.3f of a frame)\n", Median(presses), Median(presses) / frame);
  std::printf("release (key list, undo step) %8.3f ms  (%.3f of a frame)\n", Median(releases), Median(releases) / frame);
  return 0;
}
