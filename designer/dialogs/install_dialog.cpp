#include "designer/dialogs/install_dialog.h"

#include "designer/dialogs/dialog_buttons.h"

#include <QDir>
#include <QInputDialog>
#include <QMenu>
#include <QMessageBox>

#include "designer/dialogs/ui_install_dialog.h"
#include "designer/model/theme_variables.h"

namespace kestrine::document {

TInstallDialog::TInstallDialog(QWidget* parent, ThemeNameReader readName)
    : QDialog(parent), m_ui(std::make_unique<Ui::TInstallDialog>()), m_themeMenu(new QMenu(this)),
      m_readName(std::move(readName)) {
  m_ui->setupUi(this);
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  m_ui->ListView1->setColumnWidth(0, 150);
  m_ui->ListView1->setColumnWidth(1, 300);
  m_themeMenu->setObjectName(QStringLiteral("PopupMenu1"));
  m_themeMenu->addAction(tr("Delete"), this, &TInstallDialog::Delete1Click)->setObjectName(QStringLiteral("Delete1"));
  connect(m_ui->Button1, &QPushButton::clicked, this, &TInstallDialog::Button1Click);
  connect(m_ui->Button2, &QPushButton::clicked, this, &TInstallDialog::Button2Click);
  connect(m_ui->Button3, &QPushButton::clicked, this, &TInstallDialog::Button3Click);
  connect(m_ui->ListView1, &QWidget::customContextMenuRequested, this, &TInstallDialog::PopupMenu1Popup);
  GiveToolTips(this, {{"Button1", "Install over the theme chosen in the list (Upgrade), or as the theme of your theme's name"},
                      {"Button2", "Close without installing (Esc)"},
                      {"Button3", "Install as a new theme beside those installed"}});
}

TInstallDialog::~TInstallDialog() = default;

void TInstallDialog::load(const QString& gadgetFolder, const QString& themeName) {
  m_gadgetFolder = gadgetFolder;
  m_themeName = themeName;
  m_target.clear();
  m_renamedTo.clear();
  Refill();
}

QString TInstallDialog::ChooseTarget(const QString& gadgetFolder, const QString& themeName) {
  load(gadgetFolder, themeName);
  if (parentWidget()) move(parentWidget()->geometry().center() - rect().center());
  exec();
  return m_target;
}

void TInstallDialog::Refill() {
  m_ui->ListView1->clear();
  m_installed = ListInstalledThemes(InstalledThemesFolder(m_gadgetFolder), m_readName);
  bool upgrade = false;
  for (const InstalledTheme& theme : m_installed) {
    auto* row = new QTreeWidgetItem(m_ui->ListView1, {theme.displayName, theme.location});
    if (AsciiLower(theme.displayName) == AsciiLower(m_themeName)) {
      row->setSelected(true);
      m_ui->ListView1->setCurrentItem(row);
      upgrade = true;
    }
  }
  m_ui->Button1->setText(upgrade ? tr(kUpgradeCaption) : tr("Ok"));
}

bool TInstallDialog::NameIsInstalled(const QString& name) const {
  for (const InstalledTheme& theme : m_installed)
    if (AsciiLower(theme.displayName) == AsciiLower(name)) return true;
  return false;
}

int TInstallDialog::SelectedRow() const {
  const QList<QTreeWidgetItem*> selected = m_ui->ListView1->selectedItems();
  return selected.isEmpty() ? -1 : m_ui->ListView1->indexOfTopLevelItem(selected.last());
}

void TInstallDialog::Button1Click() {
  const int row = SelectedRow();
  if (row >= 0) m_target = m_installed[static_cast<std::size_t>(row)].folder + u'/';
  accept();
}

void TInstallDialog::Button2Click() {
  m_target.clear();
  reject();
}

void TInstallDialog::Button3Click() {
  QString name = m_renamedTo.isEmpty() ? m_themeName : m_renamedTo;
  if (m_ui->Button1->text() == tr(kUpgradeCaption)) {
    bool ok = false;
    const QString answer =
        QInputDialog::getText(this, tr("Change Theme Name"), tr("Enter new name"), QLineEdit::Normal, name, &ok);
    if (!ok) return;
    name = answer;
    m_renamedTo = answer;
  }
  if (NameIsInstalled(name)) {
    QMessageBox::information(this, windowTitle(), tr(kThemeAlreadyExists));
    return;
  }
  // The name becomes a folder below the gadget's themes: it must stay one folder there.
  if (!IsPlainFolderName(name)) {
    QMessageBox::warning(this, windowTitle(), tr(kBadFolderName).arg(name));
    return;
  }
  // "New" never replaces what is there: a folder of that name that holds another theme, or
  // none, is kept and the theme goes beside it.
  const QString target = UnusedFolderPath(InstalledThemesFolder(m_gadgetFolder) + name);
  if (!QDir().mkpath(target)) {
    QMessageBox::warning(this, windowTitle(), tr("%1 cannot be created.").arg(target));
    return;
  }
  m_target = target + u'/';
  accept();
}

void TInstallDialog::PopupMenu1Popup(const QPoint& position) {
  m_themeMenu->actions().first()->setEnabled(SelectedRow() >= 0);
  m_themeMenu->popup(m_ui->ListView1->viewport()->mapToGlobal(position));
}

void TInstallDialog::Delete1Click() {
  const int row = SelectedRow();
  if (row < 0) return;
  const InstalledTheme& theme = m_installed[static_cast<std::size_t>(row)];
  const QString question =
      QStringLiteral("Remove theme ") + theme.displayName + QStringLiteral(" (") + theme.folder + QStringLiteral(") permanently?");
  if (QMessageBox::question(this, windowTitle(), question, QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
    return;
  const bool removed = DeleteFolder(theme.folder, true);
  const InstalledTheme kept = theme;  // Refill replaces the list the reference points into
  Refill();
  // A file the gadget holds, or a folder the author may not change, stops the removal part-way.
  if (!removed)
    QMessageBox::warning(this, windowTitle(),
                         tr("The theme %1 (%2) could not be removed entirely.").arg(kept.displayName, kept.folder));
}

}  // namespace kestrine::document
