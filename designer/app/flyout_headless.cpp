#include "designer/app/flyout_headless.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>

#include <algorithm>
#include <cstdio>

#include "designer/app/headless_command.h"
#include "designer/model/lenient_number.h"
#include "designer/model/theme_document.h"

namespace kestrine::flyout {
namespace {

constexpr char kUsage[] = "usage: kestrine --render-flyout THEME_XML OUT_PNG [--mails N]";

int FlyoutDimension(const document::ThemeVariables& document, const char* key) {
  return std::clamp(canvas::ReadLenientNumber(document.GetVariable(QString::fromLatin1(key))), 1, kFlyoutSurfaceSize);
}

}  // namespace

bool ParseFlyoutRender(int argc, char** argv, FlyoutRenderRequest* request, QString* error) {
  const document::HeadlessOption options[] = {{"--mails", nullptr, &request->mails, 0, kMaxSampleMails}};
  document::HeadlessPlaces places;
  if (!document::ParseHeadlessCommand(argc, argv, "--render-flyout", options, kUsage, &places, error)) return false;
  request->themePath = places.themePath;
  request->outputPath = places.outputPath;
  return true;
}

canvas::SampleContext RepeatableSamples() {
  static const canvas::SampleCounts counts = canvas::SampleCounts::Fixed(1);
  canvas::SampleContext context;
  context.counts = &counts;
  context.now = QDateTime(QDate(2026, 3, 14), QTime(9, 41, 0));
  return context;
}

FlyoutScene SceneOf(const document::ThemeVariables& document, const FlyoutTableList& tables, int mails) {
  FlyoutScene scene;
  scene.tables = &tables;
  scene.flyoutColor = document.GetVariable(QStringLiteral("flyout_color"));
  scene.mails = mails;
  return scene;
}

QImage FlyoutAreaOf(const QImage& surface, const document::ThemeVariables& document) {
  return surface.copy(0, 0, FlyoutDimension(document, "flyout_width"), FlyoutDimension(document, "flyout_height"));
}

QImage RenderFlyoutHeadless(const FlyoutRenderRequest& request, const QString& designerFolder, QString* error) {
  if (!QFileInfo(request.themePath).isFile()) {
    *error = QStringLiteral("%1: no such theme file").arg(request.themePath);
    return {};
  }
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
  document::PrepareOffscreenPlatform();
  QGuiApplication application(argc, argv);
  const QImage image = RenderFlyoutHeadless(request, QCoreApplication::applicationDirPath() + u'/', &error);
  if (image.isNull()) {
    std::fprintf(stderr, "kestrine: %s\n", qPrintable(error));
    return 1;
  }
  // Written beside the target and renamed, so a failed render never leaves half a picture.
  if (!document::WritePictureWhole(image, request.outputPath, &error)) {
    std::fprintf(stderr, "kestrine: %s\n", qPrintable(error));
    return 1;
  }
  return 0;
}

}  // namespace kestrine::flyout
