/*
 * Links the Edit menu, the clipboard, the preview's selection and the theme document. Copy and Cut
 * turn the selection into clipboard data, and Paste reads it back, settles the pictures and hands
 * the items to Insert; Duplicate goes from the selection to Insert directly and leaves the
 * clipboard alone. Changes to the document are wrapped in an EditStep that ends before the preview
 * is rendered. The paste counter and the last pasted content are shared between pastes to work out
 * the offset.
 */
#include "designer/windows/item_clipboard_commands.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>

#include <algorithm>

#include "designer/model/edit_step.h"
#include "designer/windows/kestrine_unit.h"
#include "designer/windows/preview_pane.h"

namespace kestrine::canvas {

namespace {

using document::PictureClash;

// Whether the clipboard may hold items: ours, or text, which is read when pasted.
bool MayHoldItems(const QMimeData* data) { return data && (data->hasFormat(kItemsMimeType) || data->hasText()); }

// Prefers our own format over text, as Paste does, so the key stands for what is really pasted. It
// compares content: copying something identical again counts as the same clipboard.
QByteArray ClipboardKey(const QMimeData& data) {
  return data.hasFormat(kItemsMimeType) ? data.data(kItemsMimeType) : data.text().toUtf8();
}

// Canonical paths resolve links and dots, so two spellings of one folder match. The path is empty
// for a folder that does not exist, and without the check for that two missing folders would count
// as the same.
bool SameFolder(const QString& first, const QString& second) {
  const QString a = QFileInfo(first).canonicalFilePath();
  return !a.isEmpty() && a == QFileInfo(second).canonicalFilePath();
}

}  // namespace

// The returned function holds a reference to the window and must not outlive it. Answers are
// indexes into the list: 0 replaces, 1 keeps both, and anything else, including -1 for no button,
// cancels.
document::PictureClashQuestion ClashQuestion(document::TKestrine& window) {
  return [&window](const QString& relative) {
    const int answer = window.Choose(
        QObject::tr("The theme folder already holds a different file named %1. Replace it with the new picture, keep "
                    "both (the new picture is copied under a free name), or cancel?")
            .arg(relative),
        {QObject::tr("&Replace"), QObject::tr("&Keep both"), QObject::tr("&Cancel")});
    return answer == 0 ? PictureClash::Replace : answer == 1 ? PictureClash::KeepBoth : PictureClash::Cancel;
  };
}

ItemClipboardCommands::ItemClipboardCommands(document::TKestrine& window, PreviewPane& pane)
    : QObject(&pane), m_window(window), m_pane(pane) {
  // Right below Undo and Redo, where desktops keep them.
  QMenu* edit = window.EditMenu();
  const QList<QAction*> entries = edit->actions();
  const auto redo = std::find_if(entries.begin(), entries.end(),
                                 [](QAction* entry) { return entry->objectName() == u"ActionRedo"; });
  // Null when Redo is missing or last, and Qt then appends. Otherwise each insertion goes in front
  // of this same entry, so the entries end up in the order of the calls below: separator, Cut,
  // Copy, Paste, Duplicate.
  QAction* before = redo != entries.end() && redo + 1 != entries.end() ? *(redo + 1) : nullptr;
  // The menu owns the action, but this object is the receiver of the connection, so Qt drops the
  // connection when this object goes with its pane.
  const auto add = [&](const char* name, const QString& text, QList<QKeySequence> keys, void (ItemClipboardCommands::*run)()) {
    auto* action = new QAction(text, edit);
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcuts(keys);
    connect(action, &QAction::triggered, this, run);
    edit->insertAction(before, action);
    return action;
  };
  edit->insertSeparator(before);
  m_cut = add("ActionCut", tr("Cu&t"), QKeySequence::keyBindings(QKeySequence::Cut), &ItemClipboardCommands::Cut);
  m_copy = add("ActionCopy", tr("&Copy"), QKeySequence::keyBindings(QKeySequence::Copy), &ItemClipboardCommands::Copy);
  m_paste = add("ActionPaste", tr("Pa&ste"), QKeySequence::keyBindings(QKeySequence::Paste), &ItemClipboardCommands::Paste);
  m_duplicate =
      add("ActionDuplicate", tr("Dup&licate"), {QKeySequence(Qt::CTRL | Qt::Key_D)}, &ItemClipboardCommands::Duplicate);
  connect(&pane.Selection(), &ItemSelection::selectionChanged, this, &ItemClipboardCommands::UpdateEnabled);
  connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, &ItemClipboardCommands::UpdateEnabled);
  connect(&window.Document(), &document::ThemeVariables::changed, this, &ItemClipboardCommands::UpdateEnabled);
  // The title names the theme, so it changes whenever a theme is opened, made or restored.
  connect(&window, &QWidget::windowTitleChanged, this, &ItemClipboardCommands::UpdateEnabled);
  // The menu is opened before a theme is, and the clipboard may have changed while the designer
  // was not told (another program's copy).
  connect(edit, &QMenu::aboutToShow, this, &ItemClipboardCommands::UpdateEnabled);
  // New actions start out enabled, so the state is set once without waiting for a signal.
  UpdateEnabled();
}

// Text alone enables Paste, even if it turns out to hold no items; reading it is left to Paste,
// which tells the author.
void ItemClipboardCommands::UpdateEnabled() {
  const bool items = m_window.ThemeOpen() && !m_pane.Selection().Items().empty();
  m_cut->setEnabled(items);
  m_copy->setEnabled(items);
  m_duplicate->setEnabled(items);
  m_paste->setEnabled(m_window.ThemeOpen() && MayHoldItems(QGuiApplication::clipboard()->mimeData()));
}

GadgetMode ItemClipboardCommands::Mode() const { return m_pane.Renderer().State().PreviewMode; }

CopiedItems ItemClipboardCommands::SelectedItems() const {
  const std::vector<ObjectRef> items = m_pane.Selection().Items();
  return CopyItems(m_window.Document(), Mode(), items, m_window.ThemePath());
}

// Offers the items in both formats, so that other programs can take the text. The clipboard takes
// ownership of the data object, so it is not deleted here.
void ItemClipboardCommands::Copy() {
  const CopiedItems items = SelectedItems();
  if (items.items.empty()) return;
  auto* data = new QMimeData;
  data->setData(kItemsMimeType, ItemsToMimeData(items));
  data->setText(ItemsToText(items, Mode()));
  QGuiApplication::clipboard()->setMimeData(data);
}

// The selection is taken once, and the items reach the clipboard before they are deleted, since
// Copy reads them from the document.
void ItemClipboardCommands::Cut() {
  const std::vector<ObjectRef> items = m_pane.Selection().Items();
  if (items.empty()) return;
  Copy();
  {
    document::EditStep step(m_window.Document(), tr("Cut"));
    DeleteItems(m_window.Document(), Mode(), items);
  }
  // The selection still refers to the deleted items, so it is emptied before the preview is drawn
  // again.
  m_pane.Selection().Clear();
  m_pane.RenderPreview(true);
}

// Needs no picture copying, as the items stay in their own theme. The paste counter is untouched,
// so the offset is one step from the originals every time.
void ItemClipboardCommands::Duplicate() {
  const CopiedItems items = SelectedItems();
  if (items.items.empty()) return;
  Insert(items, kPasteOffset, tr("Duplicate"));
}

void ItemClipboardCommands::Paste() {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  // Checked again here, as the clipboard may have changed since the entry was enabled.
  if (!m_window.ThemeOpen() || !MayHoldItems(data)) return;
  bf::Result<CopiedItems> items =
      data->hasFormat(kItemsMimeType) ? ItemsFromMimeData(data->data(kItemsMimeType)) : ItemsFromText(data->text(), Mode());
  if (!items.ok()) {
    m_window.Inform(tr("Nothing was pasted: %1.").arg(QString::fromStdString(items.message())));
    return;
  }
  // Taken before BringPictures, whose questions run an event loop: the clipboard may change
  // meanwhile, and Qt may then invalidate data.
  const QByteArray key = ClipboardKey(*data);
  if (!BringPictures(*items)) return;
  // Each paste of the same clipboard lands one step further on, so none hides another.
  m_pastes = key == m_lastPasted ? m_pastes + 1 : 1;
  // Only the last content is remembered: pasting A, A, B, A gives the counts 1, 2, 1, 1. A
  // cancelled paste returns earlier and uses up no step.
  m_lastPasted = key;
  Insert(*items, kPasteOffset * m_pastes, tr("Paste"));
}

// May rename pictures inside items to match the files they get. A picture that cannot be copied is
// reported but does not stop the paste; only a cancel returns false.
bool ItemClipboardCommands::BringPictures(CopiedItems& items) {
  const QStringList pictures = PictureFiles(items);
  const QString target = m_window.ThemeFolder();
  // Text from elsewhere says nothing of where its pictures are: the names are kept as they are.
  const QString from = items.themeFile.isEmpty() ? QString() : QFileInfo(items.themeFile).absolutePath();
  if (pictures.isEmpty() || from.isEmpty() || SameFolder(from, target)) return true;
  // Without a folder there is nowhere to copy to, yet the items are still pasted with their
  // picture names unchanged.
  if (target.isEmpty()) {
    m_window.Inform(tr("The theme is not saved yet, so the pictures the pasted items name were not copied: %1. "
                       "Save the theme, then paste again to bring them along.")
                        .arg(pictures.join(QStringLiteral(", "))));
    return true;
  }
  const document::PictureClashQuestion ask = ClashQuestion(m_window);
  // Every question is asked before anything is copied, so a cancel leaves the folder as it was.
  std::vector<document::PictureCopy> copies;
  QStringList problems;
  for (const QString& picture : pictures) {
    bf::Result<QString> source = document::PastedPictureSource(items.themeFile, picture);
    if (!source.ok()) {
      problems << tr("%1: %2").arg(picture, QString::fromStdString(source.message()));
      continue;
    }
    bf::Result<document::PicturePlan> plan = document::PlanPictureCopy(*source, target, picture, ask);
    if (!plan.ok()) {
      problems << tr("%1: %2").arg(picture, QString::fromStdString(plan.message()));
      continue;
    }
    if (plan->cancelled) return false;
    // The plan may give the picture another name, as when both files are kept; the items must then
    // name the new file, or they would show the old one.
    if (plan->relative != picture) RenamePictureFile(items, picture, plan->relative);
    if (plan->copy) copies.push_back(*plan->copy);
  }
  // One failed copy does not hold back the rest; its reason joins those gathered while planning.
  for (const document::PictureCopy& copy : copies) {
    const bf::Status copied = document::CopyPicture(copy, target);
    if (!copied.ok()) problems << tr("%1: %2").arg(copy.relative, QString::fromStdString(copied.message()));
  }
  if (!problems.isEmpty())
    m_window.Inform(tr("These pictures were not copied into the theme folder:\n%1").arg(problems.join(u'\n')));
  return true;
}

// Shared end of Paste and Duplicate. The inner block closes the undo step before the render, and
// the references PasteItems returns become the selection.
void ItemClipboardCommands::Insert(const CopiedItems& items, int offset, const QString& text) {
  std::vector<ObjectRef> pasted;
  {
    document::EditStep step(m_window.Document(), text);
    pasted = PasteItems(m_window.Document(), Mode(), items, offset);
  }
  m_pane.RenderPreview(true);
  m_pane.Selection().Select(pasted);
}

}  // namespace kestrine::canvas
