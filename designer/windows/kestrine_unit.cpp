#include "designer/windows/kestrine_unit.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QResizeEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QLineEdit>
#include <QSortFilterProxyModel>
#include <QStatusBar>
#include <QSplitter>
#include <QPushButton>
#include <QMessageBox>
#include <QTreeView>
#include <QVBoxLayout>

#include "designer/dialogs/key_modification.h"
#include "designer/dialogs/loading_screen.h"
#include "designer/dialogs/theme_check_list.h"
#include "designer/dialogs/options.h"
#include "designer/editing/save_flow.h"
#include "designer/model/edit_step.h"
#include "designer/model/engine_bridge.h"
#include "designer/model/installed_gadgets.h"
#include "designer/model/recovery_writer.h"
#include "designer/model/standard_error.h"
#include "designer/model/theme_document.h"
#include "designer/model/theme_file_shape.h"
#include "designer/model/theme_places.h"
#include "designer/model/value_round_trip.h"
#include "designer/model/theme_recognition.h"
#include "designer/model/variable_rows.h"
#include "designer/render/gadget_picture.h"
#include "designer/render/theme_check.h"
#include "designer/render/thumbnail.h"
#include "designer/windows/help_menu.h"
#include "designer/windows/mail_source_switch.h"
#include "designer/windows/menu_action.h"

namespace kestrine::document {

// Menu entries that run a command of the window: a link's (named after its label) or one of the
// theme dialogs'. Their enabled state follows the command's.
struct CommandEntry {
  const char* objectName;
  const char* text;
  const char* command;
  QKeySequence::StandardKey key = QKeySequence::UnknownKey;
};
constexpr CommandEntry kThemeMenu[] = {
    {"ActionThemeProperties", "&Properties...", "Label9"},
    {"ActionSounds", "&Sounds...", "Label17"},
    {"ActionBackgrounds", "&Backgrounds...", kBackgroundsCommand},
    {"ActionStatusTexts", "Status &texts...", kStatusTextsCommand},
    {"ActionPreviewDesigner", "Preview &designer...", "Label5"},
    {"ActionCheckTheme", "&Check theme...", kCheckThemeCommand},
};
constexpr CommandEntry kInstallEntry{"ActionInstall", "&Install...", "Label3"};
constexpr CommandEntry kViewMenu[] = {
    {"ActionGridSettings", "&Grid settings...", "Label6"},
    {"ActionHideShowItems", "&Hide or show items...", "Label11"},
};
constexpr CommandEntry kOptionsEntry{"ActionOptions", "O&ptions...", "Label10", QKeySequence::Preferences};

namespace {

// The bytes of a theme file as they lie on disk; what the engine makes of them is its own.
QByteArray FileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

const char kThemeFilter[] = "Theme Container (*.xml)";

// The link labels of the left panel, top to bottom.
struct LinkSpec {
  const char* name;
  const char* text;
  const char* tip;
};
constexpr LinkSpec kLinks[] = {
    {"Label7", "Create new theme", "Start a theme from the default values (Ctrl+N)"},
    {"Label9", "Theme properties...", "Name, author, description, thumbnail and backgrounds of the theme"},
    {"Label1", "Open theme for editing", "Open a theme.xml (Ctrl+O)"},
    {"Label2", "Save theme to disk", "Write the theme to its file (Ctrl+S)"},
    {"Label8", "Save theme as...", "Write the theme to another file and folder (Ctrl+Shift+S)"},
    {"Label3", "Install theme", "Save the theme and copy it into the installed gadget"},
    {"Label5", "Preview designer...", "Design the flyout's message preview tables"},
    {"Label17", "Sounds...", "The sounds the gadget plays"},
    {"Label10", "Options...", "The designer's own settings"},
    {"Label4", "Close Kestrine", "Quit the designer (Ctrl+Q)"},
    {"Label6", "Grid settings...", "The grid used for drawing and snapping"},
    {"Label11", "Hide or Show items...", "Choose which items the preview draws"},
};

// The commands that need a theme, and those that need a theme file.
constexpr const char* kEditingCommands[] = {"Label9", "Label5", "Label17", kBackgroundsCommand, kStatusTextsCommand,
                                            kCheckThemeCommand};
constexpr const char* kFileCommands[] = {"Label2", "Label3"};

// Image1 until the preview is installed: the button-face colour and nothing drawn.
class BlankPreview : public PreviewArea {
 public:
  BlankPreview() : m_picture(new QLabel) {
    m_picture->setObjectName(QStringLiteral("Image1"));
    m_picture->setMinimumSize(320, 320);
    m_picture->setAutoFillBackground(true);
  }
  QWidget* Widget() override { return m_picture; }
  void RenderPreview(bool) override {}
  QImage LastRenderedPreview() const override {
    QImage blank(m_picture->size(), QImage::Format_ARGB32);
    blank.fill(m_picture->palette().color(QPalette::Button));
    return blank;
  }
  void StopAnimation() override {}
  void StartAnimation() override {}

 private:
  QLabel* m_picture;
};

}  // namespace

Prompts Prompts::Interactive() {
  Prompts prompts;
  prompts.confirm = [](QWidget* parent, const QString& question) {
    return QMessageBox::question(parent, QApplication::applicationName(), question,
                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
  };
  prompts.chooseSave = [](QWidget* parent, const QString& question) {
    const auto answer = QMessageBox::question(parent, QApplication::applicationName(), question,
                                              QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel,
                                              QMessageBox::Save);
    if (answer == QMessageBox::Save) return SaveChoice::Save;
    return answer == QMessageBox::Discard ? SaveChoice::Discard : SaveChoice::Cancel;
  };
  prompts.inform = [](QWidget* parent, const QString& message) {
    QMessageBox::information(parent, QApplication::applicationName(), message);
  };
  prompts.choose = [](QWidget* parent, const QString& question, const QStringList& answers) {
    QMessageBox box(QMessageBox::Question, QApplication::applicationName(), question, QMessageBox::NoButton, parent);
    std::vector<QAbstractButton*> buttons;
    for (qsizetype i = 0; i < answers.size(); ++i)
      buttons.push_back(box.addButton(answers[i], i + 1 == answers.size() ? QMessageBox::RejectRole : QMessageBox::AcceptRole));
    if (!buttons.empty()) {
      box.setDefaultButton(qobject_cast<QPushButton*>(buttons.front()));
      box.setEscapeButton(buttons.back());
    }
    box.exec();
    const auto chosen = std::find(buttons.begin(), buttons.end(), box.clickedButton());
    return chosen == buttons.end() ? -1 : static_cast<int>(chosen - buttons.begin());
  };
  prompts.openFile = [](QWidget* parent, const QString& title, const QString& folder, const QString& filter) {
    return QFileDialog::getOpenFileName(parent, title, folder, filter);
  };
  prompts.saveFile = [](QWidget* parent, const QString& title, const QString& folder, const QString& name,
                        const QString& filter) {
    QFileDialog dialog(parent, title, folder, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setLabelText(QFileDialog::Accept, QObject::tr("Save"));
    dialog.selectFile(name);
    dialog.setDefaultSuffix(QStringLiteral("xml"));
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
  };
  return prompts;
}

TKestrine::TKestrine(const QString& designerFolder, Prompts prompts, QWidget* parent)
    : QMainWindow(parent), m_designerFolder(designerFolder), m_prompts(std::move(prompts)),
      m_preview(std::make_unique<BlankPreview>()) {
  setObjectName(QStringLiteral("TKestrine"));
  setAcceptDrops(true);
  setWindowTitle(QString::fromLatin1(kMainCaption));
  auto* central = new QWidget(this);
  auto* layout = new QHBoxLayout(central);
  setCentralWidget(central);

  auto* left = new QWidget(central);
  left->setObjectName(QStringLiteral("LinkPanel"));
  layout->addWidget(left);
  BuildLinkPanel();

  auto* middle = new QVBoxLayout;
  auto* combos = new QHBoxLayout;
  m_modeCombo = new QComboBox(central);
  m_modeCombo->setObjectName(QStringLiteral("ModeCombo"));
  m_modeCombo->addItems({tr("Docked"), tr("Undocked")});
  m_modeCombo->setToolTip(tr("Which gadget the preview shows and the canvas edits: docked or undocked"));
  m_accountsCombo = new QComboBox(central);
  m_accountsCombo->setToolTip(tr("How many sample mailboxes the preview draws"));
  m_accountsCombo->setObjectName(QStringLiteral("DrawAccountsCombo"));
  for (int count = 0; count <= 21; ++count) m_accountsCombo->addItem(QString::number(count));
  m_accountsCombo->setCurrentIndex(2);
  combos->addWidget(new QLabel(tr("Mode"), central));
  combos->addWidget(m_modeCombo);
  combos->addWidget(new QLabel(tr("Show Accounts"), central));
  combos->addWidget(m_accountsCombo);
  m_mailSwitch = new MailSourceSwitch(
      m_accountsCombo, m_designerFolder,
      [](const EngineCall& call) { return document::RunEngine(call, [] { QCoreApplication::processEvents(); }); },
      [this](const QString& message) { Tell(message); }, this);
  combos->addWidget(m_mailSwitch->Combo());
  combos->addStretch();
  middle->addLayout(combos);
  m_previewHolder = new QWidget(central);
  m_previewHolder->setObjectName(QStringLiteral("PreviewHolder"));
  auto* holderLayout = new QVBoxLayout(m_previewHolder);
  holderLayout->setContentsMargins(0, 0, 0, 0);
  holderLayout->addWidget(m_preview->Widget());
  middle->addWidget(m_previewHolder, 1);
  // The preview and the key list share the width the link panel leaves, split where the author
  // drags the handle.
  m_splitter = new QSplitter(Qt::Horizontal, central);
  m_splitter->setObjectName(QStringLiteral("MainSplitter"));
  m_splitter->setChildrenCollapsible(false);
  auto* previewSide = new QWidget(m_splitter);
  previewSide->setObjectName(QStringLiteral("PreviewSide"));
  previewSide->setLayout(middle);
  middle->setContentsMargins(0, 0, 0, 0);
  m_splitter->addWidget(previewSide);
  layout->addWidget(m_splitter, 1);
  SetCombosEnabled(false);

  BuildKeyList();
  auto* keys = new QWidget(m_splitter);
  keys->setObjectName(QStringLiteral("KeyPanel"));
  auto* keysLayout = new QVBoxLayout(keys);
  keysLayout->setContentsMargins(0, 0, 0, 0);
  keysLayout->addWidget(m_keyFilter);
  keysLayout->addWidget(m_listView, 1);
  // Why a value typed into the list was refused, right under it.
  m_valueRefusal = new QLabel(keys);
  m_valueRefusal->setObjectName(QStringLiteral("ValueRefusal"));
  m_valueRefusal->setWordWrap(true);
  m_valueRefusal->setStyleSheet(QStringLiteral("color: #b00000;"));
  m_valueRefusal->hide();
  keysLayout->addWidget(m_valueRefusal);
  m_listView->setParent(keys);
  m_keyFilter->setParent(keys);
  m_splitter->addWidget(keys);
  // The key list takes a share of any width the window gains, the preview the rest.
  m_splitter->setStretchFactor(0, 2);
  m_splitter->setStretchFactor(1, 1);

  CreateDialogs();
  BuildMenuBar();
  BuildStatusBar();
  SetSaveAndInstallEnabled(false);
  SetEditingCommandsEnabled(false);
  connect(&m_document, &ThemeVariables::modifiedChanged, this, &TKestrine::ListView1Change);
  connect(&m_document, &ThemeVariables::changed, this, &TKestrine::UpdateTitle);
  resize(1100, 680);
  RestoreWindowLayout();
}

QString MainWindowTitle(bool themeOpen, const QString& name, const QString& path, bool modified) {
  QString title = themeOpen ? name : QString::fromLatin1(kMainCaption);
  if (themeOpen && !path.isEmpty()) title += QStringLiteral(" \u2014 ") + path;
  return modified ? QStringLiteral("* ") + title : title;
}

QString ThemeArgument(const QStringList& arguments) {
  for (qsizetype i = 1; i < arguments.size(); ++i)
    if (!arguments[i].startsWith(u'-')) return arguments[i];
  return {};
}

void TKestrine::BuildMenuBar() {
  const auto add = [this](QMenu* menu, const QString& name, const QString& text, QList<QKeySequence> keys,
                          auto handler) { return AddMenuAction(menu, name, text, keys, this, handler); };
  m_fileMenu = menuBar()->addMenu(tr("&File"));
  m_fileMenu->setObjectName(QStringLiteral("FileMenu"));
  add(m_fileMenu, QStringLiteral("ActionNew"), tr("&New theme"), {QKeySequence::New}, [this] { NewTheme(); });
  add(m_fileMenu, QStringLiteral("ActionOpen"), tr("&Open theme..."), {QKeySequence::Open}, [this] { OpenTheme(); });
  BuildRecentMenu();
  m_saveAction = add(m_fileMenu, QStringLiteral("ActionSave"), tr("&Save theme"), {QKeySequence::Save},
                     [this] { SaveTheme(); });
  add(m_fileMenu, QStringLiteral("ActionSaveAs"), tr("Save theme &as..."),
      {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)}, [this] { SaveThemeAs(); });
  m_fileMenu->addSeparator();
  add(m_fileMenu, QStringLiteral("ActionQuit"), tr("&Quit"), {QKeySequence(Qt::CTRL | Qt::Key_Q)}, [this] { close(); });

  m_editMenu = menuBar()->addMenu(tr("&Edit"));
  m_editMenu->setObjectName(QStringLiteral("EditMenu"));
  m_undoAction = add(m_editMenu, QStringLiteral("ActionUndo"), tr("&Undo"), {QKeySequence(Qt::CTRL | Qt::Key_Z)},
                     [this] { Undo(); });
  m_redoAction = add(m_editMenu, QStringLiteral("ActionRedo"), tr("&Redo"),
                     {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)},
                     [this] { Redo(); });
  QUndoStack& history = m_document.UndoStack();
  m_undoAction->setEnabled(false);
  m_redoAction->setEnabled(false);
  connect(&history, &QUndoStack::canUndoChanged, m_undoAction, &QAction::setEnabled);
  connect(&history, &QUndoStack::canRedoChanged, m_redoAction, &QAction::setEnabled);
  connect(&history, &QUndoStack::undoTextChanged, this,
          [this](const QString& text) { m_undoAction->setText(text.isEmpty() ? tr("&Undo") : tr("&Undo %1").arg(text)); });
  connect(&history, &QUndoStack::redoTextChanged, this,
          [this](const QString& text) { m_redoAction->setText(text.isEmpty() ? tr("&Redo") : tr("&Redo %1").arg(text)); });

  m_editMenu->addSeparator();
  AddCommandEntry(m_editMenu, kOptionsEntry);

  m_viewMenu = menuBar()->addMenu(tr("&View"));
  m_viewMenu->setObjectName(QStringLiteral("ViewMenu"));
  for (const CommandEntry& entry : kViewMenu) AddCommandEntry(m_viewMenu, entry);
  m_mailSwitch->AddTo(m_viewMenu);

  m_themeMenu = menuBar()->addMenu(tr("&Theme"));
  m_themeMenu->setObjectName(QStringLiteral("ThemeMenu"));
  for (const CommandEntry& entry : kThemeMenu) AddCommandEntry(m_themeMenu, entry);
  m_themeMenu->addSeparator();
  AddCommandEntry(m_themeMenu, kInstallEntry);

  m_help = new HelpMenu(*this);
}

QAction* TKestrine::AddCommandEntry(QMenu* menu, const CommandEntry& entry) {
  QAction* action = menu->addAction(tr(entry.text));
  action->setObjectName(QString::fromLatin1(entry.objectName));
  if (entry.key != QKeySequence::UnknownKey) action->setShortcut(entry.key);
  const QString command = QString::fromLatin1(entry.command);
  connect(action, &QAction::triggered, this, [this, command] { RunCommand(command); });
  m_commandActions.emplace(command, action);
  if (QLabel* link = LinkLabel(command)) action->setEnabled(link->isEnabled());
  return action;
}

void TKestrine::RunCommand(const QString& name) {
  auto action = m_linkActions.find(name);
  if (action != m_linkActions.end() && action->second) action->second();
}

void TKestrine::SetCommandEnabled(const QString& name, bool enabled) {
  if (QLabel* link = LinkLabel(name)) link->setEnabled(enabled);
  const auto [first, last] = m_commandActions.equal_range(name);
  for (auto it = first; it != last; ++it) it->second->setEnabled(enabled);
}

void TKestrine::BuildStatusBar() {
  QStatusBar* bar = statusBar();
  bar->setObjectName(QStringLiteral("StatusBar"));
  m_selectionStatus = new QLabel(bar);
  m_selectionStatus->setObjectName(QStringLiteral("SelectionStatus"));
  m_selectionStatus->setToolTip(tr("The selected object: its kind and number, its row in the key list, its size"));
  m_pointerStatus = new QLabel(bar);
  m_pointerStatus->setObjectName(QStringLiteral("PointerStatus"));
  m_pointerStatus->setToolTip(tr("The pointer's position on the gadget, in gadget pixels"));
  m_pointerStatus->setMinimumWidth(m_pointerStatus->fontMetrics().horizontalAdvance(QStringLiteral("-0000, -0000")));
  bar->addPermanentWidget(m_selectionStatus);
  bar->addPermanentWidget(m_pointerStatus);
}

void TKestrine::SetPointerStatus(const QString& text) { m_pointerStatus->setText(text); }

void TKestrine::SetSelectionStatus(const QString& text) { m_selectionStatus->setText(text); }

// Long enough to be read, short enough not to stand for the state of things.
constexpr int kStatusMessageMilliseconds = 5000;

void TKestrine::ShowStatusMessage(const QString& message) { statusBar()->showMessage(message, kStatusMessageMilliseconds); }

void TKestrine::Undo() { StepHistory(true); }

void TKestrine::Redo() { StepHistory(false); }

void TKestrine::StepHistory(bool back) {
  m_preview->FinishEdit();
  QUndoStack& history = m_document.UndoStack();
  if (m_document.EditInProgress() || !(back ? history.canUndo() : history.canRedo())) return;
  back ? history.undo() : history.redo();
  // The object under the pointer and the quick fields' target belong to the state left behind.
  m_preview->ForgetPointer();
  RenderPreview(true);
}

void TKestrine::UpdateTitle() {
  setWindowTitle(MainWindowTitle(m_themeOpen, m_document.GetVariable(QStringLiteral("name")), m_themePath,
                                 m_document.Modified()));
}

void TKestrine::SetThemePath(const QString& path) {
  m_themePath = path;
  UpdateTitle();
}

bool TKestrine::SettleUnsavedChanges() {
  m_preview->FinishEdit();
  if (!m_document.Modified()) return true;
  m_preview->StopAnimation();
  SaveChoice choice = SaveChoice::Cancel;
  if (m_prompts.chooseSave) choice = m_prompts.chooseSave(this, tr(kUnsavedChangesQuestion));
  else choice = Ask(tr(kUnsavedChangesQuestion)) ? SaveChoice::Discard : SaveChoice::Cancel;
  m_preview->StartAnimation();
  if (choice == SaveChoice::Cancel) return false;
  if (choice == SaveChoice::Save) SaveTheme();
  // A save that was cancelled or failed keeps the changes, and the command waits.
  return choice == SaveChoice::Discard || !m_document.Modified();
}

TKestrine::~TKestrine() = default;

void TKestrine::BuildLinkPanel() {
  auto* panel = findChild<QWidget*>(QStringLiteral("LinkPanel"));
  auto* column = new QVBoxLayout(panel);
  for (const LinkSpec& link : kLinks) {
    auto* label = new QLabel(tr(link.text), panel);
    label->setObjectName(QString::fromLatin1(link.name));
    label->setToolTip(tr(link.tip));
    // Tab reaches every link; Enter or Space follows the one with the focus.
    label->setFocusPolicy(Qt::TabFocus);
    ShowLinkHover(label, false);
    label->setCursor(Qt::PointingHandCursor);
    label->installEventFilter(this);
    column->addWidget(label);
    m_links[label->objectName()] = label;
  }
  column->addStretch();
  // The links' colours are set from the palette of their day: a new palette (the desktop turned
  // dark, say) has to give them the new link colour, or they stay pure blue on near-black.
  panel->installEventFilter(this);
  SetLinkAction(QStringLiteral("Label7"), [this] { NewTheme(); });
  SetLinkAction(QStringLiteral("Label1"), [this] { OpenTheme(); });
  SetLinkAction(QStringLiteral("Label2"), [this] { SaveTheme(); });
  SetLinkAction(QStringLiteral("Label8"), [this] { SaveThemeAs(); });
  SetLinkAction(QStringLiteral("Label10"), [this] { ShowOptions(); });
  SetLinkAction(QStringLiteral("Label4"), [this] { close(); });
}

void TKestrine::BuildKeyList() {
  m_listView = new QTreeView(centralWidget());
  m_listView->setObjectName(QStringLiteral("ListView1"));
  m_keyFilterModel = new QSortFilterProxyModel(this);
  m_keyFilterModel->setSourceModel(&m_document.Rows());
  m_keyFilterModel->setFilterKeyColumn(-1);  // key or value
  m_keyFilterModel->setFilterCaseSensitivity(Qt::CaseInsensitive);
  m_listView->setModel(m_keyFilterModel);
  m_keyFilter = new QLineEdit(centralWidget());
  m_keyFilter->setToolTip(tr("Show only the keys whose key or value contain this text"));
  m_listView->setToolTip(tr("Every key of the theme; double-click or F2 edits a value, Insert and Delete add and remove keys"));
  m_keyFilter->setObjectName(QStringLiteral("KeyFilter"));
  m_keyFilter->setPlaceholderText(tr("Filter keys and values"));
  m_keyFilter->setClearButtonEnabled(true);
  connect(m_keyFilter, &QLineEdit::textChanged, m_keyFilterModel, &QSortFilterProxyModel::setFilterFixedString);
  // The key column fits the keys shown: a theme opened under a filter would otherwise keep a
  // column fitted to a few short keys, and every other key would be cut off once it is cleared.
  connect(m_keyFilter, &QLineEdit::textChanged, this, [this] { FitKeyColumn(); });
  m_listView->setRootIsDecorated(false);
  m_listView->setUniformRowHeights(true);
  m_listView->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_listView->setSelectionMode(QAbstractItemView::SingleSelection);
  m_listView->setEditTriggers(QAbstractItemView::SelectedClicked);
  m_listView->setFont(QFont(QStringLiteral("Calibri")));
  // The rows show the key first, then the value. Both columns can be resized; the value column
  // takes what the key column leaves, and the key column follows its longest visible key.
  QHeaderView* header = m_listView->header();
  header->moveSection(VariableRows::kKeyColumn, 0);
  header->setSectionsMovable(false);
  header->setStretchLastSection(true);
  header->setSectionResizeMode(QHeaderView::Interactive);
  m_listView->setColumnWidth(VariableRows::kKeyColumn, 220);
  m_listView->setMinimumWidth(330);
  connect(&m_document.Rows(), &QAbstractItemModel::modelReset, this,
          [this] { FitKeyColumn(); });
  connect(header, &QHeaderView::sectionResized, this, &TKestrine::KeyColumnResized);
  m_listView->installEventFilter(this);
  m_listView->viewport()->installEventFilter(this);
  m_listView->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(m_listView, &QWidget::customContextMenuRequested, this, &TKestrine::PopupMenu2Popup);
  connect(m_listView, &QAbstractItemView::doubleClicked, this, &TKestrine::ListView1DblClick);
  connect(&m_document.Rows(), &VariableRows::rowEdited, this, &TKestrine::ListView1Edited);
  // A value the theme file could not carry is refused before it reaches the document.
  m_document.Rows().SetValueCheck(
      [this](const QString& key, const QString& value) { return CheckStorable(key, value, TypedValueReader()); });
  connect(&m_document.Rows(), &VariableRows::valueRefused, this, [this](int row, const QString& reason) {
    m_valueRefusal->setText(tr("%1: %2").arg(m_document.Row(row).key, reason));
    m_valueRefusal->show();
  });
  connect(&m_document.Rows(), &VariableRows::rowEdited, this, [this] { m_valueRefusal->hide(); });

  m_keyMenu = new QMenu(this);
  m_keyMenu->setObjectName(QStringLiteral("PopupMenu2"));
  // Insert and Delete work on the list itself too, while it has the focus (not in its editor).
  const auto entry = [this](const QString& text, const char* name, void (TKestrine::*handler)(), QKeySequence key) {
    QAction* action = m_keyMenu->addAction(text, this, handler);
    action->setObjectName(QString::fromLatin1(name));
    if (!key.isEmpty()) {
      action->setShortcut(key);
      action->setShortcutContext(Qt::WidgetShortcut);
      m_listView->addAction(action);
    }
  };
  entry(tr("Insert Key"), "InsertKey", &TKestrine::InsertKey, QKeySequence(Qt::Key_Insert));
  entry(tr("Modify Key and Value"), "ModifyKey", &TKestrine::ModifyKey, {});
  entry(tr("Delete Key"), "DeleteKey", &TKestrine::DeleteKey, QKeySequence::Delete);
}

void TKestrine::CreateDialogs() {
  // Created once, in the order the later dialogs hang from, and kept until the program ends.
  m_options = new TOptions(this);
  m_keyModification = new TKeyModification(this);
  m_keyModification->SetStorableReader(TypedValueReader());
  m_loadingScreen = new TLoadingScreen(this);
  m_themeCheck = new TThemeCheckList(this);
  connect(m_themeCheck, &TThemeCheckList::problemChosen, this, &TKestrine::ShowProblem);
  connect(m_themeCheck, &TThemeCheckList::checkAgainRequested, this, &TKestrine::CheckTheme);
  // A list left open names rows of the theme it checked; once another theme is open those rows
  // would select unrelated keys, so it checks the theme now open.
  connect(this, &TKestrine::themeReplaced, this, [this] {
    if (m_themeCheck->isVisible()) CheckTheme();
  });
  SetLinkAction(QString::fromLatin1(kCheckThemeCommand), [this] { CheckTheme(); });
}

void TKestrine::ShowProblem(const ThemeProblem& problem) {
  // A fault names its item and mode ("text 2 lies outside the gadget in undocked mode"), so the
  // author expects to be shown it; a note is about this computer, and a mode switch for it would
  // only surprise.
  m_preview->SelectObjectOfRow(problem.row, !problem.note);
  SelectRow(problem.row);
  m_listView->setFocus();
}

void TKestrine::CheckTheme() {
  m_preview->FinishEdit();
  m_preview->StopAnimation();
  const canvas::CheckPlaces places{ThemeFolder(), m_designerFolder, EngineReader(),
                                   [this](const EngineCall& call) { RunEngine(call.command, call.operands); }};
  const bf::Result<ThemeProblems> problems = canvas::CheckTheme(m_document, places);
  m_preview->StartAnimation();
  if (!problems) {
    Tell(ReasonOf(problems.status()));
    return;
  }
  m_themeCheck->load(*problems);
  m_themeCheck->show();
  m_themeCheck->raise();
}

void TKestrine::FormCreate() {
  m_gadgets = FindInstalledGadgets();
  CheckEngineUpgrade();
  m_mailSwitch->RefreshAvailability();
  m_preview->StartAnimation();
  if (!TOptions::IsStored()) {
    m_preview->StopAnimation();
    m_options->ShowFirstRun();
    m_preview->StartAnimation();
  }
  if (m_recovery) OfferRecovery();
}

void TKestrine::CheckEngineUpgrade() {
  if (m_gadgets.isEmpty()) return;
  const EngineUpgradeOffer offer = document::CheckEngineUpgrade(m_gadgets.first(), m_designerFolder);
  if (!offer.offered || !Ask(tr(kUpgradeQuestion))) return;
  Tell(UpgradeEngine(offer, m_gadgets.first(), m_designerFolder) ? tr(kUpgradeSuccess) : tr(kUpgradeFailed));
}

QString TKestrine::ThemeFolder() const { return ThemeFolderOf(m_themePath); }

int TKestrine::PreviewMode() const { return m_modeCombo->currentIndex(); }

int TKestrine::PreviewMailboxCount() const { return m_accountsCombo->currentIndex(); }

void TKestrine::InstallPreview(std::unique_ptr<PreviewArea> preview) {
  if (!preview) return;
  QWidget* old = m_preview->Widget();
  m_previewHolder->layout()->removeWidget(old);
  old->deleteLater();
  m_preview = std::move(preview);
  m_previewHolder->layout()->addWidget(m_preview->Widget());
  if (m_rememberedZoom > 0) m_preview->SetZoom(m_rememberedZoom);
}

void TKestrine::RenderPreview(bool reloadBackground) { m_preview->RenderPreview(reloadBackground); }

QLabel* TKestrine::LinkLabel(const QString& name) const {
  auto it = m_links.find(name);
  return it == m_links.end() ? nullptr : it->second;
}

void TKestrine::SetLinkAction(const QString& name, std::function<void()> action) {
  m_linkActions[name] = std::move(action);
}

void TKestrine::SetThemePropertiesAction(std::function<void(bool)> action) {
  m_themeProperties = std::move(action);
  SetLinkAction(QStringLiteral("Label9"), [this] {
    if (m_themeProperties) m_themeProperties(false);
  });
}

QString TKestrine::RunEngine(const QString& command, const QStringList& operands) {
  const EngineReply reply = document::RunEngine({EngineProgram(m_designerFolder), command, operands},
                                                [] { QCoreApplication::processEvents(); });
  if (reply.timedOut) Tell(tr(kEngineReadError));
  return reply.text;
}

void TKestrine::NewTheme() {
  if (!SettleUnsavedChanges()) return;
  m_preview->ClearItemList();
  m_themeOpen = true;
  m_themePath.clear();
  SetSaveAndInstallEnabled(false);
  SetEditingCommandsEnabled(true);
  NewThemeDocument(m_document);
  setFocus();
  RenderPreview(true);
  SetCombosEnabled(true);
  m_preview->ResetSelection();
  ShowReplacedTheme();
}

void TKestrine::ShowReplacedTheme() {
  FitKeyColumn();
  UpdateTitle();
  emit themeReplaced();
}

void TKestrine::OpenTheme() {
  if (!SettleUnsavedChanges()) return;
  const QString path = m_prompts.openFile(this, tr("Open"), ChooserFolder(), tr(kThemeFilter));
  if (!path.isEmpty()) OpenThemeFile(path);
}

void TKestrine::OpenThemeFile(const QString& path) {
  // A name that is no file (given on the command line) would open the defaults under that name
  // with a message about missing fields; the theme that is open stays instead.
  if (!QFileInfo(path).isFile()) {
    Tell(tr(kNoThemeFileMessage).arg(QDir::toNativeSeparators(path)));
    return;
  }
  // What there is to say is said once the window shows a theme again, not over a frozen window.
  const QString afterOpening = [&]() -> QString {
    m_loadingScreen->ShowCentred(this, 0);
    setUpdatesEnabled(false);
    // Whatever happens on the way, the window repaints again and the progress window goes.
    struct Restore {
      TKestrine* window;
      ~Restore() {
        window->setUpdatesEnabled(true);
        window->m_loadingScreen->hide();
      }
    } restore{this};
    const ThemeReader readTheme = EngineReader();
    // The file is read and judged before anything changes: a file that is no theme, or one the
    // engine cannot read, leaves the open document with its history and its path, so that the
    // next save cannot write it (or the defaults) over that file.
    bf::Result<ThemeReply> reply = ReadThemeReply(path, readTheme);
    if (!reply) return ReasonOf(reply.status());
    const QByteArray bytes = FileBytes(path);
    if (const bf::Status theme = RecognizeTheme(path, *reply); !theme)
      return tr(IsUtf16Text(bytes) ? kUtf16ThemeFile : kNoThemeValues).arg(QDir::toNativeSeparators(path));
    const bool cutShort = EndsInsideAnElement(bytes);
    // The item list goes with the document it lists.
    m_preview->ClearItemList();
    const bf::Result<OpenedDocument> opened = OpenThemeDocument(
        m_document, path, [&reply](const QString&) { return *reply; },
        [this](int step) { m_loadingScreen->SetProgress(step); },
        [this, cutShort] {
          if (!cutShort) Tell(tr(kMandatoryFieldsMissing));
        });
    if (!opened) return ReasonOf(opened.status());
    m_themeOpen = true;
    // The title names the new file at once: a render below may stop at a message box.
    SetThemePath(path);
    SetCombosEnabled(true);
    setFocus();
    // The object under the pointer, the last clicked one and the quick fields' target were the
    // previous theme's.
    m_preview->ResetSelection();
    RenderPreview(true);
    SetSaveAndInstallEnabled(true);
    SetEditingCommandsEnabled(true);
    RemoveModifiedMark();
    // What is shown is not what the file holds: the added defaults, or the rest of a file that
    // stops short, are unsaved. Saving the defaults into a whole theme loses nothing; a file cut
    // short loses the rest of it for good, so the first save over it asks.
    m_cutShortFile = cutShort ? path : QString();
    if (opened->defaultsMissing || cutShort) m_document.SetModified(true);
    ShowReplacedTheme();
    RememberTheme(path);
    return cutShort ? tr(kCutShortThemeFile).arg(QDir::toNativeSeparators(path)).arg(opened->pairs) : QString();
  }();
  if (!afterOpening.isEmpty()) Tell(afterOpening);
}

void TKestrine::SaveTheme(bool installing) {
  switch (AskBeforeSavingOver(m_themePath)) {
    case SaveOver::Write: SaveThemeFrom(ThemeFolder(), installing); return;
    case SaveOver::SaveAs: SaveThemeAs(); return;
    case SaveOver::Cancel: return;
  }
}

TKestrine::SaveOver TKestrine::AskBeforeSavingOver(const QString& path) {
  if (path.isEmpty()) return SaveOver::Write;  // a new theme asks for its file anyway
  const QString shown = QDir::toNativeSeparators(path);
  if (!CanCreateFileIn(ThemeFolderOf(path))) {
    // Written beside and renamed: a folder that takes no new file cannot take the theme.
    return Choose(tr(kCannotSaveThere).arg(shown), {tr("Save as..."), tr("Cancel")}) == 0 ? SaveOver::SaveAs
                                                                                          : SaveOver::Cancel;
  }
  if (path != m_cutShortFile) return SaveOver::Write;
  switch (Choose(tr(kReplaceCutShortQuestion).arg(shown), {tr("Save"), tr("Save as..."), tr("Cancel")})) {
    case 0: return SaveOver::Write;
    case 1: return SaveOver::SaveAs;
    default: return SaveOver::Cancel;
  }
}

bool TKestrine::SaveThemeFrom(const QString& filesFolder, bool installing) {
  m_preview->FinishEdit();
  SaveSteps steps;
  steps.filesFolder = filesFolder;
  steps.ask = [this](const QString& question) {
    // A question comes before the work it asks about: the progress window waits for the answer
    // instead of standing at 0% behind it.
    const bool working = m_loadingScreen->isVisible();
    m_loadingScreen->hide();
    const bool yes = Ask(question);
    if (working && yes) m_loadingScreen->ShowCentred(this, m_loadingScreen->Progress());
    return yes;
  };
  steps.tell = [this](const QString& message) {
    m_loadingScreen->hide();
    Tell(message);
  };
  steps.choosePath = [this] {
    const QString path = ThemeFileForChoice(m_prompts.saveFile(this, tr("Save as..."), ChooserFolder(),
                                                               QStringLiteral("theme.xml"), tr(kThemeFilter)),
                                            ChooserFolder(), m_document.GetVariable(QStringLiteral("name")));
    if (!path.isEmpty()) m_loadingScreen->ShowCentred(this, 0);
    return path;
  };
  // Drawn afresh from the saved folder, not taken from the canvas: the canvas may show the grid,
  // the outline or hidden items, and before a Save as has copied the pictures it drew them from
  // the old folder.
  steps.gadgetPicture = [this](const QString& themeFolder) {
    m_preview->StopAnimation();
    // Sample mail whatever the window shows: a theme never carries its author's mail.
    const canvas::GadgetView view{PreviewMode() == 1 ? canvas::GadgetMode::Undocked : canvas::GadgetMode::Docked,
                                  m_mailSwitch->SampleMailboxCount()};
    bf::Result<QImage> picture =
        canvas::DrawGadget(m_document, view, themeFolder, m_designerFolder, [this](const EngineCall& call) {
          RunEngine(call.command, call.operands);
        });
    m_preview->StartAnimation();
    return picture;
  };
  steps.progress = [this](int step) { m_loadingScreen->SetProgress(step); };
  steps.chooseThumbnail = [this] {
    if (m_themeProperties) m_themeProperties(true);
  };
  steps.reader = EngineReader();
  steps.updateThumbnails = TOptions::Stored().updateThumbnails;
  if (!m_themePath.isEmpty()) m_loadingScreen->ShowCentred(this, 0);
  const SaveOutcome outcome = SaveThemeWithChecks(m_document, m_themePath, installing, steps);
  m_loadingScreen->hide();
  // A name chosen for a theme that could not be written there is not the theme's file: the
  // title would name a file that holds something else, or nothing.
  if (outcome.written || !m_themePath.isEmpty()) SetThemePath(outcome.path);
  if (outcome.written) {
    SetSaveAndInstallEnabled(true);
    RememberTheme(outcome.path);
    if (outcome.path == m_cutShortFile) m_cutShortFile.clear();
  }
  return outcome.written;
}

void TKestrine::SaveThemeAs() {
  // A Save as that is cancelled or fails keeps the theme where it was, with its pictures in the
  // preview.
  const QString previousPath = m_themePath;
  m_themePath.clear();
  if (!SaveThemeFrom(ThemeFolderOf(previousPath), false)) SetThemePath(previousPath);
  setFocus();
}

void TKestrine::ShowOptions() { m_options->ShowOptions(); }

QString TKestrine::PickThemeFile(const QString& filter, const QString& title) {
  if (m_themePath.isEmpty()) {
    Tell(tr("Save theme first."));
    return {};
  }
  // The callers' filters use the "name|pattern|name|pattern" form.
  const QStringList parts = filter.split(u'|');
  QStringList filters;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) filters << parts[i] + QStringLiteral(" (") + parts[i + 1] + u')';
  const QString chosen = m_prompts.openFile(this, title, ThemeFolder(), filters.join(QStringLiteral(";;")));
  if (chosen.isEmpty()) return {};
  const QString relative = RelativeToThemeFolder(chosen, ThemeFolder());
  if (relative.isEmpty()) Tell(tr("Image must be located in the same folder with theme."));
  return relative;
}

int TKestrine::SelectedRow() const {
  const QModelIndexList rows = m_listView->selectionModel()->selectedRows();
  return rows.isEmpty() ? -1 : m_keyFilterModel->mapToSource(rows.first()).row();
}

QModelIndex TKestrine::ViewIndex(int row, int column) const {
  return m_keyFilterModel->mapFromSource(m_document.Rows().index(row, column));
}

void TKestrine::SelectRow(int row) {
  const QModelIndex index = ViewIndex(row, VariableRows::kKeyColumn);
  if (!index.isValid()) return;
  m_listView->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  m_listView->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
  m_listView->scrollTo(index);
}

void TKestrine::PopupMenu2Popup(const QPoint& position) {
  const bool selected = SelectedRow() >= 0;
  for (QAction* action : m_keyMenu->actions())
    action->setEnabled(action->objectName() == u"InsertKey" || selected);
  m_keyMenu->popup(m_listView->viewport()->mapToGlobal(position));
}

void TKestrine::InsertKey() {
  TThemeVariable pair;
  if (m_keyModification->EditKey(pair) && !pair.key.isEmpty()) {
    EditStep step(m_document, tr("Insert key"));
    m_document.InsertRow(std::max(SelectedRow(), 0), pair.key, pair.value);
  }
  ApplyKeyEdit();
}

void TKestrine::ModifyKey() {
  const int row = SelectedRow();
  if (row >= 0) {
    const TThemeVariable before = m_document.Row(row);
    TThemeVariable pair = before;
    if (m_keyModification->EditKey(pair) && !pair.key.isEmpty()) {
      // Edit > Undo names what the dialog changed: the value alone, or the key itself.
      EditStep step(m_document, pair.key == before.key ? tr("Change value") : tr("Change key"));
      m_document.ReplaceRow(row, pair.key, pair.value);
    }
  }
  ApplyKeyEdit();
}

void TKestrine::DeleteKey() {
  const int row = SelectedRow();
  if (row >= 0) {
    EditStep step(m_document, tr("Delete key"));
    m_document.RemoveRow(row);
  }
  ApplyKeyEdit();
}

void TKestrine::ApplyKeyEdit() { RenderPreview(true); }

void TKestrine::ListView1Change() { UpdateTitle(); }

void TKestrine::ListView1Edited(int row) {
  const TThemeVariable pair = m_document.Row(row);
  m_preview->ChooseValue(pair.key, pair.value, row, false);
  RenderPreview(true);
}

void TKestrine::EditRowValue(int row, const QString& value) {
  if (row < 0 || row >= m_document.RowCount()) return;
  m_document.SetRowValue(row, value);
  ListView1Edited(row);
}

void TKestrine::ListView1DblClick() {
  const int row = SelectedRow();
  if (row < 0) return;
  const TThemeVariable pair = m_document.Row(row);
  m_preview->ChooseValue(AsciiLower(pair.key), AsciiLower(pair.value), row, true);
  RenderPreview(true);
}

void TKestrine::SetSaveAndInstallEnabled(bool enabled) {
  for (const char* name : kFileCommands) SetCommandEnabled(QString::fromLatin1(name), enabled);
  // The menu's Save also serves a new theme, which asks for its file.
  m_saveAction->setEnabled(enabled || m_themeOpen);
}

void TKestrine::SetEditingCommandsEnabled(bool enabled) {
  for (const char* name : kEditingCommands) SetCommandEnabled(QString::fromLatin1(name), enabled);
}

void TKestrine::SetCombosEnabled(bool enabled) {
  m_modeCombo->setEnabled(enabled);
  m_accountsCombo->setEnabled(m_mailSwitch->AccountsComboEnabled(enabled));
  m_mailSwitch->SetEnabled(enabled);
}

void TKestrine::RemoveModifiedMark() {
  m_document.SetOpening(false);
  m_document.SetModified(false);
  UpdateTitle();
}

ThemeReader TKestrine::EngineReader() const {
  return [folder = m_designerFolder](const QString& file) {
    return ReadThemeWithEngine(folder, file, [] { QCoreApplication::processEvents(); });
  };
}

void TKestrine::Tell(const QString& message) { m_prompts.inform(this, message); }

int TKestrine::Choose(const QString& question, const QStringList& answers) {
  m_preview->StopAnimation();
  // Without a chooser the Yes / No question stands in: Yes the first answer, No the last.
  const int answer = m_prompts.choose ? m_prompts.choose(this, question, answers)
                                      : (Ask(question) ? 0 : static_cast<int>(answers.size()) - 1);
  m_preview->StartAnimation();
  return answer;
}

bool TKestrine::Ask(const QString& question) { return m_prompts.confirm(this, question); }

void TKestrine::closeEvent(QCloseEvent* event) {
  // The same Save / Discard / Cancel as New and Open: a save that fails or is cancelled keeps
  // the window open with the changes.
  if (!SettleUnsavedChanges()) {
    event->ignore();
    return;
  }
  m_preview->StopAnimation();
  StoreWindowLayout();
  if (m_recovery) m_recovery->Discard();
  event->accept();
}

QColor LinkColor(const QPalette& palette, bool hovered) {
  const QColor link = palette.color(QPalette::Active, QPalette::Link);
  if (!hovered) return link;
  // Under the pointer the link deepens on a light window (pure blue becomes 0, 0, 0x88) and
  // brightens on a dark one, where a darker blue would sink into the background.
  const bool darkWindow = palette.color(QPalette::Active, QPalette::Window).lightness() < 128;
  if (darkWindow) return link.lighter(140).toRgb();
  return QColor::fromHsv(link.hsvHue(), link.hsvSaturation(), link.value() * 0x88 / 0xFF).toRgb();
}

void ShowLinkHover(QLabel* label, bool hovered) {
  QFont font = label->font();
  font.setUnderline(hovered);
  label->setFont(font);
  QPalette palette = label->palette();
  const QColor color = LinkColor(label->parentWidget() ? label->parentWidget()->palette() : palette, hovered);
  palette.setColor(QPalette::Active, QPalette::WindowText, color);
  palette.setColor(QPalette::Inactive, QPalette::WindowText, color);
  // A disabled link is the palette's own disabled text, readable on light and dark alike.
  palette.setColor(QPalette::Disabled, QPalette::WindowText,
                   label->parentWidget() ? label->parentWidget()->palette().color(QPalette::Disabled, QPalette::WindowText)
                                         : palette.color(QPalette::Disabled, QPalette::WindowText));
  label->setPalette(palette);
}

void TKestrine::RecolourLinks() {
  for (const auto& [name, label] : m_links)
    ShowLinkHover(label, label->hasFocus() || (label->isEnabled() && label->underMouse()));
}

bool TKestrine::eventFilter(QObject* watched, QEvent* event) {
  // The panel has its new palette here; the links are recoloured from it.
  if (event->type() == QEvent::PaletteChange && watched->objectName() == QLatin1String("LinkPanel")) RecolourLinks();
  if (event->type() == QEvent::Enter || event->type() == QEvent::Leave) {
    auto* label = qobject_cast<QLabel*>(watched);
    // Label1MouseEnter / Label1MouseLeave: a disabled link does not react to the pointer.
    if (label && m_links.count(label->objectName()) && (label->isEnabled() || event->type() == QEvent::Leave))
      ShowLinkHover(label, event->type() == QEvent::Enter);
  }
  // The fitted key column leaves the value column its room in a panel made narrower or wider.
  if (event->type() == QEvent::Resize && m_listView && watched == m_listView->viewport() &&
      static_cast<QResizeEvent*>(event)->size().width() != static_cast<QResizeEvent*>(event)->oldSize().width())
    FitKeyColumn();
  if (watched == m_listView && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_F2) {
    const int row = SelectedRow();
    if (row >= 0) m_listView->edit(ViewIndex(row, VariableRows::kValueColumn));
    return true;
  }
  auto* link = qobject_cast<QLabel*>(watched);
  if (!link || !m_links.count(link->objectName())) return QMainWindow::eventFilter(watched, event);
  // The link with the keyboard focus looks as it does under the pointer.
  if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
    ShowLinkHover(link, event->type() == QEvent::FocusIn || link->underMouse());
  const auto follows = [event] {
    if (event->type() == QEvent::MouseButtonRelease) return true;
    if (event->type() != QEvent::KeyPress) return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space;
  };
  if (link->isEnabled() && follows()) {
    RunCommand(link->objectName());
    return true;
  }
  return QMainWindow::eventFilter(watched, event);
}

}  // namespace kestrine::document
