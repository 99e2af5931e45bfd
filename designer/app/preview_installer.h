#pragma once
// Puts the gadget preview into the main window's Image1 area.
namespace kestrine::document {
class TKestrine;
}

namespace kestrine::canvas {

void InstallPreview(document::TKestrine& window);

}  // namespace kestrine::canvas
