/*
 * Builds a preview pane from the window's document, menus and combos, then joins the two both
 * ways: the pane's signals drive the window, while the window's mail source and link action drive
 * the pane.
 */
#include "designer/windows/preview_wiring.h"

#include "designer/windows/item_clipboard_commands.h"
#include "designer/windows/kestrine_unit.h"
#include "designer/windows/mail_source_switch.h"
#include "designer/windows/picture_drops.h"

namespace kestrine::canvas {

std::unique_ptr<PreviewPane> PreviewPaneFor(document::TKestrine& window, PreviewPane::ErrorReporter reportError) {
  PreviewHost host;
  host.window = &window;
  host.document = &window.Document();
  host.viewMenu = window.ViewMenu();
  host.editMenu = window.EditMenu();
  host.modeCombo = window.ModeCombo();
  host.accountsCombo = window.DrawAccountsCombo();
  host.designerFolder = window.DesignerFolder();
  // Asked anew on each call, unlike designerFolder, which is copied once. The reference captured
  // here and in runEngine requires the window to outlive every call the pane makes.
  host.themeFolder = [&window] { return window.ThemeFolder(); };
  host.runEngine = [&window](const QString& command, const QStringList& operands) { window.RunEngine(command, operands); };
  auto pane = std::make_unique<PreviewPane>(std::move(host), std::move(reportError));
  // Connected only after construction, so a signal emitted by the pane's constructor would not
  // reach the window.
  QObject::connect(pane.get(), &PreviewPane::rowPicked, &window, &document::TKestrine::SelectRow);
  QObject::connect(pane.get(), &PreviewPane::rowValueChosen, &window, &document::TKestrine::EditRowValue);
  QObject::connect(pane.get(), &PreviewPane::pointerStatusChanged, &window, &document::TKestrine::SetPointerStatus);
  QObject::connect(pane.get(), &PreviewPane::selectionStatusChanged, &window, &document::TKestrine::SetSelectionStatus);
  QObject::connect(pane.get(), &PreviewPane::statusMessage, &window, &document::TKestrine::ShowStatusMessage);
  // The pane is also the context object, so destroying it ends the connection and the bare pointer
  // is never used afterwards.
  QObject::connect(&window.MailSource(), &document::MailSourceSwitch::mailSourceChanged, pane.get(),
                   [pane = pane.get(), &window] { pane->ShowMail(window.MailSource().ShownMail()); });
  // No context object is passed here, so the pane must still exist whenever this action runs.
  // Returning the unique_ptr moves ownership, not the pane, so the captured address stays valid.
  window.SetLinkAction(QStringLiteral("Label11"), [pane = pane.get()] { pane->ToggleItemListWindow(); });
  // The pane owns them.
  new ItemClipboardCommands(window, *pane);
  new PictureDrops(window, *pane);
  return pane;
}

}  // namespace kestrine::canvas
