#pragma once
// The flyout without a window, for theme authors and tests:
//
//   kestrine --render-flyout THEME_XML OUT_PNG [--mails N] [--my-mail]
//
// opens the theme as "Open theme for editing" does (through the engine), draws exactly what the
// flyout designer draws for N sample messages (default 3) with repeatable sample values, and
// writes the flyout's area (flyout_width × flyout_height, at most the 1024-pixel design surface)
// as a PNG.
#include <QImage>
#include <QString>

#include "designer/render/flyout_renderer.h"
#include "platform/base/status.h"
#include "designer/render/sample_text.h"

namespace kestrine::document {
class ThemeVariables;
}

namespace kestrine::flyout {

struct FlyoutRenderRequest {
  QString themePath;
  QString outputPath;
  int mails = 3;
  bool myMail = false;  // the first stored account's newest messages instead of sample messages
};

// Parses the arguments after the program name ("--render-flyout", THEME_XML, OUT_PNG, options);
// refuses a malformed command line.
bf::Result<FlyoutRenderRequest> ParseFlyoutRender(int argc, char** argv);

// The sample values of a repeatable render: fixed counts and a fixed clock.
canvas::SampleContext RepeatableSamples();

// The flyout-wide values a frame needs, read from the document.
FlyoutScene SceneOf(const document::ThemeVariables& document, const FlyoutTableList& tables, int mails);

// The flyout's area of a drawn surface.
QImage FlyoutAreaOf(const QImage& surface, const document::ThemeVariables& document);

// Renders with the engine of designerFolder (ending in "/"). Needs a running QGuiApplication.
bf::Result<QImage> RenderFlyoutHeadless(const FlyoutRenderRequest& request, const QString& designerFolder);

// The whole command. Its exit code is ExitCodeOf (headless_command.h) of what it answers.
bf::Status RunFlyoutRender(int argc, char** argv);

}  // namespace kestrine::flyout
