#pragma once
// Drives a modal dialog the way a person would: the script runs once the dialog's own event loop
// has started, clicking and typing into its widgets; a dialog the script left open (a refused
// "Ok") is noted and then cancelled so the test goes on.
#include <QDialog>
#include <QTimer>

#include <functional>

namespace kestrine::testing {

struct ModalRun {
  bool leftOpen = false;  // the script's last click did not close the dialog
};

template <class Show>
auto WhileModal(QDialog& dialog, ModalRun& run, std::function<void()> script, Show show) {
  QTimer::singleShot(0, &dialog, [&dialog, &run, script = std::move(script)] {
    script();
    run.leftOpen = dialog.isVisible();
    if (run.leftOpen) dialog.reject();
  });
  return show();
}

}  // namespace kestrine::testing
