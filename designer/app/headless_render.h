#pragma once
// The preview without a window, for theme authors and tests:
//
//   kestrine --render THEME_XML OUT_PNG [--undocked] [--mailboxes N]
//
// loads the theme as "Open theme for editing" does (through the engine), draws exactly what the
// preview draws for N sample mailboxes (default 2) with fixed sample counts, and writes the
// gadget area as a PNG. No display is needed: the offscreen platform is used unless the caller
// chose another.
#include <QImage>
#include <QString>

#include "designer/model/theme_document.h"

namespace kestrine::canvas {

struct HeadlessRenderRequest {
  QString themePath;
  QString outputPath;
  bool undocked = false;
  int mailboxes = 2;
  bool thumbnail = false;  // write the theme's thumbnail (as saving makes it) instead of the gadget
};

// Parses the arguments after the program name ("--render", THEME_XML, OUT_PNG, options).
// Returns false with error set for a malformed command line.
bool ParseHeadlessRender(int argc, char** argv, HeadlessRenderRequest* request, QString* error);

struct HeadlessRenderResult {
  QImage image;  // the gadget area; null on failure
  QString error;
  int exitCode = 0;
};

// Renders the theme with the engine of designerFolder (ending in "/"). Needs a running
// QGuiApplication.
HeadlessRenderResult RenderThemeHeadless(const HeadlessRenderRequest& request, const QString& designerFolder);

// The whole command: sets up the application, renders, writes the PNG atomically. Exit code 0
// on success, 1 when rendering or writing failed, 2 for a bad command line or a file from which
// the engine reads no variables.
int RunHeadlessRender(int argc, char** argv);

}  // namespace kestrine::canvas
