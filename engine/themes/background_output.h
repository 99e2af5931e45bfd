#pragma once
// Where BUILDBACKGROUND may write its picture. The output operand comes from whoever starts the
// engine and is taken relative to the folder above the engine's own, so it is resolved first
// ("..", links, letter case) and must name a .png file in that folder or below it. The engine's
// own folder is not the picture's place (its program, parts and settings live there), with one
// exception: default.png, the background the designer has its private engine build beside
// itself.
#include <string>
#include <string_view>

#include "platform/base/status.h"

namespace ostrel::themes {

// The generated background a designer's private engine leaves in its own folder.
inline constexpr std::string_view kEngineFolderPicture = "default.png";

// The file to write for the operand, or why nothing may be written. engineFolder is the
// engine's folder with its trailing "/".
bf::Result<std::string> BackgroundOutputPath(const std::string& engineFolder, std::string_view operand);

}  // namespace ostrel::themes
