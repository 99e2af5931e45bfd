#include "designer/app/headless_render.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>

#include <cstdio>

#include "designer/app/headless_command.h"
#include "designer/model/theme_document.h"
#include "designer/render/gadget_picture.h"
#include "designer/render/item_list.h"
#include "designer/render/preview_renderer.h"
#include "designer/render/thumbnail.h"

namespace kestrine::canvas {
namespace {

constexpr char kUsage[] = "usage: kestrine --render THEME_XML OUT_PNG [--undocked] [--mailboxes N] [--thumbnail]";

}  // namespace

bool ParseHeadlessRender(int argc, char** argv, HeadlessRenderRequest* request, QString* error) {
  const document::HeadlessOption options[] = {
      {"--undocked", &request->undocked},
      {"--thumbnail", &request->thumbnail},
      {"--mailboxes", nullptr, &request->mailboxes, 0, kMaxPreviewMailboxes},
  };
  document::HeadlessPlaces places;
  if (!document::ParseHeadlessCommand(argc, argv, "--render", options, kUsage, &places, error)) return false;
  request->themePath = places.themePath;
  request->outputPath = places.outputPath;
  return true;
}

HeadlessRenderResult RenderThemeHeadless(const HeadlessRenderRequest& request, const QString& designerFolder) {
  HeadlessRenderResult result;
  const auto fail = [&result](int exitCode, const QString& error) {
    result.exitCode = exitCode;
    result.error = error;
    return result;
  };
  if (!QFileInfo(request.themePath).isFile())
    return fail(document::kExitFailed, QStringLiteral("%1: no such theme file").arg(request.themePath));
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

  const GadgetView view{request.undocked ? GadgetMode::Undocked : GadgetMode::Docked, request.mailboxes};
  bf::Result<QImage> picture = DrawGadget(variables, view, document::ThemeFolderOf(themePath), designerFolder);
  if (!picture.ok()) return fail(document::kExitFailed, QString::fromStdString(picture.message()));
  result.image = std::move(picture).value();
  return result;
}

int RunHeadlessRender(int argc, char** argv) {
  HeadlessRenderRequest request;
  QString error;
  if (!ParseHeadlessRender(argc, argv, &request, &error)) {
    std::fprintf(stderr, "kestrine: %s\n", qPrintable(error));
    return document::kExitBadInput;
  }
  document::PrepareOffscreenPlatform();
  QGuiApplication application(argc, argv);
  const HeadlessRenderResult rendered = RenderThemeHeadless(request, QCoreApplication::applicationDirPath() + u'/');
  if (rendered.image.isNull()) {
    std::fprintf(stderr, "kestrine: %s\n", qPrintable(rendered.error));
    return rendered.exitCode;
  }
  const QImage image = request.thumbnail ? document::MakeThumbnailImage(rendered.image) : rendered.image;
  // Written beside the target and renamed, so a failed render never leaves half a picture.
  if (!document::WritePictureWhole(image, request.outputPath, &error)) {
    std::fprintf(stderr, "kestrine: %s\n", qPrintable(error));
    return document::kExitFailed;
  }
  return 0;
}

}  // namespace kestrine::canvas
