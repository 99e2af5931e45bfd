#include "designer/model/theme_document.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>

#include "designer/model/edit_step.h"
#include "designer/model/engine_bridge.h"
#include "designer/model/file_name_case.h"
#include "designer/model/flyout_tables.h"
#include "designer/model/standard_error.h"
#include "designer/model/theme_defaults.h"
#include "designer/model/theme_file_writer.h"

namespace kestrine::document {

bf::Result<ThemeReply> ReadThemeReply(const QString& path, const ThemeReader& reader) {
  // The engine reads a file it may not open as one without variables, which would put the
  // defaults in its place and let the next save write them over it.
  QFile probe(path);
  if (!probe.open(QIODevice::ReadOnly))
    return Failure(QObject::tr(kUnreadableThemeFile).arg(QDir::toNativeSeparators(path), probe.errorString()));
  if (probe.size() > kMaxThemeXmlBytes) {
    constexpr double kMiB = 1024.0 * 1024.0;
    return Failure(QObject::tr(kThemeFileTooLarge)
                       .arg(QDir::toNativeSeparators(path))
                       .arg(probe.size() / kMiB, 0, 'f', 1)
                       .arg(kMaxThemeXmlBytes >> 20),
                   bf::ErrorKind::kRefused);
  }
  probe.close();
  ThemeReply reply = reader(path);
  if (!reply.failure.isEmpty()) return Failure(reply.failure);
  return reply;
}

bf::Result<OpenedDocument> OpenThemeDocument(ThemeVariables& document, const QString& path, const ThemeReader& reader,
                                             const Progress& progress, const std::function<void()>& defaultsMissing) {
  // The reply is fetched before the document is touched: a failed read leaves the document, its
  // history and its modified flag exactly as they were.
  ThemeReply reply;
  if (QFileInfo(path).isFile()) {
    bf::Result<ThemeReply> read = ReadThemeReply(path, reader);
    if (!read) return read.status();
    reply = std::move(read).value();
  }
  document.SetOpening(true);
  // The reply is in hand, so this load cannot fail.
  const bf::Result<int> pairs = LoadThemeVariables(document, path, [&reply](const QString&) { return std::move(reply); });
  reply = ThemeReply();  // the variables hold it all now; a large theme's reply need not outlive its reading
  OpenedDocument result;
  result.pairs = pairs.ok() ? *pairs : 0;
  result.defaultsMissing = ApplyThemeDefaults(document);
  if (result.defaultsMissing && defaultsMissing) defaultsMissing();
  flyout::NormalizeFlyoutTables(document);
  document.SortVariables(progress);
  document.SetModified(false);
  document.SetOpening(false);
  return result;
}

ThemeReply ReadThemeWithEngine(const QString& designerFolder, const QString& themePath,
                               const std::function<void()>& whileWaiting) {
  EngineCall call{EngineProgram(designerFolder), QStringLiteral("SYSTEMTHEME"), {themePath}};
  call.maxReply = kMaxThemeReply;
  const EngineReply engine = RunEngine(call, whileWaiting);
  ThemeReply reply(engine.text);
  reply.failure = EngineReplyFault(engine);
  return reply;
}

ThemeReader EngineThemeReader(const QString& designerFolder) {
  return [designerFolder](const QString& path) { return ReadThemeWithEngine(designerFolder, path); };
}

void NewThemeDocument(ThemeVariables& document, const Progress& progress) {
  // Filled like a file being read: nothing of it is recorded, and the key list is reset once.
  document.SetOpening(true);
  document.Clear();
  ApplyThemeDefaults(document);
  flyout::NormalizeFlyoutTables(document);
  document.SortVariables(progress);
  // A new theme starts its own history and counts as unsaved until it is written.
  document.SetOpening(false);
  document.SetModified(true);
}

bf::Status SaveThemeDocument(ThemeVariables& document, const QString& path, const Progress& progress) {
  {
    // The form every saved theme is brought into is no edit of the author's.
    UpkeepStep upkeep(document);
    flyout::NormalizeFlyoutTables(document);
    MatchFileNamesToFolder(document, ThemeFolderOf(path));
    document.SortVariables(progress);
  }
  return WriteThemeFile(document, path, [&] {
    if (progress) progress(5);
  });
}

QString RelativeToThemeFolder(const QString& chosen, const QString& themeFolder) {
  if (themeFolder.isEmpty() || !chosen.startsWith(themeFolder, Qt::CaseSensitive)) return {};
  return chosen.mid(themeFolder.size());
}

QString ThemeFolderOf(const QString& themePath) {
  if (themePath.isEmpty()) return {};
  QString folder = QFileInfo(themePath).path();
  if (!folder.endsWith(u'/')) folder += u'/';
  return folder;
}

QString ThemeFolderName(const QString& themeName) {
  constexpr qsizetype kMaxFolderName = 64;
  QString name;
  for (const QChar c : themeName) name += (c == u'/' || c == u'\\' || c.category() == QChar::Other_Control) ? u'_' : c;
  const auto trimmable = [](QChar c) { return c == u' ' || c == u'.' || c.isSpace(); };
  while (!name.isEmpty() && trimmable(name.front())) name.remove(0, 1);
  name.truncate(kMaxFolderName);
  while (!name.isEmpty() && trimmable(name.back())) name.chop(1);
  return name.isEmpty() ? QStringLiteral("Theme") : name;
}

QString FirstFreePath(const QString& base, const std::function<bool(const QString& path)>& taken) {
  QString path = base;
  for (int n = 2; taken(path); ++n) path = base + u' ' + QString::number(n);
  return path;
}

QString ThemeFileForChoice(const QString& chosen, const QString& themesFolder, const QString& themeName) {
  if (chosen.isEmpty() || themesFolder.isEmpty()) return chosen;
  // A folder that does not exist has no canonical path: it is not the Themes root either.
  const QString root = QFileInfo(themesFolder).canonicalFilePath();
  if (root.isEmpty() || QFileInfo(QFileInfo(chosen).absolutePath()).canonicalFilePath() != root) return chosen;
  const QString folder =
      FirstFreePath(QDir(themesFolder).absoluteFilePath(ThemeFolderName(themeName)),
                    [](const QString& candidate) { return QFileInfo::exists(candidate + QStringLiteral("/theme.xml")); });
  QDir().mkpath(folder);
  return folder + QStringLiteral("/theme.xml");
}

}  // namespace kestrine::document
