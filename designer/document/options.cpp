/*
 * Shows the designer's options and keeps them in the settings store. Both ways in go through
 * RunAndStore and differ only in the values shown first; cancelling stores nothing.
 */
#include "designer/document/options.h"

#include "designer/document/designer_settings.h"

namespace kestrine::document {

TOptions::TOptions(QWidget* parent) : QDialog(parent) {
  m_ui.setupUi(this);
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  connect(m_ui.Button1, &QPushButton::clicked, this, &QDialog::accept);
}

void TOptions::load(const DesignerOptions& options) { m_ui.CheckBox1->setChecked(options.updateThumbnails); }

DesignerOptions TOptions::values() const { return {m_ui.CheckBox1->isChecked()}; }

DesignerOptions TOptions::Stored() {
  // Only a stored 1 means on; a missing setting reads as 0 and so as off.
  return {ReadSetting(QString::fromUtf16(kUpdateThumbnails), QString::fromUtf16(kSettingsKey), QString()) == 1};
}

void TOptions::Store(const DesignerOptions& options) {
  WriteSetting(QString::fromUtf16(kUpdateThumbnails), options.updateThumbnails ? 1 : 0, QString::fromUtf16(kSettingsKey), QString());
}

void TOptions::ShowOptions() { RunAndStore(Stored()); }

// Starts ticked instead of using Stored(), which would show the option as off while nothing is
// stored.
void TOptions::ShowFirstRun() { RunAndStore({true}); }

void TOptions::RunAndStore(const DesignerOptions& shown) {
  load(shown);
  if (exec() == QDialog::Accepted) Store(values());
}

}  // namespace kestrine::document
