#pragma once
// Hangs the flyout designer on the main window's "Preview designer..." link.
namespace kestrine::document {
class TKestrine;
}

namespace kestrine::flyout {

// The designer window is made on first use and lives as long as the main window; it opens
// beside it without blocking, and closing it returns the focus to the main window.
void InstallFlyoutDesigner(document::TKestrine& window);

}  // namespace kestrine::flyout
