#pragma once
// Theme pictures, decoded once and kept while their files stay the same.
//
// The preview draws ten times a second and must not read the disk while doing so: a picture is
// found and decoded the first time a render asks for it, and afterwards served from memory. Only
// a reloading render (opening, editing, switching mode) marks the cache stale, so that the next
// use of each picture compares its file's modification time and size and decodes it again if
// they changed. A file that is missing is remembered as missing in the same way.
//
// Theme files name pictures by paths relative to the theme folder, written on a system that
// ignores letter case; each path component is therefore matched without regard to case. Paths
// that would leave the theme folder (absolute, or with "..") are treated as missing.
#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QString>
#include <QStringList>

namespace kestrine::canvas {

struct ThemePicture {
  bool exists = false;  // a regular file of that name is in the theme folder
  QString extension;    // lower-case text after the last "."
  QImage image;         // decoded picture; null when the file is not a picture we can read
};

class PictureCache {
 public:
  // The folder the names are relative to, with or without a trailing "/". Changing it empties
  // the cache.
  void SetThemeFolder(const QString& folder);

  // Every cached picture and folder listing is checked against the disk again on its next use.
  void Revalidate();

  const ThemePicture& Lookup(const QString& fileName);
  // The full path of an existing theme file, letter case ignored; empty when there is none.
  QString ResolvePath(const QString& fileName);

  // Number of pictures decoded so far (for checking that redraws do not decode again).
  int DecodeCount() const { return m_decodes; }

 private:
  struct Entry {
    ThemePicture picture;
    QString path;
    QDateTime modified;
    qint64 size = -1;
    bool stale = false;
    bool loaded = false;
  };
  void Load(const QString& fileName, Entry& entry);
  const QStringList& Listing(const QString& folder);

  QString m_folder;  // with a trailing "/"; empty: no theme folder, every picture is missing
  QHash<QString, Entry> m_entries;
  QHash<QString, QStringList> m_listings;
  int m_decodes = 0;
};

// The designer's 16 × 16 icon for a picture whose file is missing.
const QImage& MissingPictureIcon();

}  // namespace kestrine::canvas
