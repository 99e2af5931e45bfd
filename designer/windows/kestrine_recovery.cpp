// The main window's side of crash recovery: offering at start the copies that ended designers
// left, and restoring one as an unsaved document with its original file.
//
// A copy is offered with three answers: Restore (the document comes back; the copy becomes this
// window's own until the theme is saved), Discard (the copy is removed) and Later (it is kept and
// offered at the next start). A copy that cannot be read is set aside and named, never removed.
#include <QDateTime>
#include <QDir>
#include <QLocale>

#include "designer/model/recovery_copy.h"
#include "designer/model/recovery_writer.h"
#include "designer/model/theme_variables.h"
#include "designer/windows/kestrine_unit.h"

namespace kestrine::document {

namespace {

enum RecoveryAnswer { kRestore = 0, kDiscard = 1, kLater = 2 };

QString NameOf(const RecoveryCopy& copy) {
  for (const TThemeVariable& pair : copy.pairs)
    if (AsciiLower(pair.key) == u"name") return pair.value;
  return {};
}

}  // namespace

void TKestrine::KeepRecoveryCopies() {
  if (m_recovery) return;
  m_recovery = new RecoveryWriter(m_document, [this] { return m_themePath; }, RecoveryFolder(), kRecoveryInterval, this);
  connect(m_recovery, &RecoveryWriter::failed, this,
          [this](const QString& reason) { Tell(tr(kRecoveryWriteFailed).arg(reason)); });
}

void TKestrine::OfferRecovery() {
  QStringList damaged;
  const QStringList copies = OrphanedRecoveryFiles(RecoveryFolder(), &damaged);
  for (const QString& file : damaged) {
    const bf::Status aside = SetDamagedRecoveryFileAside(file);
    Tell(aside.ok() ? tr(kRecoverySetAside).arg(QDir::toNativeSeparators(file))
                    : tr(kRecoveryUnreadable).arg(QDir::toNativeSeparators(file), QString::fromStdString(aside.message())));
  }
  for (const QString& file : copies) {
    bf::Result<RecoveryCopy> copy = ReadRecoveryFile(file);
    if (!copy.ok()) continue;  // gone or changed since it was listed: nothing to offer
    const QString theme = copy->themePath.isEmpty() ? tr("never saved") : QDir::toNativeSeparators(copy->themePath);
    const QString when = QLocale().toString(RecoveryFileTime(file), QLocale::ShortFormat);
    const int answer =
        Choose(tr(kRecoveryQuestion).arg(NameOf(*copy), theme, when), {tr("&Restore"), tr("&Discard"), tr("&Later")});
    if (answer == kDiscard) {
      const bf::Status removed = RemoveRecoveryFile(file);
      if (!removed.ok()) Tell(QString::fromStdString(removed.message()));
    }
    if (answer != kRestore) continue;
    RestoreRecoveredTheme(*copy);
    m_recovery->Adopt(file);
    // One document per window: the other copies wait for the next start.
    return;
  }
}

void TKestrine::RestoreRecoveredTheme(const RecoveryCopy& copy) {
  m_preview->ClearItemList();
  m_document.SetOpening(true);
  m_document.Clear();
  for (const TThemeVariable& pair : copy.pairs) m_document.AppendVariable(pair.key, pair.value);
  m_document.SetOpening(false);
  // What was restored was never saved: it counts as changed with nothing to undo.
  m_document.SetModified(true);
  m_themeOpen = true;
  SetThemePath(copy.themePath);
  SetCombosEnabled(true);
  m_preview->ResetSelection();
  RenderPreview(true);
  SetSaveAndInstallEnabled(!copy.themePath.isEmpty());
  SetEditingCommandsEnabled(true);
  ShowReplacedTheme();
}

}  // namespace kestrine::document
