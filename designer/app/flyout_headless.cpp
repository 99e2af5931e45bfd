/*
 * Draws a theme's flyout into a picture file without opening a window. RunFlyoutRender parses the
 * command line, sets up the platform and the application object, and RenderFlyoutHeadless then
 * opens the theme, loads its flyout tables, draws one frame on the renderer's surface and cuts out
 * the flyout's area. Each stage hands a failure up as a status, so the picture is written only
 * once a complete image exists.
 */
#include "designer/app/flyout_headless.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <algorithm>

#include "designer/app/headless_command.h"
#include "designer/model/lenient_number.h"
#include "designer/model/my_mail.h"
#include "designer/model/theme_document.h"

namespace kestrine::flyout {
namespace {

constexpr char kUsage[] = "usage: kestrine --render-flyout THEME_XML OUT_PNG [--mails N] [--my-mail]";

int FlyoutDimension(const document::ThemeVariables& document, const char* key) {
  // Sizes of 0 or -5 become 1 and 5000 becomes kFlyoutSurfaceSize, so the cut in FlyoutAreaOf
  // stays on the surface. The lower bound matters: QImage::copy takes a rectangle with no width
  // and no height as a request for the whole image.
  return std::clamp(canvas::ReadLenientNumber(document.GetVariable(QString::fromLatin1(key))), 1, kFlyoutSurfaceSize);
}

}  // namespace

bf::Result<FlyoutRenderRequest> ParseFlyoutRender(int argc, char** argv) {
  FlyoutRenderRequest request;
  const document::HeadlessOption options[] = {{"--mails", nullptr, &request.mails, 0, kMaxSampleMails},
                                              {"--my-mail", &request.myMail}};
  const bf::Result<document::HeadlessPlaces> places =
      document::ParseHeadlessCommand(argc, argv, "--render-flyout", options, kUsage);
  if (!places) return places.status();
  request.themePath = places->themePath;
  request.outputPath = places->outputPath;
  return request;
}

canvas::SampleContext RepeatableSamples() {
  // The context keeps only a pointer to the counts, so they are static and outlive the contexts
  // returned from here.
  static const canvas::SampleCounts counts = canvas::SampleCounts::Fixed(1);
  canvas::SampleContext context;
  context.counts = &counts;
  context.now = QDateTime(QDate(2026, 3, 14), QTime(9, 41, 0));
  return context;
}

FlyoutScene SceneOf(const document::ThemeVariables& document, const FlyoutTableList& tables, int mails) {
  FlyoutScene scene;
  // Borrowed, not copied: the tables must outlive the scene.
  scene.tables = &tables;
  scene.flyoutColor = document.GetVariable(QStringLiteral("flyout_color"));
  scene.mails = mails;
  return scene;
}

QImage FlyoutAreaOf(const QImage& surface, const document::ThemeVariables& document) {
  return surface.copy(0, 0, FlyoutDimension(document, "flyout_width"), FlyoutDimension(document, "flyout_height"));
}

bf::Result<QImage> RenderFlyoutHeadless(const FlyoutRenderRequest& request, const QString& designerFolder) {
  document::ThemeVariables variables;
  const bf::Result<document::OpenedTheme> opened =
      document::OpenThemeWithoutWindow(variables, request.themePath, designerFolder);
  if (!opened) return opened.status();
  const FlyoutTables flyout = LoadFlyoutTables(variables);
  FlyoutRenderer renderer;
  renderer.SetThemeFolder(document::ThemeFolderOf(opened->path));
  canvas::SampleContext samples = RepeatableSamples();
  // Declared outside the branch because samples points into it: the mail must still exist when
  // DrawFlyout runs. The empty list is only a starting value; without --my-mail no pointer to it
  // is handed on.
  bf::Result<std::vector<document::RealMailbox>> mail = std::vector<document::RealMailbox>{};
  if (request.myMail) {
    mail = document::ReadStoredMail(designerFolder);
    if (!mail) return mail.status();
    samples.mail = &*mail;
  }
  renderer.SetSampleContext(samples);
  renderer.DrawFlyout(SceneOf(variables, flyout.tables, request.mails));
  return FlyoutAreaOf(renderer.Surface(), variables);
}

bf::Status RunFlyoutRender(int argc, char** argv) {
  const bf::Result<FlyoutRenderRequest> request = ParseFlyoutRender(argc, argv);
  if (!request) return request.status();
  document::PrepareOffscreenPlatform();
  QGuiApplication application(argc, argv);
  const bf::Result<QImage> image = RenderFlyoutHeadless(*request, QCoreApplication::applicationDirPath() + u'/');
  if (!image) return image.status();
  // Written beside the target and renamed, so a failed render never leaves half a picture.
  return document::WritePictureWhole(*image, request->outputPath);
}

}  // namespace kestrine::flyout
