/*
 * Connects the main window to its gadget preview by passing it what PreviewPaneFor returns.
 */
#include "designer/app/preview_installer.h"

#include <memory>

#include "designer/windows/kestrine_unit.h"
#include "designer/windows/preview_wiring.h"

namespace kestrine::canvas {

void InstallPreview(document::TKestrine& window) { window.InstallPreview(PreviewPaneFor(window)); }

}  // namespace kestrine::canvas
