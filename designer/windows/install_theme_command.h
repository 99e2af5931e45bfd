#pragma once
// "Install theme": the edited theme saved and copied into the installed gadget.
namespace kestrine::document {

// Asked before installing a theme whose folder lacks what it names (%1 the problems, one to a line).
inline constexpr char kInstallWithProblemsQuestion[] =
    "The installed theme would lack these:\n%1\n\nInstall anyway?";

class TInstallDialog;
class TKestrine;

// Asks about a manual background without pictures, refuses without a gadget, lets the author
// choose the target in dialog, saves the theme, asks when its folder lacks files it names (or it
// holds values a save changes), and installs it, telling the outcome.
void InstallThemeCommand(TKestrine& window, TInstallDialog& dialog);

}  // namespace kestrine::document
