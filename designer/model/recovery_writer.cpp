/*
 * Turns the document's change signals into delayed writes of a recovery file. Both signals meet in
 * DocumentChanged, which either discards the copy or arms a single-shot timer whose timeout runs
 * WriteNow. m_written remembers that there is a file to remove, m_told that a write failure was
 * already reported.
 */
#include "designer/model/recovery_writer.h"

#include "designer/model/recovery_copy.h"
#include "designer/model/theme_variables.h"
#include "platform/os/process_identity.h"

namespace kestrine::document {

RecoveryWriter::RecoveryWriter(ThemeVariables& document, std::function<QString()> themePath, const QString& folder,
                               std::chrono::milliseconds interval, QObject* parent)
    : QObject(parent), m_document(document), m_themePath(std::move(themePath)),
      m_file(NewRecoveryFileName(folder)), m_interval(interval) {
  m_timer.setSingleShot(true);
  connect(&m_timer, &QTimer::timeout, this, &RecoveryWriter::WriteNow);
  connect(&m_document, &ThemeVariables::changed, this, &RecoveryWriter::DocumentChanged);
  connect(&m_document, &ThemeVariables::modifiedChanged, this, &RecoveryWriter::DocumentChanged);
}

void RecoveryWriter::DocumentChanged() {
  if (!m_document.Modified()) {
    Discard();
    return;
  }
  // A pending write keeps its time; restarting the timer on each change would postpone it for as
  // long as a drag lasts.
  if (m_timer.isActive()) return;
  using std::chrono::milliseconds;
  // At an interval of 30000 ms, a write 12000 ms ago leaves 18000 to wait, and one 45000 ms ago
  // gives 0. Before the first write the whole interval counts as passed.
  const milliseconds since{m_sinceWrite.isValid() ? m_sinceWrite.elapsed() : m_interval.count()};
  m_timer.start(std::max(milliseconds{0}, m_interval - since));
}

void RecoveryWriter::WriteSoon() {
  m_timer.start(0);
}

void RecoveryWriter::Adopt(const QString& file) {
  if (file == m_file) return;
  Discard();
  m_file = file;
  // Marks the adopted file as ours, so that a Discard before the next write removes it.
  m_written = true;
  WriteSoon();
}

void RecoveryWriter::WriteNow() {
  if (!m_document.Modified()) return;
  if (m_owner.isEmpty()) {
    bf::Result<std::string> identity = bf::os::OwnProcessIdentity();
    if (!identity.ok()) {
      Tell(QString::fromStdString(identity.message()));
      return;
    }
    m_owner = QString::fromStdString(*identity);
  }
  // Started before the attempt, so changes after a failed write wait out the interval too.
  m_sinceWrite.start();
  const bf::Status written = WriteRecoveryFile(m_file, {m_owner, m_themePath ? m_themePath() : QString(), m_document.List()});
  if (!written.ok()) {
    Tell(QString::fromStdString(written.message()));
    return;
  }
  m_written = true;
  m_told = false;
}

void RecoveryWriter::Discard() {
  m_timer.stop();
  if (!m_written) return;
  m_written = false;
  const bf::Status removed = RemoveRecoveryFile(m_file);
  if (!removed.ok()) emit failed(QString::fromStdString(removed.message()));
}

void RecoveryWriter::Tell(const QString& reason) {
  if (std::exchange(m_told, true)) return;
  emit failed(reason);
}

}  // namespace kestrine::document
