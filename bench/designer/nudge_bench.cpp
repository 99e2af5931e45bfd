// A burst of arrow presses on the crowded theme (100 texts, 100 pictures, 21 mailboxes) in the
// real window: 100 presses of Right, 1 ms apart, arrive while the preview draws; every press must
// count (the selected text is drawn 100 px further right) and the burst must be one undo step.
// The baseline, measured in the same run, is one reloading preview frame: what every press used
// to cost before the next one was looked at.
//
//   nudge_bench [presses]
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QInputDevice>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "bench/designer/crowded_theme.h"
#include "designer/model/theme_document.h"
#include "designer/windows/kestrine_unit.h"
#include "designer/windows/preview_canvas.h"
#include "designer/windows/preview_pane.h"
#include "designer/windows/preview_wiring.h"

namespace {

const canvas::TSelectableObject* FindText(const canvas::PreviewState& state, int index) {
  for (const canvas::TSelectableObject& object : state.Objects)
    if (object.Kind == canvas::okText && object.Index == index) return &object;
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication application(argc, argv);
  const int presses = argc > 1 ? std::max(std::atoi(argv[1]), 1) : 100;
  constexpr int kText = 60;

  // The crowded theme as a file of its own, opened as an author opens it (through the engine).
  QTemporaryDir folder;
  const QString themeFolder = folder.path() + u'/';
  {
    document::ThemeVariables theme;
    canvas::ItemList items;
    PreviewRenderer renderer(items);
    AimRenderer(renderer, themeFolder, 21);
    FillCrowdedTheme(theme, themeFolder);
    PrepareBackground(renderer, theme, themeFolder);
    if (!document::SaveThemeDocument(theme, themeFolder + QStringLiteral("theme.xml"))) {
      std::fprintf(stderr, "cannot write the crowded theme\n");
      return 1;
    }
  }
  document::Prompts prompts;
  prompts.inform = [](QWidget*, const QString& message) { std::fprintf(stderr, "told: %s\n", qPrintable(message)); };
  prompts.confirm = [](QWidget*, const QString&) { return false; };
  document::TKestrine window(QStringLiteral(BF_STAGE_DIR), prompts);
  auto owned = canvas::PreviewPaneFor(window, [](QWidget*, const QString& error) {
    std::fprintf(stderr, "render failed: %s\n", qPrintable(error));
  });
  canvas::PreviewPane* pane = owned.get();
  window.InstallPreview(std::move(owned));
  window.resize(1400, 1100);
  window.show();
  window.OpenThemeFile(themeFolder + QStringLiteral("theme.xml"));
  window.DrawAccountsCombo()->setCurrentIndex(21);
  pane->SnapToGrid()->setChecked(false);

  // The baseline: one reloading frame.
  QElapsedTimer timer;
  timer.start();
  window.RenderPreview(true);
  const double frame = timer.nsecsElapsed() / 1e6;

  const canvas::TSelectableObject* text = FindText(pane->Renderer().State(), kText);
  if (!text) {
    std::fprintf(stderr, "no text %d on the canvas\n", kText);
    return 1;
  }
  const int leftBefore = text->Left;
  const QPoint at((text->Left + text->Right) / 2, (text->Top + text->Bottom) / 2);
  canvas::TPreviewCanvas* canvas = pane->Image1();
  QTest::mouseMove(canvas, at);
  QTest::mouseClick(canvas, Qt::LeftButton, {}, at);
  const int stepsBefore = window.Document().UndoStack().count();
  const int rendersBefore = pane->RenderCount();

  // The presses come from outside the event loop, as the window system queues them, whatever
  // the window is busy with.
  QInputDevice::primaryKeyboard();  // made here, in the thread that owns it, not by the first event
  timer.restart();
  std::thread keyboard([canvas, presses] {
    for (int i = 0; i < presses; ++i) {
      QCoreApplication::postEvent(canvas, new QKeyEvent(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier));
      QCoreApplication::postEvent(canvas, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Right, Qt::NoModifier));
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  keyboard.join();
  const double posted = timer.nsecsElapsed() / 1e6;
  QEventLoop loop;
  QTimer poll;
  poll.setInterval(2);
  double settled = 0;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (window.Document().EditInProgress() || pane->Editor().Nudging()) return;
    settled = timer.nsecsElapsed() / 1e6;
    loop.quit();
  });
  poll.start();
  QTimer::singleShot(60000, &loop, &QEventLoop::quit);
  QCoreApplication::processEvents();
  loop.exec();

  const canvas::TSelectableObject* moved = FindText(pane->Renderer().State(), kText);
  const int distance = moved ? moved->Left - leftBefore : 0;
  const int steps = window.Document().UndoStack().count() - stepsBefore;
  std::printf("theme: %d variables, %zu objects\n", window.Document().RowCount(), pane->Renderer().State().Objects.size());
  std::printf("one reloading preview frame (baseline)  %8.1f ms\n", frame);
  std::printf("%d presses 1 ms apart, posted in        %8.1f ms\n", presses, posted);
  std::printf("burst settled (moved, reloaded) after   %8.1f ms  (%.1f frames; the burst ends %d ms after its last press)\n",
              settled, settled / frame, canvas::kNudgePauseMilliseconds);
  std::printf("text %d moved %d px in %d undo step(s), %d renders\n", kText, distance, steps,
              pane->RenderCount() - rendersBefore);
  if (settled == 0 || distance != presses || steps != 1) {
    std::fprintf(stderr, "FAILED: expected %d px in 1 undo step\n", presses);
    return 1;
  }
  return 0;
}
