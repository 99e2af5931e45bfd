#pragma once
// The designer's options: whether saving also writes the thumbnail.
#include <QDialog>

#include "designer/dialogs/ui_options.h"

namespace kestrine::document {

struct DesignerOptions {
  bool updateThumbnails = false;
};

class TOptions : public QDialog {
  Q_OBJECT

 public:
  explicit TOptions(QWidget* parent = nullptr);

  void load(const DesignerOptions& options);
  DesignerOptions values() const;

  // Shows the stored option; Ok stores what the box holds.
  void ShowOptions();
  // The first run: shown once with the box ticked.
  void ShowFirstRun();
  // False until the option was stored once, that is, before the first run's dialog.
  static bool IsStored();
  // The stored option as the dialog reads it.
  static DesignerOptions Stored();
  static void Store(const DesignerOptions& options);

 private:
  void RunAndStore(const DesignerOptions& shown);
  Ui::TOptions m_ui;
};

}  // namespace kestrine::document
