#pragma once
// Keeps a recovery copy of a document while it has unsaved changes.
//
// States: no copy (the document is unmodified, or nothing was written yet); a copy on disk that
// may lag behind the document by up to one interval. The first change after a quiet interval
// is written at once (on the next turn of the event loop, after the edit that caused it has
// finished); further changes are gathered and written when the interval since the last write
// has passed, so a long drag writes a copy at most once per interval. The document becoming
// unmodified (a save, an undo back to the saved state, a theme discarded for another) removes
// the copy; so does Discard(), which a clean close calls. A writer that is destroyed leaves its
// copy: a designer that is ending without a clean close is what the copy is for.
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <functional>

namespace kestrine::document {

class ThemeVariables;

inline constexpr std::chrono::milliseconds kRecoveryInterval{30000};

class RecoveryWriter : public QObject {
  Q_OBJECT

 public:
  // themePath tells the theme's file at the moment of writing (empty for a theme never saved).
  RecoveryWriter(ThemeVariables& document, std::function<QString()> themePath, const QString& folder,
                 std::chrono::milliseconds interval = kRecoveryInterval, QObject* parent = nullptr);

  // The file this writer keeps its copy in.
  const QString& File() const { return m_file; }
  // Removes the copy and forgets pending changes.
  void Discard();
  // Writes at the next turn of the event loop, whatever the interval.
  void WriteSoon();
  // Takes over the copy of an ended designer whose document was restored: the next write goes
  // to that file, so the copy is never missing on the way (until then it is still the old one).
  void Adopt(const QString& file);

 signals:
  // A copy could not be written (told once until a write succeeds again) or removed.
  void failed(const QString& reason);

 private:
  void DocumentChanged();
  void WriteNow();
  void Tell(const QString& reason);

  ThemeVariables& m_document;
  std::function<QString()> m_themePath;
  QString m_file;
  std::chrono::milliseconds m_interval;
  QTimer m_timer;
  QElapsedTimer m_sinceWrite;  // invalid until the first write
  QString m_owner;
  bool m_written = false;
  bool m_told = false;
};

}  // namespace kestrine::document
