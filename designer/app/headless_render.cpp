/*
 * Draws a theme's gadget into a picture without a window. RunHeadlessRender checks the arguments
 * before it creates the application object, then RenderThemeHeadless opens the theme, builds a
 * view from the requested mode and mailboxes and passes both to DrawGadget. The finished image is
 * written as it is or first turned into a thumbnail, and a failure at an earlier stage returns
 * before the write.
 */
#include "designer/app/headless_render.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <algorithm>

#include "designer/app/headless_command.h"
#include "designer/model/my_mail.h"
#include "designer/model/theme_document.h"
#include "designer/render/gadget_picture.h"
#include "designer/render/thumbnail.h"

namespace kestrine::canvas {
namespace {

constexpr char kUsage[] =
    "usage: kestrine --render THEME_XML OUT_PNG [--undocked] [--mailboxes N] [--thumbnail] [--my-mail]";

}  // namespace

bf::Result<HeadlessRenderRequest> ParseHeadlessRender(int argc, char** argv) {
  HeadlessRenderRequest request;
  // Each entry points at a field of request, so parsing writes straight into it, and an option
  // left out keeps the field's default, such as 2 mailboxes.
  const document::HeadlessOption options[] = {
      {"--undocked", &request.undocked},
      {"--thumbnail", &request.thumbnail},
      {"--mailboxes", nullptr, &request.mailboxes, 0, kMaxPreviewMailboxes},
      {"--my-mail", &request.myMail},
  };
  const bf::Result<document::HeadlessPlaces> places =
      document::ParseHeadlessCommand(argc, argv, "--render", options, kUsage);
  if (!places) return places.status();
  // A thumbnail ships with the theme, and a theme never carries its author's mail.
  if (request.thumbnail && request.myMail)
    return document::Refusal(QStringLiteral("--thumbnail is always drawn with sample mail; leave out --my-mail"));
  request.themePath = places->themePath;
  request.outputPath = places->outputPath;
  return request;
}

bf::Result<QImage> RenderThemeHeadless(const HeadlessRenderRequest& request, const QString& designerFolder) {
  document::ThemeVariables variables;
  const bf::Result<document::OpenedTheme> opened =
      document::OpenThemeWithoutWindow(variables, request.themePath, designerFolder);
  if (!opened) return opened.status();

  GadgetView view{request.undocked ? GadgetMode::Undocked : GadgetMode::Docked, request.mailboxes};
  // Kept at function level because view.mail points into it and DrawGadget receives the view after
  // the branch has ended.
  bf::Result<std::vector<document::RealMailbox>> mail = std::vector<document::RealMailbox>{};
  if (request.myMail) {
    mail = document::ReadStoredMail(designerFolder);
    if (!mail) return mail.status();
    view.mail = &*mail;
    // Replaces the number from --mailboxes: with one stored account the view gets 1, even after
    // "--mailboxes 2", and a longer list is capped at kMaxPreviewMailboxes.
    view.mailboxes = std::min(static_cast<int>(mail->size()), kMaxPreviewMailboxes);
  }
  return DrawGadget(variables, view, document::ThemeFolderOf(opened->path), designerFolder);
}

bf::Status RunHeadlessRender(int argc, char** argv) {
  const bf::Result<HeadlessRenderRequest> request = ParseHeadlessRender(argc, argv);
  if (!request) return request.status();
  document::PrepareOffscreenPlatform();
  QGuiApplication application(argc, argv);
  const bf::Result<QImage> rendered = RenderThemeHeadless(*request, QCoreApplication::applicationDirPath() + u'/');
  if (!rendered) return rendered.status();
  // The thumbnail is made from the drawn gadget, so --undocked and --mailboxes shape it too.
  const QImage image = request->thumbnail ? document::MakeThumbnailImage(*rendered) : *rendered;
  // Written beside the target and renamed, so a failed render never leaves half a picture.
  return document::WritePictureWhole(image, request->outputPath);
}

}  // namespace kestrine::canvas
