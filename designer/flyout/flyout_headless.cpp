/*
 * Draws a theme's flyout into a PNG from the command line, without a window. RunFlyoutRender
 * parses the arguments, prepares the environment, creates the Qt application and hands the request
 * to RenderFlyoutHeadless, which opens the theme, loads its tables, draws them and cuts the flyout
 * out of the renderer's surface. Errors travel back as text and are printed in one place; the exit
 * code is 2 for bad arguments and 1 for a failed render or write.
 */
#include "designer/flyout/flyout_headless.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSaveFile>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <unistd.h>

#include "designer/canvas/lenient_number.h"
#include "designer/document/theme_document.h"

namespace kestrine::flyout {
namespace {

constexpr char kUsage[] = "usage: kestrine --render-flyout THEME_XML OUT_PNG [--mails N]";

bool ReadMailCount(const char* text, int* count) {
  bool ok = false;
  const int number = QString::fromLocal8Bit(text).toInt(&ok, 10);
  // A refused number leaves *count untouched, so the request keeps the value it had.
  if (!ok || number < 0 || number > kMaxSampleMails) return false;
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
    // mkpath also succeeds when an earlier run has left the folder, and its permissions are then
    // set again.
    QDir().mkpath(QString::fromLocal8Bit(folder));
    QFile::setPermissions(QString::fromLocal8Bit(folder), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                              QFileDevice::ExeOwner);
    setenv("XDG_RUNTIME_DIR", folder.constData(), 1);
  }
}

int FlyoutDimension(const document::ThemeVariables& document, const char* key) {
  // Values below 1 become 1 and large ones stop at the surface size, so the area cut out is never
  // empty. An empty area would give a null image, which RunFlyoutRender takes for a failure.
  return std::clamp(canvas::ReadLenientNumber(document.GetVariable(QString::fromLatin1(key))), 1, kFlyoutSurfaceSize);
}

}  // namespace

bool ParseFlyoutRender(int argc, char** argv, FlyoutRenderRequest* request, QString* error) {
  std::vector<const char*> positional;
  for (int i = 1; i < argc; ++i) {
    const char* argument = argv[i];
    // Accepted only as the first argument; further along it is reported as an unknown option.
    if (std::strcmp(argument, "--render-flyout") == 0 && i == 1) continue;
    if (std::strcmp(argument, "--mails") == 0) {
      if (i + 1 >= argc || !ReadMailCount(argv[i + 1], &request->mails)) {
        *error = QStringLiteral("--mails takes a number from 0 to %1").arg(kMaxSampleMails);
        return false;
      }
      // Steps over the number just read, which would otherwise be collected as a path.
      ++i;
    } else if (std::strncmp(argument, "--", 2) == 0) {
      *error = QStringLiteral("unknown option %1").arg(QString::fromLocal8Bit(argument));
      return false;
    } else {
      positional.push_back(argument);
    }
  }
  // Options may stand before, between or after the two paths, as only the order of the paths
  // themselves matters.
  if (positional.size() != 2) {
    *error = QString::fromLatin1(kUsage);
    return false;
  }
  request->themePath = QString::fromLocal8Bit(positional[0]);
  request->outputPath = QString::fromLocal8Bit(positional[1]);
  return true;
}

canvas::SampleContext RepeatableSamples() {
  // The context keeps a pointer to the counts, so they must outlive this call; the static gives
  // them that lifetime. Fixed counts and a fixed clock make renders of the same theme comparable.
  static const canvas::SampleCounts counts = canvas::SampleCounts::Fixed(1);
  canvas::SampleContext context;
  context.counts = &counts;
  context.now = QDateTime(QDate(2026, 3, 14), QTime(9, 41, 0));
  return context;
}

// The scene points at the tables instead of owning them, so the caller must keep the list alive
// until drawing is done.
FlyoutScene SceneOf(const document::ThemeVariables& document, const FlyoutTableList& tables, int mails) {
  FlyoutScene scene;
  scene.tables = &tables;
  scene.flyoutColor = document.GetVariable(QStringLiteral("flyout_color"));
  scene.mails = mails;
  return scene;
}

QImage FlyoutAreaOf(const QImage& surface, const document::ThemeVariables& document) {
  // QImage::copy makes an independent image, which stays valid after the local renderer in
  // RenderFlyoutHeadless is gone.
  return surface.copy(0, 0, FlyoutDimension(document, "flyout_width"), FlyoutDimension(document, "flyout_height"));
}

QImage RenderFlyoutHeadless(const FlyoutRenderRequest& request, const QString& designerFolder, QString* error) {
  if (!QFileInfo(request.themePath).isFile()) {
    *error = QStringLiteral("%1: no such theme file").arg(request.themePath);
    return {};
  }
  // Made absolute so that the theme folder derived from it does not depend on the working folder.
  const QString themePath = QFileInfo(request.themePath).absoluteFilePath();
  document::ThemeVariables variables;
  const document::OpenResult opened =
      document::OpenThemeDocument(variables, themePath, document::EngineThemeReader(designerFolder));
  if (!opened.opened) {
    *error = opened.failure;
    return {};
  }
  const FlyoutTables flyout = LoadFlyoutTables(variables);
  FlyoutRenderer renderer;
  // The folder and the samples are set before DrawFlyout, whose only argument is the scene.
  renderer.SetThemeFolder(document::ThemeFolderOf(themePath));
  renderer.SetSampleContext(RepeatableSamples());
  renderer.DrawFlyout(SceneOf(variables, flyout.tables, request.mails));
  return FlyoutAreaOf(renderer.Surface(), variables);
}

int RunFlyoutRender(int argc, char** argv) {
  FlyoutRenderRequest request;
  QString error;
  if (!ParseFlyoutRender(argc, argv, &request, &error)) {
    std::fprintf(stderr, "kestrine: %s\n", qPrintable(error));
    return 2;
  }
  // Must precede the application object, because Qt reads these variables and loads its platform
  // plugin while constructing it.
  PrepareOffscreenPlatform();
  QGuiApplication application(argc, argv);
  const QImage image = RenderFlyoutHeadless(request, QCoreApplication::applicationDirPath() + u'/', &error);
  // A null image is the sign of failure, and each early return in RenderFlyoutHeadless has filled
  // in the error by then.
  if (image.isNull()) {
    std::fprintf(stderr, "kestrine: %s\n", qPrintable(error));
    return 1;
  }
  // Written beside the target and renamed, so a failed render never leaves half a picture.
  QSaveFile file(request.outputPath);
  // The chain stops at the first failure, so commit, which puts the picture at the target path,
  // runs only after the whole PNG has been encoded.
  if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG") || !file.commit()) {
    std::fprintf(stderr, "kestrine: %s: %s\n", qPrintable(request.outputPath), qPrintable(file.errorString()));
    return 1;
  }
  return 0;
}

}  // namespace kestrine::flyout
