/*
 * Renders one theme file to a PNG from the command line, without a window. The arguments are
 * parsed into a request, the process environment is prepared, the QGuiApplication is created, and
 * then the theme is opened, drawn by the same PreviewRenderer that the preview pane uses, and
 * written out. The environment has to be set before the application object exists, because Qt
 * picks its platform in that constructor. A failure travels back as an exit code with a text,
 * which RunHeadlessRender prints to stderr; 0 means the picture was committed.
 */
#include "designer/canvas/headless_render.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSaveFile>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <unistd.h>

#include "designer/canvas/gadget_picture.h"
#include "designer/canvas/item_list.h"
#include "designer/canvas/preview_renderer.h"
#include "designer/document/theme_document.h"
#include "designer/document/thumbnail.h"

namespace kestrine::canvas {
namespace {

constexpr char kUsage[] = "usage: kestrine --render THEME_XML OUT_PNG [--undocked] [--mailboxes N] [--thumbnail]";

// Takes only a whole decimal number within the limit: "3" is stored, while "3x" and "-1" are
// refused and *count keeps its old value.
bool ReadMailboxCount(const char* text, int* count) {
  const QString value = QString::fromLocal8Bit(text);
  bool ok = false;
  const int number = value.toInt(&ok, 10);
  if (!ok || number < 0 || number > kMaxPreviewMailboxes) return false;
  *count = number;
  return true;
}

// The offscreen platform draws fonts and pictures without a display; a caller who chose a
// platform keeps it.
void PrepareOffscreenPlatform() {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  if (!std::getenv("XDG_RUNTIME_DIR")) {
    // Qt insists on a private runtime folder; without a session, make one.
    const QByteArray folder = QDir::tempPath().toLocal8Bit() + "/kestrine-runtime-" + QByteArray::number(getuid());
    QDir().mkpath(QString::fromLocal8Bit(folder));
    QFile::setPermissions(QString::fromLocal8Bit(folder), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                              QFileDevice::ExeOwner);
    setenv("XDG_RUNTIME_DIR", folder.constData(), 1);
  }
}

}  // namespace

// Writes into the request as it reads, so after a false return the request may be partly filled
// and must not be used. Options may stand before, between or after the two paths.
bool ParseHeadlessRender(int argc, char** argv, HeadlessRenderRequest* request, QString* error) {
  std::vector<const char*> positional;
  for (int i = 1; i < argc; ++i) {
    const char* argument = argv[i];
    // Accepted only as the first argument; further along, --render ends in the unknown option
    // error.
    if (std::strcmp(argument, "--render") == 0 && i == 1) continue;
    if (std::strcmp(argument, "--undocked") == 0) {
      request->undocked = true;
    } else if (std::strcmp(argument, "--thumbnail") == 0) {
      request->thumbnail = true;
    } else if (std::strcmp(argument, "--mailboxes") == 0) {
      if (i + 1 >= argc || !ReadMailboxCount(argv[i + 1], &request->mailboxes)) {
        *error = QStringLiteral("--mailboxes takes a number from 0 to %1").arg(kMaxPreviewMailboxes);
        return false;
      }
      // Steps over the number just read, which would otherwise be counted as a path.
      ++i;
    } else if (std::strncmp(argument, "--", 2) == 0) {
      *error = QStringLiteral("unknown option %1").arg(QString::fromLocal8Bit(argument));
      return false;
    } else {
      // Only two dashes mark an option, so "-x" lands here as a path.
      positional.push_back(argument);
    }
  }
  if (positional.size() != 2) {
    *error = QString::fromLatin1(kUsage);
    return false;
  }
  request->themePath = QString::fromLocal8Bit(positional[0]);
  request->outputPath = QString::fromLocal8Bit(positional[1]);
  return true;
}

HeadlessRenderResult RenderThemeHeadless(const HeadlessRenderRequest& request, const QString& designerFolder) {
  HeadlessRenderResult result;
  // Leaves result.image null, which is how RunHeadlessRender recognises a failure.
  const auto fail = [&result](int exitCode, const QString& error) {
    result.exitCode = exitCode;
    result.error = error;
    return result;
  };
  if (!QFileInfo(request.themePath).isFile())
    return fail(document::kExitFailed, QStringLiteral("%1: no such theme file").arg(request.themePath));
  // The theme's folder is derived from this path, so it is made absolute; messages keep the path
  // as the caller typed it.
  const QString themePath = QFileInfo(request.themePath).absoluteFilePath();
  document::ThemeVariables variables;
  const document::OpenResult opened =
      document::OpenThemeDocument(variables, themePath, document::EngineThemeReader(designerFolder));
  if (!opened.opened) return fail(document::kExitFailed, opened.failure);
  // A picture of the default theme would pass a file that is no theme off as one.
  if (opened.pairs == 0) {
    return fail(document::kExitBadInput,
                QStringLiteral("%1: %2").arg(request.themePath, QString::fromLatin1(document::kNoThemeVariables)));
  }

  ItemList items;
  PreviewRenderer renderer(items);
  PreviewState& state = renderer.State();
  state.PreviewMode = request.undocked ? GadgetMode::Undocked : GadgetMode::Docked;
  state.PreviewMailboxCount = request.mailboxes;
  state.Samples = SampleCounts::Fixed(request.mailboxes);
  // PreviewPane also fills surfaceSize and runEngine; here they stay at their defaults.
  PreviewEnvironment& environment = renderer.Environment();
  environment.themeFolder = document::ThemeFolderOf(themePath);
  environment.designerFolder = designerFolder;
  const ThemeSnapshot snapshot(variables);
  // An empty string means success. The picture itself is not returned: it is taken from the
  // renderer's state afterwards.
  const QString failure = renderer.RenderPreview(true, snapshot);
  if (!failure.isEmpty()) return fail(document::kExitFailed, failure);
  result.image = GadgetPicture(state);
  return result;
}

int RunHeadlessRender(int argc, char** argv) {
  HeadlessRenderRequest request;
  QString error;
  // Parsed before QGuiApplication sees argv, since its constructor removes the options that Qt
  // itself understands.
  if (!ParseHeadlessRender(argc, argv, &request, &error)) {
    std::fprintf(stderr, "kestrine: %s\n", qPrintable(error));
    return document::kExitBadInput;
  }
  PrepareOffscreenPlatform();
  QGuiApplication application(argc, argv);
  // applicationDirPath needs the application object and returns no trailing slash, so one is
  // added.
  const HeadlessRenderResult rendered = RenderThemeHeadless(request, QCoreApplication::applicationDirPath() + u'/');
  if (rendered.image.isNull()) {
    std::fprintf(stderr, "kestrine: %s\n", qPrintable(rendered.error));
    return rendered.exitCode;
  }
  const QImage image = request.thumbnail ? document::MakeThumbnailImage(rendered.image) : rendered.image;
  // Written beside the target and renamed, so a failed render never leaves half a picture.
  QSaveFile file(request.outputPath);
  // The order matters: commit is reached only when the whole PNG was written, and without it
  // QSaveFile throws the temporary file away and leaves an existing target as it was.
  if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG") || !file.commit()) {
    std::fprintf(stderr, "kestrine: %s: %s\n", qPrintable(request.outputPath), qPrintable(file.errorString()));
    return document::kExitFailed;
  }
  return 0;
}

}  // namespace kestrine::canvas
