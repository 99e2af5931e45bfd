/*
 * Connects the window's Label3 link to the install command, with one dialog that serves every
 * click.
 */
#include "designer/document/theme_dialogs.h"

#include "designer/document/install_dialog.h"
#include "designer/document/install_theme_command.h"
#include "designer/document/kestrine_unit.h"

namespace kestrine::document {

void AttachThemeDialogs(TKestrine& window) {
  // The window owns the dialog as its Qt parent, so the pointer kept by the action stays valid.
  auto* installDialog = new TInstallDialog(&window, EngineThemeNameReader(window.DesignerFolder()));
  window.SetLinkAction(QStringLiteral("Label3"), [&window, installDialog] { InstallThemeCommand(window, *installDialog); });
}

}  // namespace kestrine::document
