#pragma once
// The theme's own dialogs joined to the main window: installing, and the properties, sounds,
// status texts and backgrounds reached from there.
namespace kestrine::document {

class TKestrine;

// Creates the dialogs as children of the window and hangs them on its link labels.
void AttachThemeDialogs(TKestrine& window);

}  // namespace kestrine::document
