#pragma once
// Drives a modal dialog the way a person would: the script runs once the dialog is shown in its
// own event loop, clicking and typing into its widgets; a dialog the script left open (a refused
// "Ok") is noted and then cancelled so the test goes on. The script waits for the dialog to be
// shown, as other event loops (an engine run) may turn before the dialog opens.
#include <QDialog>
#include <QTimer>

#include <functional>
#include <memory>

namespace kestrine::testing {

struct ModalRun {
  bool leftOpen = false;  // the script's last click did not close the dialog
};

template <class Show>
auto WhileModal(QDialog& dialog, ModalRun& run, std::function<void()> script, Show show) {
  auto waiting = std::make_shared<QTimer>();
  waiting->setInterval(5);
  QObject::connect(waiting.get(), &QTimer::timeout, &dialog, [&dialog, &run, script = std::move(script), waiting] {
    if (!dialog.isVisible()) return;
    waiting->stop();
    script();
    run.leftOpen = dialog.isVisible();
    if (run.leftOpen) dialog.reject();
  });
  waiting->start();
  // The connection holds the timer; dropping it ends the timer with this call.
  struct Finish {
    std::shared_ptr<QTimer> timer;
    ~Finish() {
      timer->stop();
      timer->disconnect();
    }
  } finish{waiting};
  return show();
}

}  // namespace kestrine::testing
