#pragma once
// A folder nobody may write, as an installation for all users is; root is refused only by an
// immutable folder. Undone when the object goes, so the temporary folders can be removed.
#include <QFile>
#include <QProcess>
#include <QString>

namespace kestrine::testing {

inline bool CanCreateFileIn(const QString& folder) {
  QFile probe(folder + QStringLiteral("/probe"));
  const bool created = probe.open(QIODevice::WriteOnly);
  if (created) probe.remove();
  return created;
}

class UnwritableFolder {
 public:
  explicit UnwritableFolder(const QString& folder) : m_folder(folder) {
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                      QFileDevice::ExeOther);
    if (CanCreateFileIn(folder)) m_immutable = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), folder}) == 0;
  }
  ~UnwritableFolder() {
    if (m_immutable) QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), m_folder});
    QFile::setPermissions(m_folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  }
  UnwritableFolder(const UnwritableFolder&) = delete;
  UnwritableFolder& operator=(const UnwritableFolder&) = delete;
  bool Unwritable() const { return !CanCreateFileIn(m_folder); }

 private:
  QString m_folder;
  bool m_immutable = false;
};

}  // namespace kestrine::testing
