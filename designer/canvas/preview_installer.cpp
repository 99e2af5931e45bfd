/*
 * Builds a PreviewPane for the given window and hands ownership of it to that window.
 */
#include "designer/canvas/preview_installer.h"

#include <memory>

#include "designer/canvas/preview_pane.h"
#include "designer/document/kestrine_unit.h"

namespace kestrine::canvas {

void InstallPreview(document::TKestrine& window) { window.InstallPreview(std::make_unique<PreviewPane>(window)); }

}  // namespace kestrine::canvas
