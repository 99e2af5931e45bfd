/*
 * Edits the theme's background pictures as rows of a tree widget, which is the only store while
 * the dialog is open. Rows are read from the document when the selector is shown, changed by the
 * add buttons and the context menu, and turned back into BackgroundPicture values on Ok. Added and
 * modified pictures pass through one chooser, which also measures the file. Nothing reaches the
 * document before Ok, so cancelling needs no undoing.
 */
#include "designer/dialogs/background_selector.h"
#include "designer/dialogs/dialog_buttons.h"

#include <QHBoxLayout>
#include <QInputDialog>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "designer/render/picture_cache.h"

namespace kestrine::document {

namespace {

// The order must match the header labels, the column widths and the lists of cell texts built in
// load and AddPicture.
enum Column { kUrlColumn, kWidthColumn, kHeightColumn, kModeColumn };

// The mode text is left untranslated on purpose: values and SwitchClick compare the cell with
// kDockedMode, so a translated cell would read back as undocked.
QString ModeText(bool docked) { return QString::fromLatin1(docked ? kDockedMode : kUndockedMode); }

}  // namespace

// There are three outcomes, and their order matters. An existing file whose extension is neither
// png nor gif measures 0 x 0, even if its image is null. A missing file, or a png or gif without
// an image, takes the size of the missing-picture icon. Anything else has its own size.
QSize MeasureThemePicture(const QString& themeFolder, const QString& fileName) {
  canvas::PictureCache pictures;
  pictures.SetThemeFolder(themeFolder);
  const canvas::ThemePicture& picture = pictures.Lookup(fileName);
  if (picture.exists && picture.extension != u"png" && picture.extension != u"gif") return {0, 0};
  if (!picture.exists || picture.image.isNull()) return canvas::MissingPictureIcon().size();
  return picture.image.size();
}

// Buttons are created from a table and found again by object name, so those names must agree with
// the connect and tooltip calls below. autoDefault is off so that Enter goes to Ok, the default
// button, even when an add button has the focus.
TBackgroundSelector::TBackgroundSelector(QWidget* parent, BackgroundSelectorHost host)
    : QDialog(parent, Qt::Tool), m_host(std::move(host)), m_pictureList(new QTreeWidget(this)), m_pictureMenu(new QMenu(this)) {
  setObjectName(QStringLiteral("TBackgroundSelector"));
  setWindowTitle(tr("Background pictures"));
  auto* layout = new QVBoxLayout(this);
  m_pictureList->setObjectName(QStringLiteral("ListView1"));
  m_pictureList->setRootIsDecorated(false);
  m_pictureList->setHeaderLabels({tr("URL"), tr("Width"), tr("Height"), tr("Mode")});
  const int widths[] = {220, 75, 75, 80};
  for (int column = 0; column < 4; ++column) m_pictureList->setColumnWidth(column, widths[column]);
  m_pictureList->setMinimumWidth(460);
  m_pictureList->setContextMenuPolicy(Qt::CustomContextMenu);
  layout->addWidget(m_pictureList);
  auto* buttons = new QHBoxLayout;
  struct ButtonEntry {
    const char* name;
    const char* text;
  };
  for (const ButtonEntry& entry : {ButtonEntry{"Button1", "Add docked..."}, ButtonEntry{"Button2", "Add undocked..."},
                                 ButtonEntry{"Button3", "Ok"}}) {
    auto* button = new QPushButton(tr(entry.text), this);
    button->setObjectName(QString::fromLatin1(entry.name));
    button->setAutoDefault(false);
    buttons->addWidget(button);
  }
  layout->addLayout(buttons);
  connect(findChild<QPushButton*>("Button1"), &QPushButton::clicked, this, [this] { AddPicture(true); });
  connect(findChild<QPushButton*>("Button2"), &QPushButton::clicked, this, [this] { AddPicture(false); });
  connect(findChild<QPushButton*>("Button3"), &QPushButton::clicked, this, &TBackgroundSelector::OkClick);
  findChild<QPushButton*>("Button3")->setDefault(true);
  AddCancelButton(this, findChild<QPushButton*>("Button3"));
  GiveToolTips(this, {{"Button1", "Add a picture for the docked gadget, a PNG inside the theme folder"},
                      {"Button2", "Add a picture for the undocked gadget, a PNG inside the theme folder"}});

  m_pictureMenu->setObjectName(QStringLiteral("PopupMenu1"));
  // The commands hold no row of their own; each one looks up the list's current item when it runs.
  const std::pair<const char*, std::function<void()>> commands[] = {
      {"Modify", [this] { ModifyClick(); }},
      {"Delete", [this] { DeleteClick(); }},
      {"Switch", [this] { SwitchClick(); }},
      {"Force Width", [this] { ForceSize(kWidthColumn, tr("Change Width"), tr("New Width")); }},
      {"Force Height", [this] { ForceSize(kHeightColumn, tr("Change Height"), tr("New Height")); }},
  };
  for (const auto& [text, run] : commands) {
    QAction* action = m_pictureMenu->addAction(tr(text), this, run);
    // The object name is the untranslated text without spaces, so "Force Width" becomes ForceWidth
    // whatever the interface language is.
    action->setObjectName(QString::fromLatin1(text).remove(u' '));
  }
  connect(m_pictureList, &QWidget::customContextMenuRequested, this, &TBackgroundSelector::PopupMenu1Popup);
}

// Replaces all rows. Each new item is owned by the tree through its parent argument, so the bare
// new needs no matching delete.
void TBackgroundSelector::load(const std::vector<BackgroundPicture>& rows) {
  m_pictureList->clear();
  for (const BackgroundPicture& row : rows)
    new QTreeWidgetItem(m_pictureList, {row.url, row.width, row.height, ModeText(row.docked)});
}

// Rows come back in display order. A mode cell counts as docked only when it is exactly
// kDockedMode; any other text reads as undocked.
std::vector<BackgroundPicture> TBackgroundSelector::values() const {
  std::vector<BackgroundPicture> rows;
  for (int i = 0; i < m_pictureList->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* item = m_pictureList->topLevelItem(i);
    rows.push_back({item->text(kUrlColumn), item->text(kWidthColumn), item->text(kHeightColumn),
                    item->text(kModeColumn) == QLatin1String(kDockedMode)});
  }
  return rows;
}

// Needs a non-null document in the host. Reading it again at every showing drops row changes left
// over from a cancelled one.
void TBackgroundSelector::ShowSelector() {
  load(ReadBackgroundPictures(*m_host.document));
  exec();
}

// Fills url, width and height but leaves docked to the caller. When it returns false, picture is
// unchanged: there is no picker, or the picker gave an empty name. A 32 x 20 png yields the texts
// "32" and "20".
bool TBackgroundSelector::ChoosePicture(BackgroundPicture& picture) {
  if (!m_host.pickThemeFile) return false;
  const QString chosen = m_host.pickThemeFile(QStringLiteral("Portable Network Graphic|*.png"), tr("Select Image"));
  if (chosen.isEmpty()) return false;
  const QSize size = MeasureThemePicture(m_host.themeFolder ? m_host.themeFolder() : QString(), chosen);
  picture.url = chosen;
  picture.width = QString::number(size.width());
  picture.height = QString::number(size.height());
  return true;
}

// The row is added at the end, and only after a picture was chosen, so a cancelled choice leaves
// no empty row.
void TBackgroundSelector::AddPicture(bool docked) {
  BackgroundPicture picture;
  picture.docked = docked;
  if (!ChoosePicture(picture)) return;
  new QTreeWidgetItem(m_pictureList, {picture.url, picture.width, picture.height, ModeText(docked)});
}

// The row is tested first, so the file picker does not open without one. The measured size
// replaces any forced width or height, while the mode cell is kept.
void TBackgroundSelector::ModifyClick() {
  QTreeWidgetItem* item = m_pictureList->currentItem();
  BackgroundPicture picture;
  if (!item || !ChoosePicture(picture)) return;
  item->setText(kUrlColumn, picture.url);
  item->setText(kWidthColumn, picture.width);
  item->setText(kHeightColumn, picture.height);
}

// Deleting an item also takes it out of its tree, and with no current item this deletes a null
// pointer, which does nothing.
void TBackgroundSelector::DeleteClick() { delete m_pictureList->currentItem(); }

// Flips docked to undocked, and anything that is not docked to docked.
void TBackgroundSelector::SwitchClick() {
  QTreeWidgetItem* item = m_pictureList->currentItem();
  if (item) item->setText(kModeColumn, ModeText(item->text(kModeColumn) != QLatin1String(kDockedMode)));
}

// Serves both the width and the height column. The answer goes into the cell as typed. ok is
// needed because a cancelled input dialog also returns an empty string, which would otherwise
// erase the cell.
void TBackgroundSelector::ForceSize(int column, const QString& title, const QString& label) {
  QTreeWidgetItem* item = m_pictureList->currentItem();
  if (!item) return;
  bool ok = false;
  const QString answer = QInputDialog::getText(this, title, label, QLineEdit::Normal, item->text(column), &ok);
  if (ok) item->setText(column, answer);
}

// Writes before accepting, so the document is already up to date when exec returns to the caller.
void TBackgroundSelector::OkClick() {
  WriteBackgroundPictures(*m_host.document, values());
  accept();
}

// An item can stay current after its selection is gone, so both are tested before the commands are
// enabled. The position arrives in viewport coordinates; mapping it from the list itself would
// shift the menu by the header's height.
void TBackgroundSelector::PopupMenu1Popup(const QPoint& position) {
  const bool selected = m_pictureList->currentItem() && m_pictureList->currentItem()->isSelected();
  for (QAction* action : m_pictureMenu->actions()) action->setEnabled(selected);
  m_pictureMenu->popup(m_pictureList->viewport()->mapToGlobal(position));
}

}  // namespace kestrine::document
