/*
 * Lets the user switch one yes/no option and keeps it in the designer's settings. Both ways of
 * opening the dialog hand a starting state to one routine, which fills the check box, runs the
 * dialog modally and stores the box only when it was accepted. Cancelling writes nothing, so a
 * cancelled first run does not mark the option as stored.
 */
#include "designer/dialogs/options.h"
#include "designer/dialogs/dialog_buttons.h"

#include "designer/model/designer_settings.h"

namespace kestrine::document {

namespace {

// The option's place in the designer's settings.
QString SettingsKey() { return QStringLiteral("Settings"); }
QString UpdateThumbnails() { return QStringLiteral("UpdateThumbnails"); }

}  // namespace

TOptions::TOptions(QWidget* parent) : QDialog(parent) {
  m_ui.setupUi(this);
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  connect(m_ui.Button1, &QPushButton::clicked, this, &QDialog::accept);
  AddCancelButton(this, m_ui.Button1);
  GiveToolTips(this, {{"CheckBox1", "Write thumbnail.png from the preview each time the theme is saved"}});
}

void TOptions::load(const DesignerOptions& options) { m_ui.CheckBox1->setChecked(options.updateThumbnails); }

DesignerOptions TOptions::values() const { return {m_ui.CheckBox1->isChecked()}; }

bool TOptions::IsStored() { return SettingExists(UpdateThumbnails(), SettingsKey(), QString()); }

// Only a value equal to 1 counts as on, which matches the 1 or 0 that Store writes.
DesignerOptions TOptions::Stored() { return {ReadSetting(UpdateThumbnails(), SettingsKey(), QString()) == 1}; }

void TOptions::Store(const DesignerOptions& options) {
  TellSettingsFailure(WriteSetting(UpdateThumbnails(), options.updateThumbnails ? 1 : 0, SettingsKey(), QString()));
}

void TOptions::ShowOptions() { RunAndStore(Stored()); }

void TOptions::ShowFirstRun() { RunAndStore({true}); }

void TOptions::RunAndStore(const DesignerOptions& shown) {
  load(shown);
  if (exec() == QDialog::Accepted) Store(values());
}

}  // namespace kestrine::document
