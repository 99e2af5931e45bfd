#pragma once
// A read-only view of the theme variables, taken once per render.
//
// The preview reads a few thousand keys ten times a second. Walking the whole variable list for
// each of them would cost a quadratic scan per frame, so a render first indexes the list in one
// pass and then answers every lookup with exactly what the document's own reading gives: keys
// matched without regard to ASCII case, values lower-cased unless the key keeps its case, a
// missing colour key reading "FFFFFF", and the list row of every occurrence.
#include <QHash>
#include <QString>
#include <QStringView>

#include <vector>

namespace kestrine::document {
class ThemeVariables;
}

namespace kestrine::canvas {

class ThemeSnapshot {
 public:
  ThemeSnapshot() = default;
  // The document's list; its positions are the key list's rows.
  explicit ThemeSnapshot(const document::ThemeVariables& variables);

  // Appends the next variable of the list.
  void Add(const QString& key, const QString& value);
  int Size() const { return m_size; }

  // Occurrence n of key as the document reads it.
  QString Get(QStringView key, int n = 0) const;
  // The same, read leniently as a number.
  int Number(QStringView key, int n = 0) const;
  int Count(QStringView key) const;
  // The list row of occurrence n of key; the last occurrence's row when there are fewer; 0 when
  // the key is absent.
  int RowOfOccurrence(QStringView key, int n) const;

 private:
  struct Occurrences {
    std::vector<QString> values;
    std::vector<int> rows;
    mutable int caseKept = -1;  // decided on first read: -1 unknown, 0 no, 1 yes
    QString key;                // the key as first written, for the case rule
  };
  const Occurrences* Find(QStringView key) const;

  QHash<QString, Occurrences> m_byKey;  // ASCII-lower-cased key
  int m_size = 0;
};

}  // namespace kestrine::canvas
