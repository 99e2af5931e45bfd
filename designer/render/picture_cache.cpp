/*
 * Turns theme file names into decoded pictures and remembers the outcome, including that a file is
 * missing. Lookup serves from m_entries and calls Load only for a new or stale entry; Load finds
 * the file through ResolvePath, which walks cached folder listings. Revalidate drops the listings
 * and marks entries stale, so disk changes are noticed only after it or a change of folder.
 */
#include "designer/render/picture_cache.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>

namespace kestrine::canvas {
namespace {

QString ExtensionOf(const QString& fileName) {
  const qsizetype dot = fileName.lastIndexOf(u'.');
  return dot < 0 ? QString() : fileName.mid(dot + 1).toLower();
}

QImage DrawMissingPictureIcon() {
  QImage icon(16, 16, QImage::Format_ARGB32_Premultiplied);
  icon.fill(Qt::transparent);
  QPainter painter(&icon);
  painter.setPen(QColor(96, 96, 96));
  painter.setBrush(QColor(255, 255, 255));
  painter.drawRect(0, 0, 15, 15);
  painter.setPen(QPen(QColor(200, 30, 30), 2));
  painter.drawLine(4, 4, 11, 11);
  painter.drawLine(11, 4, 4, 11);
  return icon;
}

}  // namespace

const QImage& MissingPictureIcon() {
  static const QImage icon = DrawMissingPictureIcon();
  return icon;
}

void PictureCache::SetThemeFolder(const QString& folder) {
  QString normalized = folder;
  if (!normalized.isEmpty() && !normalized.endsWith(u'/')) normalized += u'/';
  // Compared after the slash is added, so the same folder given with and without it does not empty
  // the cache.
  if (normalized == m_folder) return;
  m_folder = normalized;
  m_entries.clear();
  m_listings.clear();
}

void PictureCache::Revalidate() {
  m_listings.clear();
  // Entries are marked, not removed, so that Load still has the old path, time and size to compare
  // and can keep an unchanged picture.
  for (Entry& entry : m_entries) entry.stale = true;
}

const QStringList& PictureCache::Listing(const QString& folder) {
  auto found = m_listings.find(folder);
  if (found == m_listings.end()) {
    found = m_listings.insert(folder, QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                                                 QDir::NoDotAndDotDot,
                                                             QDir::Name));
  }
  return found.value();
}

QString PictureCache::ResolvePath(const QString& fileName) {
  if (m_folder.isEmpty() || fileName.isEmpty()) return {};
  // Theme files written on Windows separate folders with "\".
  const QStringList parts = QString(fileName).replace(u'\\', u'/').split(u'/', Qt::KeepEmptyParts);
  if (fileName.startsWith(u'/') || fileName.startsWith(u'\\') || (fileName.size() > 1 && fileName[1] == u':')) {
    return {};
  }
  QString path = m_folder;
  for (qsizetype i = 0; i < parts.size(); ++i) {
    const QString& part = parts[i];
    // Empty parts and "." are skipped, so "icons//a.png" and "./icons/a.png" both resolve like
    // "icons/a.png".
    if (part.isEmpty() || part == u".") continue;
    if (part == u"..") return {};
    QString matched;
    for (const QString& candidate : Listing(path)) {
      if (candidate == part) {
        matched = candidate;
        break;
      }
      // An exact match wins wherever it stands in the listing; failing that, the first name
      // differing only in case is taken.
      if (matched.isEmpty() && candidate.compare(part, Qt::CaseInsensitive) == 0) matched = candidate;
    }
    if (matched.isEmpty()) return {};
    path += matched;
    if (i + 1 < parts.size()) path += u'/';
  }
  const QFileInfo info(path);
  return info.isFile() ? path : QString();
}

void PictureCache::Load(const QString& fileName, Entry& entry) {
  entry.stale = false;
  const QString path = ResolvePath(fileName);
  const QFileInfo info(path);
  const QDateTime modified = path.isEmpty() ? QDateTime() : info.lastModified();
  const qint64 size = path.isEmpty() ? -1 : info.size();
  // The loaded flag matters for missing files: a new entry already has an empty path, null time
  // and size -1, the same as a missing file, and would otherwise return here before its extension
  // is set.
  if (entry.loaded && path == entry.path && modified == entry.modified && size == entry.size) return;
  entry.loaded = true;
  entry.path = path;
  entry.modified = modified;
  entry.size = size;
  entry.picture = ThemePicture{};
  entry.picture.extension = ExtensionOf(fileName);
  entry.picture.exists = !path.isEmpty();
  // Other file types are reported as existing, but their image stays null.
  const bool drawable = entry.picture.extension == u"png" || entry.picture.extension == u"gif";
  if (entry.picture.exists && drawable) {
    // A GIF decodes to its first frame.
    entry.picture.image = QImage(path).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    ++m_decodes;
  }
}

const ThemePicture& PictureCache::Lookup(const QString& fileName) {
  auto found = m_entries.find(fileName);
  if (found == m_entries.end()) {
    found = m_entries.insert(fileName, Entry{});
    Load(fileName, found.value());
  } else if (found->stale) {
    Load(fileName, found.value());
  }
  // The reference points into m_entries, so use it before another lookup inserts an entry or the
  // theme folder changes.
  return found->picture;
}

}  // namespace kestrine::canvas
