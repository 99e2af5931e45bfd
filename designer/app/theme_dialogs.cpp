/*
 * Builds the designer's theme dialogs once and ties them to the main window's links and commands.
 * Several are opened from the theme properties dialog, and some of these also from the window;
 * both routes use the same dialog object. The dialogs work on the window's document and receive
 * functions that ask the window for its current folder, mode or account count when called. They
 * refer back to the window, so it must outlive them, which Qt's parent ownership provides for.
 */
#include "designer/app/theme_dialogs.h"

#include "designer/dialogs/background_color_editor.h"
#include "designer/dialogs/background_selector.h"
#include "designer/dialogs/copy_values.h"
#include "designer/dialogs/install_dialog.h"
#include "designer/dialogs/sound_editor.h"
#include "designer/dialogs/string_list_editor.h"
#include "designer/dialogs/theme_properties.h"
#include "designer/model/edit_step.h"
#include "designer/windows/install_theme_command.h"
#include "designer/windows/kestrine_unit.h"

namespace kestrine::document {

void AttachThemeDialogs(TKestrine& window) {
  auto* installDialog = new TInstallDialog(&window, EngineThemeNameReader(window.DesignerFolder()));
  window.SetLinkAction(QStringLiteral("Label3"), [&window, installDialog] { InstallThemeCommand(window, *installDialog); });

  const auto pick = [&window](const QString& filter, const QString& title) { return window.PickThemeFile(filter, title); };
  ThemePropertiesHost host;
  host.document = &window.Document();
  host.pickThemeFile = pick;
  host.mode = [&window] { return window.PreviewMode(); };
  host.drawnAccounts = [&window] { return window.PreviewMailboxCount(); };
  host.redraw = [&window] { window.RenderPreview(true); };
  host.reader = window.TypedValueReader();
  auto* properties = new TThemeProperties(&window, host);
  window.SetThemePropertiesAction([properties](bool chooseThumbnail) { properties->ShowProperties(chooseThumbnail); });

  // This dialog and the next three are children of properties, which is a child of window. The
  // window's own actions for statusTexts, colorEditor and selector therefore rely on properties
  // staying alive.
  auto* copyValues = new TCopyValues(properties, window.Document());
  properties->SetCopyAction([copyValues, &window] {
    // Opened before the dialog runs so that its changes fall within the step; closing the dialog
    // with any result but Accepted discards the step.
    EditStep step(window.Document(), QObject::tr("Copy values"));
    if (copyValues->exec() != QDialog::Accepted) step.Discard();
  });
  auto* statusTexts = new texts::TStringListEditor(properties, window.Document());
  statusTexts->SetStorableReader(window.TypedValueReader());
  properties->SetMessagesAction([statusTexts] { statusTexts->EditStatusTexts(); });

  auto* colorEditor = new TBackgroundColorEditor(properties, window.Document());
  properties->SetBackgroundColorAction([colorEditor] { colorEditor->ShowEditor(); });
  auto* selector =
      new TBackgroundSelector(properties, {&window.Document(), pick, [&window] { return window.ThemeFolder(); }});
  properties->SetBackgroundSelectorAction([selector] { selector->ShowSelector(); });
  window.SetLinkAction(QString::fromLatin1(kStatusTextsCommand), [statusTexts] { statusTexts->EditStatusTexts(); });
  // Theme › Backgrounds... opens what the theme's background style uses, as the properties'
  // two buttons do: the two colours of a generated background, or the background pictures.
  window.SetLinkAction(QString::fromLatin1(kBackgroundsCommand), [&window, colorEditor, selector] {
    // Only the exact text "automatic" leads to the colour editor; another value opens the picture
    // selector.
    if (window.Document().GetVariable(QStringLiteral("style")) == u"automatic") colorEditor->ShowEditor();
    else selector->ShowSelector();
  });

  auto* sounds = new TSoundEditor(&window, {&window.Document(), pick, [&window] { return window.ThemeFolder(); }});
  window.SetLinkAction(QStringLiteral("Label17"), [sounds] { sounds->ShowSounds(); });
  // With sounds as the receiver, Qt drops this connection when the editor is destroyed.
  QObject::connect(&window, &TKestrine::themeReplaced, sounds, &TSoundEditor::ReloadSounds);
}

}  // namespace kestrine::document
