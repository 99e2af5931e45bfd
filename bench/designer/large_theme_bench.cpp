// Themes far larger than any author makes, through the designer's real commands:
//
//   large_theme_bench
//
// 1. The first frame of themes with 2,500 to 20,000 pictures, which registers every picture in
//    the item list, against opening the same theme (the engine's read of the file, the baseline
//    of this run). Registering grows with the pictures, so the ratio stays flat from row to row.
// 2. The peak memory of "kestrine --resave" on a theme of about 60 MB, against the file's size
//    (the system reports the larger of the program and the engine it waits for, so the engine's
//    own read of the same file is printed beside it).
//
// Fails when a frame does not hold one selectable object per picture and mailbox row, when the
// item list does not hold an entry per picture, or when the resave does not write the theme.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "designer/model/standard_error.h"
#include "designer/model/theme_document.h"
#include "designer/model/theme_files.h"
#include "designer/model/theme_variables.h"
#include "designer/render/item_list.h"
#include "designer/render/preview_renderer.h"
#include "designer/render/theme_snapshot.h"

namespace {

using namespace kestrine;

constexpr int kMailboxes = 2;
constexpr std::size_t kMailboxRows = 3;  // caption, unread, total

double Milliseconds(const QElapsedTimer& timer) { return timer.nsecsElapsed() / 1e6; }

// The shipped dark theme's general part with `pictures` picture items (or `texts` text items).
QByteArray ThemeText(int pictures, int texts) {
  QByteArray text = "<?xml version=\"1.0\" type=\"brindlefold theme\"?>\r\n<general>\r\n"
                    "\t<positionmethod>automatic</positionmethod>\r\n\t<style>automatic</style>\r\n"
                    "\t<topcolor>1b2430</topcolor>\r\n\t<bottomcolor>2e3b4e</bottomcolor>\r\n"
                    "\t<small>\r\n\t\t<small_width>130</small_width>\r\n\t\t<small_height>140</small_height>\r\n"
                    "\t</small>\r\n</general>\r\n";
  for (int i = 0; i < pictures; ++i) {
    text += "<additional>\r\n\t<additional_image>\r\n";
    text += "\t\t<additional_image_id_small>" + QByteArray::number(i) + "</additional_image_id_small>\r\n";
    text += "\t\t<additional_imagex_small>" + QByteArray::number(i % 100) + "</additional_imagex_small>\r\n";
    text += "\t\t<additional_imagey_small>" + QByteArray::number(i % 120) + "</additional_imagey_small>\r\n";
    text += "\t\t<additional_imageurl_small>p" + QByteArray::number(i % 3) + ".png</additional_imageurl_small>\r\n";
    text += "\t\t<additional_image_mailboxref_small>-1</additional_image_mailboxref_small>\r\n";
    text += "\t</additional_image>\r\n</additional>\r\n";
  }
  for (int i = 0; i < texts; ++i)
    text += "\t<additional_text_small>Text number " + QByteArray::number(i) + " with a few words</additional_text_small>\r\n";
  return text;
}

QString WriteTheme(const QTemporaryDir& folder, const QString& name, const QByteArray& text) {
  const QString path = folder.filePath(name);
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size()) return {};
  return path;
}

bool FirstFrame(const QTemporaryDir& folder, const QString& designerFolder, int pictures) {
  const QString path = WriteTheme(folder, QStringLiteral("pictures%1.xml").arg(pictures), ThemeText(pictures, 0));
  document::ThemeVariables theme;
  QElapsedTimer timer;
  timer.start();
  const bf::Result<document::OpenedDocument> opened =
      document::OpenThemeDocument(theme, path, document::EngineThemeReader(designerFolder));
  const double open = Milliseconds(timer);
  if (!opened) {
    std::fprintf(stderr, "%d pictures: the theme did not open: %s\n", pictures, opened.message().c_str());
    return false;
  }
  canvas::ItemList items;
  canvas::PreviewRenderer renderer(items);
  renderer.State().PreviewMailboxCount = kMailboxes;
  renderer.Environment().themeFolder = folder.path() + u'/';
  renderer.Environment().designerFolder = designerFolder;
  timer.restart();
  const QString failure = document::ReasonOf(renderer.RenderPreview(true, canvas::ThemeSnapshot(theme)));
  const double frame = Milliseconds(timer);
  const std::size_t objects = renderer.State().Objects.size();
  const std::size_t entries = items.Entries().size();
  std::printf("%6d pictures: open %8.1f ms, first frame %8.1f ms (x%5.2f of open), %zu objects, %zu entries\n",
              pictures, open, frame, frame / open, objects, entries);
  const std::size_t expectedObjects = pictures + kMailboxRows * kMailboxes;
  if (!failure.isEmpty() || objects != expectedObjects || entries != pictures + kMailboxRows) {
    std::fprintf(stderr, "%d pictures: %s, %zu objects (expected %zu), %zu entries\n", pictures,
                 qPrintable(failure.isEmpty() ? QStringLiteral("drawn") : failure), objects, expectedObjects, entries);
    return false;
  }
  return true;
}

// Runs the program and answers its peak resident size in KiB (the largest of it and the
// engine it waits for), or -1 when it failed.
long PeakKibOf(const QString& program, const QStringList& arguments) {
  std::vector<QByteArray> words{QFile::encodeName(program)};
  for (const QString& argument : arguments) words.push_back(QFile::encodeName(argument));
  std::vector<char*> argv;
  for (QByteArray& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    // Only the figures are wanted: the replies and remarks of the run go nowhere.
    const int nowhere = open("/dev/null", O_WRONLY);
    dup2(nowhere, STDOUT_FILENO);
    dup2(nowhere, STDERR_FILENO);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (child < 0 || wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return -1;
  return usage.ru_maxrss;
}

bool ResaveMemory(const QTemporaryDir& folder, const QString& designerFolder) {
  constexpr int kTexts = 720'000;  // about 60 MB of text items
  const QString path = WriteTheme(folder, QStringLiteral("large.xml"), ThemeText(0, kTexts));
  const QString out = folder.filePath(QStringLiteral("large-out.xml"));
  const double fileMib = QFileInfo(path).size() / 1048576.0;
  const long peak = PeakKibOf(designerFolder + QStringLiteral("kestrine"), {QStringLiteral("--resave"), path, out});
  const long engine = PeakKibOf(document::EngineProgram(designerFolder), {QStringLiteral("SYSTEMTHEME"), u'?' + path});
  if (peak < 0 || engine < 0 || QFileInfo(out).size() < QFileInfo(path).size() / 2) {
    std::fprintf(stderr, "resave of the large theme failed\n");
    return false;
  }
  std::printf("resave of a %.1f MiB theme: peak of kestrine and its engine %.1f MiB (x%.2f of the file); the engine's "
              "read alone %.1f MiB (x%.2f)\n",
              fileMib, peak / 1024.0, peak / 1024.0 / fileMib, engine / 1024.0, engine / 1024.0 / fileMib);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QGuiApplication application(argc, argv);
  const QString designerFolder = QStringLiteral(BF_STAGE_DIR);
  QTemporaryDir folder;
  bool good = true;
  for (int pictures : {2'500, 5'000, 10'000, 20'000}) good = FirstFrame(folder, designerFolder, pictures) && good;
  good = ResaveMemory(folder, designerFolder) && good;
  return good ? 0 : 1;
}
