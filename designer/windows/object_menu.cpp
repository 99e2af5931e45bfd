/*
 * Runs the preview's object menu, from filtering its entries to applying the chosen command to the
 * theme document. The constructor builds every fixed entry once and ties it to an operation. Each
 * opening then hides, ticks and relinks entries for the object that the renderer state's
 * MenuObject names. A triggered entry looks that object up again, opens an EditStep around its
 * change to the document, and redraws through the window once the step has closed. Entries that
 * touch only the preview's rows, counts or grid write to PreviewState and open no step here.
 */
#include "designer/windows/object_menu.h"

#include <QActionGroup>
#include <QCursor>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>

#include "designer/dialogs/caption_editor.h"
#include "designer/dialogs/condition_editor.h"
#include "designer/dialogs/font_picker.h"
#include "designer/dialogs/grid_setup.h"
#include "designer/dialogs/properties.h"
#include "designer/model/edit_step.h"
#include "designer/windows/kestrine_unit.h"
#include "designer/windows/preview_pane.h"

namespace kestrine::canvas {
namespace {

using document::EditStep;

// Any answer but Yes gives false, so leaving the box without choosing counts as a refusal.
bool AskWithMessageBox(QWidget* parent, const QString& question) {
  return QMessageBox::question(parent, QString(), question, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

// Programs rarely carry an extension here, so the "all files" filter is "*", not "*.*".
QString PickProgramWithFileDialog(QWidget* parent, const QString& folder) {
  // An empty string comes back when the dialog is cancelled.
  return QFileDialog::getOpenFileName(parent, QObject::tr("Execute Action"), folder, QObject::tr("All Files (*)"));
}

// The entries that change the object as one undo step, in the one shape the menu's table takes.
void Animate(document::ThemeVariables& document, const MenuTarget& target, GadgetFrame) {
  // The frame goes unused; the parameter is there so that this function fits the same pointer type
  // as Replicate, which needs the gadget's size.
  ToggleAnimate(document, target);
}
void Float(document::ThemeVariables& document, const MenuTarget& target, GadgetFrame) {
  ToggleFloating(document, target);
}
void Replicate(document::ThemeVariables& document, const MenuTarget& target, GadgetFrame gadget) {
  ToggleReplicate(document, target, gadget);
}

// The entries that change only what the preview shows of a mailbox's rows and counts.
void ShowUnreadRow(PreviewState& state, int mailbox, std::mt19937&) { ToggleUnreadRow(state.Rows, mailbox); }
void ShowTotalRow(PreviewState& state, int mailbox, std::mt19937&) { ToggleTotalRow(state.Rows, mailbox); }
// Of the three preview entries only this one uses the generator; the others take it to share one
// signature.
void ChooseAmounts(PreviewState& state, int mailbox, std::mt19937& random) {
  SetAmounts(state.Samples, mailbox, random);
}

}  // namespace

// The initializers follow the order in which the header declares the members, and it matters: the
// submenus take m_menu as parent and the link group takes m_linkMenu, so each parent must exist
// first.
TObjectMenu::TObjectMenu(document::TKestrine& window, PreviewPane& pane)
    : QObject(&window),
      m_window(window),
      m_pane(pane),
      m_menu(new QMenu(&window)),
      m_showMenu(new QMenu(tr("Show"), m_menu)),
      m_linkMenu(new QMenu(tr("Link to Mailbox"), m_menu)),
      m_linkGroup(new QActionGroup(m_linkMenu)),
      m_properties(new TProperties(&window)),
      m_gridSetup(new TGridSetup(
          [this] {
            // The grid is read from the renderer's state when the dialog asks for it, not when the
            // menu is built, so it shows the values in force at that moment.
            const PreviewState& state = m_pane.Renderer().State();
            return GridSettings{state.GridWidth, state.GridHeight, state.GridOffsetX, state.GridOffsetY};
          },
          [this](const GridSettings& grid) {
            PreviewState& state = m_pane.Renderer().State();
            state.GridWidth = grid.width;
            state.GridHeight = grid.height;
            state.GridOffsetX = grid.offsetX;
            state.GridOffsetY = grid.offsetY;
          },
          &window)),
      m_captionEditor(new texts::TCaptionEditor(&window)),
      m_conditionEditor(new texts::TConditionEditor(&window)),
      m_fontPicker(new flyout::TFontPicker(&window)),
      m_ask(AskWithMessageBox),
      m_pickProgram(PickProgramWithFileDialog),
      m_random(std::random_device{}()) {
  m_menu->setObjectName(QStringLiteral("PopupMenu1"));
  // The heading line stays even with every entry hidden (no object under the pointer).
  m_menu->setSeparatorsCollapsible(false);
  m_menu->addSeparator();
  // The label stays an untranslated literal, marked with QT_TR_NOOP in the table, and goes through
  // tr() only when ChangeAsOneStep runs. The lambda may keep the bare pointer because a literal
  // lives as long as the program.
  const auto step = [this](const char* label,
                           void (*change)(document::ThemeVariables&, const MenuTarget&, GadgetFrame)) {
    return [this, label, change](const MenuTarget& target) { ChangeAsOneStep(label, target, change); };
  };
  // No EditStep here: these changes go to the preview's state and leave the document alone, so
  // there is nothing to undo.
  const auto shown = [this](void (*change)(PreviewState&, int mailbox, std::mt19937& random)) {
    return [this, change](const MenuTarget& target) {
      change(m_pane.Renderer().State(), target.index, m_random);
      Redraw();
    };
  };
  // Every entry: the menu it sits in, what it serves (the menu offers it by the object's kind),
  // its name (tests and the check marks find it by it), its text and what it does to the object.
  const struct {
    QMenu* menu;
    MenuEntry entry;
    const char* name;
    QString text;
    Operation run;
  } entries[] = {
      {m_menu, MenuEntry::EditText, "ChangeCaption1", tr("Edit Text..."),
       [this](const MenuTarget& t) { ChangeCaption(t); }},
      {m_menu, MenuEntry::SelectPicture, "ChangeItem1", tr("Select Picture..."),
       [this](const MenuTarget& t) { ChangePicture(t); }},
      {m_menu, MenuEntry::Animate, "AnimateObject1", tr("Animate Object"), step(QT_TR_NOOP("Animate object"), Animate)},
      {m_menu, MenuEntry::Floating, "Floatingtext1", tr("Floating text"), step(QT_TR_NOOP("Floating text"), Float)},
      {m_menu, MenuEntry::Format, "ChangeFont1", tr("Format..."), [this](const MenuTarget& t) { ChangeFormat(t); }},
      {m_menu, MenuEntry::Delete, "DeleteItem1", tr("Delete"), [this](const MenuTarget& t) { DeleteSelection(t); }},
      {m_menu, MenuEntry::Replicate, "ReplicateItem1", tr("Replicate Item"),
       step(QT_TR_NOOP("Replicate item"), Replicate)},
      {m_menu, MenuEntry::AnchorBottom, "Anchor1", tr("Anchor Bottom"),
       [this](const MenuTarget& t) { AnchorSelection(t, AnchorEdge::Bottom, tr("Anchor bottom")); }},
      {m_menu, MenuEntry::AnchorRight, "AnchorRight1", tr("Anchor Right"),
       [this](const MenuTarget& t) { AnchorSelection(t, AnchorEdge::Right, tr("Anchor right")); }},
      {m_showMenu, MenuEntry::Show, "ShowUnreadCount1", tr("Show Unread Count"), shown(ShowUnreadRow)},
      {m_showMenu, MenuEntry::Show, "ShowTotalCount1", tr("Show Total Count"), shown(ShowTotalRow)},
      {m_showMenu, MenuEntry::Show, "SetAmounts1", tr("Set Amounts..."), shown(ChooseAmounts)},
      {m_menu, MenuEntry::Properties, "Properties1", tr("Properties..."),
       [this](const MenuTarget& t) { EditProperties(t); }},
      {m_menu, MenuEntry::Conditions, "Condition1", tr("Conditions and Events..."),
       [this](const MenuTarget& t) { EditConditions(t); }},
  };
  m_showMenu->setObjectName(QStringLiteral("Show1"));
  m_showMenu->menuAction()->setObjectName(QStringLiteral("Show1"));
  // Table order is menu order. The Show entries must stand before Properties, since reaching
  // Properties is what hangs their submenu into the menu.
  for (const auto& e : entries) {
    // The Show submenu joins the menu before Properties, and is offered as a whole.
    if (e.entry == MenuEntry::Properties) {
      m_menu->addMenu(m_showMenu);
      m_entries.emplace_back(MenuEntry::Show, m_showMenu->menuAction());
    }
    QAction* action = AddEntry(e.menu, e.name, e.text, e.entry, e.run);
    // Entries inside the Show submenu stay out of m_entries. PreparePopupMenu1 hides or shows the
    // submenu through its own action, registered once above, and its entries go with it.
    if (e.menu == m_menu) m_entries.emplace_back(e.entry, action);
  }
  m_linkMenu->setObjectName(QStringLiteral("LinktoMailbox1"));
  m_linkMenu->menuAction()->setObjectName(QStringLiteral("LinktoMailbox1"));
  // Added after the loop, so it is the last entry. The submenu is empty until PreparePopupMenu1
  // fills it.
  m_menu->addMenu(m_linkMenu);
  m_entries.emplace_back(MenuEntry::Link, m_linkMenu->menuAction());
  // The same names are ticked in PreparePopupMenu1, and a tick shows only on a checkable action,
  // so the two lists must be kept in step. findChild searches recursively, which is how it reaches
  // the entries of the Show submenu from m_menu.
  for (const char* checkable : {"AnimateObject1", "Floatingtext1", "ReplicateItem1", "Anchor1", "AnchorRight1",
                                "ShowUnreadCount1", "ShowTotalCount1"})
    if (QAction* action = m_menu->findChild<QAction*>(QLatin1String(checkable))) action->setCheckable(true);

  // The lambda reads m_ask when a question comes up, so a replacement set later through SetAsk
  // also serves this dialog. Handing over m_ask itself would fix the function it held at
  // construction.
  m_conditionEditor->SetPrompts([this](QWidget* parent, const QString& question) { return m_ask(parent, question); },
                                [](QWidget* parent, const QString& message) {
                                  QMessageBox::information(parent, QString(), message);
                                });
  m_conditionEditor->SetStorableReader(m_window.TypedValueReader());
  // Both the picker and the theme folder are read at the time of the call, so a later
  // SetProgramPicker or another open theme takes effect.
  m_conditionEditor->SetProgramPicker(
      [this](QWidget* parent) { return m_pickProgram(parent, m_window.ThemeFolder()); });
}

// Nothing is deleted by hand: the menus hang below the window as Qt children, and the dialogs were
// handed the window when they were made.
TObjectMenu::~TObjectMenu() = default;

QAction* TObjectMenu::AddEntry(QMenu* menu, const char* name, const QString& text, MenuEntry entry, Operation run) {
  QAction* action = menu->addAction(text);
  action->setObjectName(QLatin1String(name));
  // The target is looked up when the entry is triggered, not when it is created, because one
  // action serves whatever object the menu is opened on. If that object is gone or of a kind the
  // entry does not serve, the click does nothing.
  connect(action, &QAction::triggered, this, [this, entry, run = std::move(run)] {
    if (const std::optional<MenuTarget> target = TargetFor(entry)) run(*target);
  });
  return action;
}

void TObjectMenu::ChangeAsOneStep(const char* label, const MenuTarget& target,
                                  void (*change)(document::ThemeVariables&, const MenuTarget&, GadgetFrame)) {
  {
    // The inner block ends the step before Redraw runs, so drawing is not part of the recorded
    // edit. The other commands use the same block for the same reason.
    EditStep step(m_window.Document(), tr(label));
    change(m_window.Document(), target, Gadget());
  }
  Redraw();
}

// MenuObject is an index into the objects last drawn, so it is checked against the current list:
// with 5 objects, -1 and 5 both give no target. The kind must also lie between okText and
// okOtherTotal before it is cast to ObjectKind.
std::optional<MenuTarget> TObjectMenu::Target() const {
  const PreviewState& state = m_pane.Renderer().State();
  if (state.MenuObject < 0 || static_cast<std::size_t>(state.MenuObject) >= state.Objects.size()) return std::nullopt;
  const TSelectableObject& object = state.Objects[state.MenuObject];
  if (object.Kind < okText || object.Kind > okOtherTotal) return std::nullopt;
  return MenuTarget{static_cast<ObjectKind>(object.Kind), object.Index, state.PreviewMode};
}

// Replication is passed as false here, so the check goes by the object's kind. PreparePopupMenu1
// passes the real state when it decides what to show.
std::optional<MenuTarget> TObjectMenu::TargetFor(MenuEntry entry) const {
  const std::optional<MenuTarget> target = Target();
  if (!target || !IsOffered(entry, target->kind, false)) return std::nullopt;
  return target;
}

GadgetFrame TObjectMenu::Gadget() const {
  const PreviewState& state = m_pane.Renderer().State();
  return {state.GadgetWidth, state.GadgetHeight};
}

// The true asks for the background to be reloaded along with the redraw.
void TObjectMenu::Redraw() { m_window.RenderPreview(true); }

// Works from the current state alone, so it can be called any number of times. First it filters
// the registered entries, then sets the ticks from the document and the preview, then rebuilds the
// mailbox links.
void TObjectMenu::PreparePopupMenu1() {
  const std::optional<MenuTarget> target = Target();
  const document::ThemeVariables& document = m_window.Document();
  const bool replicated = target && IsReplicated(document, *target);
  for (const auto& [entry, action] : m_entries) {
    const bool offered = target && IsOffered(entry, target->kind, replicated);
    // Hidden entries are disabled too, and both are set on every pass, so nothing carries over
    // from the object the menu served before.
    action->setVisible(offered);
    action->setEnabled(offered);
  }
  // Without an object all entries are already hidden, so the ticks and links keep their old values
  // unseen.
  if (!target) return;
  const auto check = [this](const char* name, bool checked) {
    // setChecked does not emit triggered, so setting a tick does not run the entry's command.
    if (QAction* action = m_menu->findChild<QAction*>(QLatin1String(name))) action->setChecked(checked);
  };
  const MailboxRowsShown& rows = m_pane.Renderer().State().Rows;
  check("AnimateObject1", IsAnimated(document, *target));
  check("Floatingtext1", IsFloating(document, *target));
  check("ReplicateItem1", replicated);
  check("Anchor1", IsAnchoredBottom(document, *target));
  check("AnchorRight1", IsAnchoredRight(document, *target));
  // The kind is tested first because the index means a mailbox only for mailbox rows; for a text
  // or picture it counts something else.
  check("ShowUnreadCount1", IsMailboxRow(target->kind) && rows.Unread(target->index));
  check("ShowTotalCount1", IsMailboxRow(target->kind) && rows.Total(target->index));

  // actions() returns a copy of the list, so entries can be deleted while it is walked. Deleting
  // an action also takes it off the menu and drops its connection.
  for (QAction* old : m_linkMenu->actions()) {
    m_linkGroup->removeAction(old);
    delete old;
  }
  const int link = MailboxLink(document, *target);
  // The choices depend on how many mailboxes the preview shows, which may have changed since the
  // last opening, hence the rebuild.
  for (const LinkChoice& choice : LinkChoices(m_pane.Renderer().State().PreviewMailboxCount)) {
    QAction* action = m_linkMenu->addAction(choice.text);
    action->setCheckable(true);
    action->setChecked(choice.link == link);
    // The group is exclusive by default, so at most one link is ticked; none is when the object's
    // link matches no choice.
    m_linkGroup->addAction(action);
    connect(action, &QAction::triggered, this, [this, value = choice.link] { LinkToMailboxClick(value); });
  }
}

// popup() returns at once, and the chosen command arrives later through triggered. That is why the
// entries look their object up again instead of keeping the one found here.
void TObjectMenu::PopupMenu1Popup(const QPoint& globalPosition) {
  PreparePopupMenu1();
  m_menu->popup(globalPosition);
}

void TObjectMenu::ShowGridSetup() { m_gridSetup->ShowGridSetup(); }

void TObjectMenu::ChangeCaption(const MenuTarget& target) {
  document::ThemeVariables& document = m_window.Document();
  m_captionEditor->SetSampleCounts(&m_pane.Renderer().State().Samples);
  // The editor also gets the key this caption is stored under, together with the window's reader
  // for typed values, so it can check the text against that key.
  m_captionEditor->SetStorableCheck(m_window.TypedValueReader(), CaptionPatternKey(target));
  const std::optional<texts::CaptionEdit> edit = m_captionEditor->EditCaption(ReadCaption(document, target));
  // A cancelled editor returns no edit, and leaving here means no step is opened.
  if (!edit) return;
  {
    EditStep step(document, tr("Edit text"));
    WriteCaption(document, target, *edit);
  }
  Redraw();
  // Of the captions, only those of okText objects call for a refreshed item list.
  if (target.kind == okText) m_pane.RefreshItemList();
  m_pane.Renderer().State().HoverObject = -1;
}

void TObjectMenu::ChangePicture(const MenuTarget& target) {
  const QString picture =
      m_window.PickThemeFile(QStringLiteral("Portable Network Graphic|*.png|Graphic Interchange Format|*.gif"),
                             tr("Select Image"));
  // An empty name means that no file was picked, so the theme stays as it is.
  if (picture.isEmpty()) return;
  document::ThemeVariables& document = m_window.Document();
  {
    EditStep step(document, tr("Select picture"));
    // The animation question is passed as a callback and can only be asked while the step is open,
    // so a change that follows from the answer is undone together with the picture.
    SetPicture(document, target, picture, [this] {
      return m_ask(&m_window, tr("Graphic Interchange Format may contain animation, would you like to enable "
                                 "animation property for this object?"));
    });
  }
  Redraw();
  m_pane.RefreshItemList();
}

void TObjectMenu::ChangeFormat(const MenuTarget& target) {
  document::ThemeVariables& document = m_window.Document();
  // There is no cancel branch: whatever choice the picker returns is written back. The dialog
  // opens before the step does.
  const flyout::TFontChoice choice =
      m_fontPicker->PickFont(ReadFormat(document, target), FormatUse(target.kind), QCursor::pos());
  {
    EditStep step(document, tr("Format"));
    WriteFormat(document, target, choice);
  }
  m_pane.Renderer().State().HoverObject = -1;
  Redraw();
}

// A selected item carries only its kind and index, so each one takes the mode of the object the
// menu was opened on.
std::vector<MenuTarget> TObjectMenu::SelectedItemsWith(const MenuTarget& target) const {
  std::vector<MenuTarget> targets;
  const ItemSelection& selection = m_pane.Editor().Selection();
  // The menu acts on the selection it was opened on; on the object alone when that lies outside.
  if (!selection.Contains({target.kind, target.index})) return {target};
  for (const ObjectRef& item : selection.Items()) targets.push_back({item.kind, item.index, target.mode});
  return targets;
}

void TObjectMenu::DeleteSelection(const MenuTarget& target) {
  const std::vector<MenuTarget> targets = SelectedItemsWith(target);
  {
    EditStep step(m_window.Document(), targets.size() > 1 ? tr("Delete items") : tr("Delete item"));
    DeleteItems(m_window.Document(), targets);
  }
  // The selection is cleared after the targets were copied from it and before the redraw, so it
  // does not go on naming deleted items.
  m_pane.Editor().Selection().Clear();
  Redraw();
}

void TObjectMenu::AnchorSelection(const MenuTarget& target, AnchorEdge edge, const QString& text) {
  document::ThemeVariables& document = m_window.Document();
  const auto anchored = [&](const MenuTarget& item) {
    return edge == AnchorEdge::Bottom ? IsAnchoredBottom(document, item) : IsAnchoredRight(document, item);
  };
  // Every selected item ends as the menu's tick says for the object it was opened on.
  const bool wasAnchored = anchored(target);
  {
    EditStep step(document, text);
    for (const MenuTarget& item : SelectedItemsWith(target))
      if (anchored(item) == wasAnchored) ApplyAnchor(document, item, edge, Gadget());
  }
  Redraw();
}

void TObjectMenu::EditProperties(const MenuTarget& target) {
  {
    // Every edit in the list shows at once; the whole visit is one undo step, and Cancel puts
    // back what it changed.
    EditStep step(m_window.Document(), tr("Properties"));
    if (!m_properties->ShowProperties(m_window.Document(), target,
                                      [this](bool reloadBackground) { m_window.RenderPreview(reloadBackground); }))
      step.Discard();
  }
  // Needed after Cancel as well: the preview may still show edits that Discard has just taken
  // back.
  Redraw();
  m_pane.Renderer().State().HoverObject = -1;
}

void TObjectMenu::EditConditions(const MenuTarget& target) {
  // The key prefix has two cases: an okText object uses the text keys and any other kind the image
  // keys. The mode's suffix and the index then pick out the item.
  const texts::ConditionTarget condition{
      target.kind == okText ? QStringLiteral("additional_text_") : QStringLiteral("additional_image_"),
      ModeSuffix(target.mode), target.index};
  {
    EditStep step(m_window.Document(), tr("Conditions and events"));
    m_conditionEditor->EditConditions(m_window.Document(), condition);
  }
  PreviewState& state = m_pane.Renderer().State();
  state.HoverObject = -1;
  // No object is left hovered or held for dragging once the dialog has closed.
  state.DragObject = -1;
}

// This is public and also runs from submenu actions built earlier, so it checks for itself that
// the object is still drawn and can be linked.
void TObjectMenu::LinkToMailboxClick(int link) {
  const std::optional<MenuTarget> target = TargetFor(MenuEntry::Link);
  if (!target) return;
  {
    EditStep step(m_window.Document(), tr("Link to mailbox"));
    LinkToMailbox(m_window.Document(), *target, link, Gadget());
  }
  m_pane.RefreshItemList();
  Redraw();
}

void InstallObjectMenu(document::TKestrine& window) {
  // A window whose preview area is not a PreviewPane gets no menu and no grid link.
  auto* pane = dynamic_cast<PreviewPane*>(&window.Preview());
  if (!pane) return;
  // The window owns the menu as its QObject parent, so the two handlers can hold a plain pointer.
  auto* menu = new TObjectMenu(window, *pane);
  pane->SetObjectMenuHandler([menu](const QPoint& globalPosition) { menu->PopupMenu1Popup(globalPosition); });
  window.SetLinkAction(QStringLiteral("Label6"), [menu] { menu->ShowGridSetup(); });
}

}  // namespace kestrine::canvas
