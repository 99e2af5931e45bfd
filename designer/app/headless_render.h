#pragma once
// The preview without a window, for theme authors and tests:
//
//   kestrine --render THEME_XML OUT_PNG [--undocked] [--mailboxes N] [--thumbnail] [--my-mail]
//
// loads the theme as "Open theme for editing" does (through the engine), draws exactly what the
// preview draws for N sample mailboxes (default 2) with fixed sample counts, or with --my-mail
// for the stored accounts as "My mail" shows them, and writes the gadget area as a PNG. No display is needed: the offscreen platform is used unless the caller
// chose another.
#include <QImage>
#include <QString>

#include "platform/base/status.h"

namespace kestrine::canvas {

struct HeadlessRenderRequest {
  QString themePath;
  QString outputPath;
  bool undocked = false;
  int mailboxes = 2;
  bool thumbnail = false;  // write the theme's thumbnail (as saving makes it) instead of the gadget
  bool myMail = false;     // draw the stored accounts instead of sample mailboxes
};

// Parses the arguments after the program name ("--render", THEME_XML, OUT_PNG, options);
// refuses a malformed command line.
bf::Result<HeadlessRenderRequest> ParseHeadlessRender(int argc, char** argv);

// Renders the theme with the engine of designerFolder (ending in "/"): the gadget area. Needs a
// running QGuiApplication.
bf::Result<QImage> RenderThemeHeadless(const HeadlessRenderRequest& request, const QString& designerFolder);

// The whole command: sets up the application, renders, writes the PNG atomically. Its exit code
// is ExitCodeOf (headless_command.h) of what it answers.
bf::Status RunHeadlessRender(int argc, char** argv);

}  // namespace kestrine::canvas
