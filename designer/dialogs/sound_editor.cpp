/*
 * Builds one row of widgets per theme sound, moves the file names between those fields and the
 * document, and plays one on request. The row index ties it together: the same number picks a
 * sound's label, its field and its place in the lists that load takes and values returns. Edits
 * reach the document only on Ok. The host's document must be set before the editor is shown or
 * accepted, while its two callbacks may be left empty.
 */
#include "designer/dialogs/sound_editor.h"
#include "designer/dialogs/dialog_buttons.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

namespace kestrine::document {

TSoundEditor::TSoundEditor(QWidget* parent, SoundEditorHost host)
    : QDialog(parent, Qt::Tool), m_host(std::move(host)) {
  setObjectName(QStringLiteral("TSoundEditor"));
  setWindowTitle(tr("Sound Editor"));
  // One row per sound of the table: label, file (EditN), "..." (ButtonN) and "Play" (PlayN).
  auto* grid = new QGridLayout(this);
  for (int i = 0; i < kThemeSoundCount; ++i) {
    // Object names count from 1 and indexes from 0, so sound 0 has Edit1, Button1 and Play1.
    const QString number = QString::number(i + 1);
    grid->addWidget(new QLabel(tr(kThemeSounds[i].label), this), i, 0);
    auto* field = new QLineEdit(this);
    field->setObjectName(QStringLiteral("Edit") + number);
    field->setMinimumWidth(200);
    field->setToolTip(tr("The sound for \"%1\": a .wav file inside the theme folder").arg(tr(kThemeSounds[i].label)));
    grid->addWidget(field, i, 1);
    m_fields.push_back(field);
    auto* choose = new QPushButton(QStringLiteral("..."), this);
    choose->setObjectName(QStringLiteral("Button") + number);
    // A push button in a dialog is auto-default unless told otherwise, and would take the Enter
    // key from Ok while it has the focus.
    choose->setAutoDefault(false);
    choose->setToolTip(tr("Choose the .wav file"));
    grid->addWidget(choose, i, 2);
    connect(choose, &QPushButton::clicked, this, [this, i] { ChooseSound(i); });
    auto* play = new QPushButton(tr("Play"), this);
    play->setObjectName(QStringLiteral("Play") + number);
    play->setAutoDefault(false);
    play->setToolTip(tr("Play the sound"));
    grid->addWidget(play, i, 3);
    connect(play, &QPushButton::clicked, this, [this, i] { PlaySound(i); });
  }
  auto* ok = new QPushButton(tr("Ok"), this);
  ok->setObjectName(QStringLiteral("OkButton"));
  ok->setDefault(true);
  grid->addWidget(ok, kThemeSoundCount, 2);
  connect(ok, &QPushButton::clicked, this, &TSoundEditor::OkClick);
  AddCancelButton(this, ok);
  connect(&m_player, &SoundPlayer::problem, this, &TSoundEditor::Tell);
  // Closing the editor either way ends the playback, so a long sound does not outlast the dialog.
  connect(this, &QDialog::finished, &m_player, &SoundPlayer::Stop);
}

void TSoundEditor::load(const QStringList& files) {
  // value() gives an empty string past the end of the list, so a short list clears the remaining
  // fields.
  for (int i = 0; i < kThemeSoundCount; ++i) m_fields[static_cast<std::size_t>(i)]->setText(files.value(i));
}

QStringList TSoundEditor::values() const {
  QStringList files;
  for (const QLineEdit* field : m_fields) files << field->text();
  return files;
}

void TSoundEditor::ShowSounds() {
  load(ReadThemeSounds(*m_host.document));
  show();
  raise();
  activateWindow();
}

void TSoundEditor::ReloadSounds() {
  // A hidden editor is left alone, since ShowSounds fills the fields afresh anyway.
  if (isVisible()) load(ReadThemeSounds(*m_host.document));
}

void TSoundEditor::ChooseSound(int index) {
  if (!m_host.pickThemeFile) return;
  const QString chosen = m_host.pickThemeFile(QStringLiteral("Waveform Audio File|*.wav"), tr("Select Sound File"));
  if (!chosen.isEmpty()) m_fields[static_cast<std::size_t>(index)]->setText(chosen);
}

void TSoundEditor::PlaySound(int index) {
  const QString file = m_fields[static_cast<std::size_t>(index)]->text();
  if (file.isEmpty()) return;
  const QString folder = m_host.themeFolder ? m_host.themeFolder() : QString();
  if (folder.isEmpty()) {
    Tell(tr("Save theme first."));
    return;
  }
  // Plain joining relies on the folder's trailing slash: "/themes/a/" and "new.wav" give
  // "/themes/a/new.wav".
  m_player.Play(folder + file);
}

void TSoundEditor::OkClick() {
  WriteThemeSounds(*m_host.document, values());
  accept();
}

void TSoundEditor::Tell(const QString& message) { QMessageBox::information(this, windowTitle(), message); }

}  // namespace kestrine::document
