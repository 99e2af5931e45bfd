/*
 * Tests pairs by a real round trip: ReadBackAfterWriting writes them to a temporary file, hands
 * its path to the caller's reader and parses the reply. CheckStorable does this for one pair and
 * words the refusal, PairsNotReadBack for a whole list, matching pairs by key and occurrence. Both
 * pass a failed trial on as its own status, so it is not mistaken for a changed value.
 */
#include "designer/model/value_round_trip.h"

#include <QFile>
#include <QObject>
#include <QTemporaryDir>

#include <algorithm>
#include <map>
#include <utility>

#include "designer/model/key_text.h"
#include "designer/model/standard_error.h"
#include "designer/model/theme_file_writer.h"

namespace kestrine::document {
namespace {

// The n-th occurrence of each key, keys compared as the document compares them.
using Occurrence = std::pair<QString, int>;

// Keys are folded first, so "Ab" at 0 and "aB" at 1 become ("ab", 0) -> 0 and ("ab", 1) -> 1.
std::map<Occurrence, int> IndexOccurrences(const std::vector<TThemeVariable>& pairs) {
  std::map<Occurrence, int> index;
  std::map<QString, int> seen;
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    const QString key = AsciiLowerText(pairs[i].key);
    index[{key, seen[key]++}] = static_cast<int>(i);
  }
  return index;
}

QString Quoted(const QString& text) { return QStringLiteral("\u201C%1\u201D").arg(text); }

}  // namespace

bf::Result<std::vector<TThemeVariable>> ReadBackAfterWriting(const std::vector<TThemeVariable>& pairs,
                                                             const ThemeReader& reader) {
  // Removes the folder and the trial file when it goes out of scope, so the reader must be done
  // with the path before this function returns.
  QTemporaryDir folder;
  if (!folder.isValid()) return Failure(QObject::tr("no folder for a trial theme file: %1").arg(folder.errorString()));
  const QString path = folder.filePath(QStringLiteral("theme.xml"));
  QFile file(path);
  const QByteArray bytes = ThemeFileBytes(pairs);
  // The flush brings out write errors that buffering would otherwise hide until the file is
  // closed.
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush())
    return Failure(QObject::tr("a trial theme file cannot be written: %1").arg(file.errorString()));
  file.close();
  const ThemeReply reply = reader(path);
  if (!reply.failure.isEmpty()) return Failure(reply.failure);
  return PairsOfReply(reply.text);
}

bf::Status CheckStorable(const QString& key, const QString& value, const ThemeReader& reader) {
  const bf::Result<std::vector<TThemeVariable>> back = ReadBackAfterWriting({{key, value}}, reader);
  if (!back) return back.status();
  const std::vector<TThemeVariable>& pairs = *back;
  // An exact comparison: a key or value that differs only in letter case is refused as well.
  if (pairs.size() == 1 && pairs.front().key == key && pairs.front().value == value) return {};
  const QString start = QObject::tr("A theme file cannot hold this as typed");
  // A pair still under the typed key is looked for first, wherever it stands, so that the reason
  // shows what became of the author's value rather than some other pair.
  for (const TThemeVariable& pair : pairs) {
    if (pair.key == key)
      return Failure(QObject::tr("%1: it would read back as %2.").arg(start, Quoted(pair.value)), bf::ErrorKind::kRefused);
  }
  if (pairs.empty()) return Failure(QObject::tr("%1: it would not read back at all.").arg(start), bf::ErrorKind::kRefused);
  return Failure(QObject::tr("%1: it would read back as a key %2 of its own.").arg(start, Quoted(pairs.front().key)),
                 bf::ErrorKind::kRefused);
}

bf::Result<std::vector<int>> PairsNotReadBack(const std::vector<TThemeVariable>& pairs, const ThemeReader& reader) {
  const bf::Result<std::vector<TThemeVariable>> back = ReadBackAfterWriting(pairs, reader);
  if (!back) return back.status();
  const std::map<Occurrence, int> written = IndexOccurrences(pairs);
  const std::map<Occurrence, int> read = IndexOccurrences(*back);
  std::vector<int> changed;
  // Matching by occurrence instead of position keeps a lost pair from marking unrelated keys
  // behind it; only later occurrences of its own key move up.
  for (const auto& [occurrence, i] : written) {
    const auto found = read.find(occurrence);
    const TThemeVariable& pair = pairs[static_cast<std::size_t>(i)];
    if (found == read.end() || (*back)[static_cast<std::size_t>(found->second)] != pair) changed.push_back(i);
  }
  // The map runs in key order, so changes to "z" at 0 and "a" at 1 are collected as 1, 0 and need
  // sorting into list order.
  std::sort(changed.begin(), changed.end());
  return changed;
}

}  // namespace kestrine::document
