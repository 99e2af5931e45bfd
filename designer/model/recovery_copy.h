#pragma once
// Recovery copies: what a designer that dies (a crash, a kill, a lost session) leaves of a theme
// with unsaved changes, so that the next start can offer it back.
//
// Every running designer window writes at most one file, below RecoveryFolder(), named by the
// window and never shared. The file holds the writer's process identity, the theme's file (or
// none for a theme never saved) and the document's pairs in their order, so a restored document
// is the document as it was, not a re-read and re-sorted theme. A file whose writer still runs is
// that writer's and is never offered; one whose writer is gone is an orphan.
//
// The folder is private to the user (0700), each file 0600, written beside its place and renamed
// over it, so a reader never meets half a copy. Reading is strict: a file that is not wholly
// understood is refused with the reason, never half restored.
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <vector>

#include "designer/model/theme_variables.h"
#include "platform/base/status.h"

namespace kestrine::document {

// A recovery file is a theme's pairs as text; no honest theme comes near this size (the engine
// bridge takes at most this much of a theme, too).
inline constexpr qsizetype kMaxRecoveryFileBytes = qsizetype{64} << 20;
inline constexpr char kRecoveryFileSuffix[] = ".recovery";

// ${XDG_STATE_HOME:-~/.local/state}/brindlefold/kestrine/recovery/, with its trailing "/".
QString RecoveryFolder();

struct RecoveryCopy {
  QString owner;      // the process identity of the designer that wrote it
  QString themePath;  // the theme's file; empty for a theme never saved
  std::vector<TThemeVariable> pairs;
};

// The file's bytes for a copy.
QByteArray RecoveryFileBytes(const RecoveryCopy& copy);
// The copy a file's bytes hold; a failure says what is wrong with them.
bf::Result<RecoveryCopy> ParseRecoveryFile(const QByteArray& bytes);

// Writes the copy to file privately and atomically, making the folder (0700) when missing.
bf::Status WriteRecoveryFile(const QString& file, const RecoveryCopy& copy);
bf::Result<RecoveryCopy> ReadRecoveryFile(const QString& file);
// Removes the file; a file that is already gone is no failure.
bf::Status RemoveRecoveryFile(const QString& file);
// Sets a file that cannot be read aside (its name gains ".damaged"), so it is offered no more
// and still lost to nobody.
bf::Status SetDamagedRecoveryFileAside(const QString& file);

// A new file name in folder for a designer window of this process: unique between the windows
// of a process and between processes.
QString NewRecoveryFileName(const QString& folder);

// The recovery files in folder whose writers no longer run, newest first. Files of running
// designers, of another machine, or that cannot be read enough to tell are left out; the last
// are offered as damaged (damaged is filled with them when given).
QStringList OrphanedRecoveryFiles(const QString& folder, QStringList* damaged = nullptr);

// When a file was last written (its modification time).
QDateTime RecoveryFileTime(const QString& file);

}  // namespace kestrine::document
