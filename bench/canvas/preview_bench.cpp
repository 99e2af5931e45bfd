// Prints the time per preview frame for two themes, with a baseline measured in the same run:
// indexing the theme's variables (the part of a frame no renderer can avoid) and the plain copy
// of a finished frame into Image1.
//
//   preview_bench [frames]
//
// Each frame is what the periodic redraw does: a snapshot of the document and a render that
// does not reload. The program fails when a periodic frame started the engine or decoded a
// picture, or when the frames do not hold the expected objects.
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "designer/canvas/item_list.h"
#include "designer/canvas/preview_renderer.h"
#include "designer/canvas/theme_snapshot.h"
#include "designer/document/theme_document.h"
#include "designer/document/theme_variables.h"

namespace {

using namespace kestrine;
using canvas::PreviewRenderer;

// Times each call on its own and returns the middle value, so a few slow frames don't shift the
// result. An even count gives the upper of the two middle values: with 200 frames, index 100, the
// 101st smallest. frames must be at least 1, which main ensures by raising it to 5 or more.
double MedianMilliseconds(int frames, const std::function<void()>& frame) {
  std::vector<double> times;
  times.reserve(frames);
  for (int i = 0; i < frames; ++i) {
    QElapsedTimer timer;
    timer.start();
    frame();
    times.push_back(timer.nsecsElapsed() / 1e6);
  }
  // A full sort isn't needed: this only puts the element at frames / 2 where sorting would put it.
  std::nth_element(times.begin(), times.begin() + frames / 2, times.end());
  return times[frames / 2];
}

void WritePicture(const QString& path, QSize size, QRgb color) {
  QImage image(size, QImage::Format_ARGB32);
  image.fill(color);
  image.save(path);
}

// The default theme, and the same with 100 texts, 100 pictures and automatic positioning.
void FillCrowdedTheme(document::ThemeVariables& theme, const QString& folder) {
  document::NewThemeDocument(theme);
  // The pictures grow from 12x12 to 21x21 and differ slightly in colour; the leading FF keeps them
  // opaque.
  for (int p = 0; p < 10; ++p) WritePicture(folder + QStringLiteral("pic%1.png").arg(p), {12 + p, 12 + p}, 0xFF2060A0 + p);
  // Each pass adds every name once, with an empty value where a setting is off, so each name gains
  // exactly 100 entries.
  for (int i = 0; i < 100; ++i) {
    const QString n = QString::number(i);
    theme.AddVariable(QStringLiteral("additional_text_id_small"), n);
    // arg() replaces only the numbered marker %1; %u%, %t%, %h% and %mi% stay in the text as they
    // are.
    theme.AddVariable(QStringLiteral("additional_text_small"), QStringLiteral("Item %1: %u% of %t% at %h%:%mi%").arg(i));
    theme.AddVariable(QStringLiteral("additional_text_font_small"), i % 2 ? QStringLiteral("DejaVu Sans") : QString());
    theme.AddVariable(QStringLiteral("additional_text_fontsize_small"), QString::number(10 + i % 8));
    // i % 90 + 10 runs from 10 to 99, always two digits, so the colour keeps six characters:
    // ffcc10 for item 0, ffcc99 for item 89, ffcc10 again for item 90.
    theme.AddVariable(QStringLiteral("additional_text_fontcolor_small"), QStringLiteral("ffcc%1").arg(i % 90 + 10));
    theme.AddVariable(QStringLiteral("additional_textx_small"), QString::number(5 + i % 7 * 20));
    theme.AddVariable(QStringLiteral("additional_texty_small"), QString::number(5 + i * 4));
    theme.AddVariable(QStringLiteral("additional_text_anchor_small"), i % 5 == 0 ? QStringLiteral("right") : QString());
    theme.AddVariable(QStringLiteral("additional_text_replicate_small"), QString());
    theme.AddVariable(QStringLiteral("additional_text_align_small"), i % 3 == 0 ? QStringLiteral("center") : QString());
    theme.AddVariable(QStringLiteral("additional_text_max_stringlength_small"), i % 4 == 0 ? QStringLiteral("12") : QString());
    theme.AddVariable(QStringLiteral("additional_text_max_stringwidth_small"), i % 6 == 0 ? QStringLiteral("60") : QString());
    theme.AddVariable(QStringLiteral("additional_text_mailboxref_small"), QStringLiteral("-1"));

    theme.AddVariable(QStringLiteral("additional_image_id_small"), n);
    theme.AddVariable(QStringLiteral("additional_imagex_small"), QString::number(3 + i % 9 * 12));
    theme.AddVariable(QStringLiteral("additional_imagey_small"), QString::number(3 + i * 4));
    // Ten of the 100 items name a file that is not written. The others ask for Pic0.PNG where the
    // file is pic0.png, so a case-sensitive file system finds them only if the lookup ignores
    // case.
    theme.AddVariable(QStringLiteral("additional_imageurl_small"),
                      i % 10 == 9 ? QStringLiteral("missing.png") : QStringLiteral("Pic%1.PNG").arg(i % 10));
    theme.AddVariable(QStringLiteral("additional_image_anchor_small"), i % 7 == 0 ? QStringLiteral("bottom") : QString());
    theme.AddVariable(QStringLiteral("additional_image_replicate_small"), QString());
    theme.AddVariable(QStringLiteral("additional_image_mailboxref_small"), QStringLiteral("-1"));
  }
  theme.SortVariables();
}

// Uses the engine's generated background when the engine can build one; otherwise a theme
// picture of the same size, so the frames measure the same drawing either way.
QString PrepareBackground(PreviewRenderer& renderer, document::ThemeVariables& theme, const QString& folder) {
  const QString error = renderer.RenderPreview(true, canvas::ThemeSnapshot(theme));
  if (error.isEmpty() && !renderer.State().BackgroundPicture.isNull()) return QStringLiteral("engine background");
  const canvas::PreviewLayout layout(canvas::ThemeSnapshot(theme), renderer.State().PreviewMode,
                                     renderer.State().PreviewMailboxCount, renderer.State().Rows);
  const QSize size = layout.GadgetSize() + QSize(7, 7);
  WritePicture(folder + QStringLiteral("background.png"), size, 0xFF132C3A);
  theme.SetVariable(QStringLiteral("style"), QStringLiteral("manual"));
  theme.AddVariable(QStringLiteral("background_url_small"), QStringLiteral("background.png"));
  theme.AddVariable(QStringLiteral("background_width_small"), QString::number(size.width()));
  theme.AddVariable(QStringLiteral("background_height_small"), QString::number(size.height()));
  // Renders with a reload again, so that the new background is taken up here and not in a timed
  // frame.
  const QString fallback = renderer.RenderPreview(true, canvas::ThemeSnapshot(theme));
  return fallback.isEmpty() ? QStringLiteral("theme picture background") : fallback;
}

struct Case {
  const char* name;
  int mailboxes;
  bool crowded;
  std::size_t expectedObjects;
};

// The temporary folder is declared first and so deleted last, after the renderer that reads
// pictures from it is gone.
bool RunCase(const Case& c, int frames) {
  QTemporaryDir folder;
  // File names are appended directly to this path, so it needs the closing slash.
  const QString themeFolder = folder.path() + u'/';
  document::ThemeVariables theme;
  if (c.crowded) FillCrowdedTheme(theme, themeFolder);
  else document::NewThemeDocument(theme);

  canvas::ItemList items;
  PreviewRenderer renderer(items);
  int engineRuns = 0;
  renderer.State().PreviewMailboxCount = c.mailboxes;
  renderer.Environment().themeFolder = themeFolder;
  renderer.Environment().designerFolder = QStringLiteral(BF_STAGE_DIR);
  renderer.Environment().surfaceSize = QSize(640, 720);
  // Counts each start, then passes the call on, so the engine still really runs.
  renderer.Environment().runEngine = [&engineRuns](const document::EngineCall& call) {
    ++engineRuns;
    document::RunEngine(call);
  };
  const QString background = PrepareBackground(renderer, theme, themeFolder);
  // Both counters are read after the background is prepared, since that step may start the engine
  // and decode pictures. Only what the timed frames add counts as a failure.
  const int decodes = renderer.Pictures().DecodeCount();
  const int enginesBefore = engineRuns;

  // The snapshot is built inside the timed call, so its cost is part of the frame time.
  const double frame = MedianMilliseconds(frames, [&] { renderer.RenderPreview(false, canvas::ThemeSnapshot(theme)); });
  const double snapshot = MedianMilliseconds(frames, [&] { canvas::ThemeSnapshot indexed(theme); });
  QImage image1;
  // QImage shares its pixels until one copy is changed; detach() makes image1 own them, so the
  // time covers a real pixel copy.
  const double copy = MedianMilliseconds(frames, [&] { image1 = renderer.ComposeImage1(); image1.detach(); });

  // Read after all the timed renders, so a list that grew from frame to frame would also miss the
  // expected count.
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
  // Must come before the application object, which picks its platform plugin when constructed. A
  // value already set by the user is kept.
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QGuiApplication application(argc, argv);
  // atoi gives 0 for text that is not a number, so such an argument runs 5 frames.
  const int frames = argc > 1 ? std::max(std::atoi(argv[1]), 5) : 200;
  // Three objects are expected per mailbox, plus one per text and picture, missing files included:
  // 2 * 3 = 6 and 100 + 100 + 63 = 263.
  const Case cases[] = {
      {"default theme, 2 mailboxes", 2, false, 2 * 3},
      {"100 texts, 100 pictures, 21 mailboxes", 21, true, 100 + 100 + 21 * 3},
  };
  bool good = true;
  // RunCase stands left of && so that later cases still run and print after one has failed.
  for (const Case& c : cases) good = RunCase(c, frames) && good;
  return good ? 0 : 1;
}
