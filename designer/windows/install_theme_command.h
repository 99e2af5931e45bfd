#pragma once
// "Install theme": the edited theme saved and copied into the installed gadget.
namespace kestrine::document {

class TInstallDialog;
class TKestrine;

// Asks about a manual background without pictures, refuses without a gadget, lets the author
// choose the target in dialog, saves the theme and installs it, telling the outcome.
void InstallThemeCommand(TKestrine& window, TInstallDialog& dialog);

}  // namespace kestrine::document
