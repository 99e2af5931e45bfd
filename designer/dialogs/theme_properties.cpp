/*
 * Edits a theme's properties through a generated form, with the document itself reached only
 * through the host. ShowProperties fills the fields from the document, applies the rules that
 * follow from the two style boxes and runs the dialog; Ok checks the text fields, writes all
 * values back and redraws. The style boxes act earlier than that: choosing manual positioning adds
 * size keys to the document while the dialog is still open. The side buttons run actions that are
 * set from outside.
 */
#include "designer/dialogs/theme_properties.h"
#include "designer/dialogs/dialog_buttons.h"

#include <QTimer>

#include "designer/dialogs/ui_theme_properties.h"
#include "designer/editing/manual_size.h"
#include "designer/model/edit_step.h"

namespace kestrine::document {

namespace {

// Matches the whole text, case included. A text the box does not list leaves the selection as it
// was, so after load() such a box still shows its earlier choice.
void SelectItem(QComboBox* box, const QString& text) {
  const int index = box->findText(text, Qt::MatchFixedString | Qt::MatchCaseSensitive);
  if (index >= 0) box->setCurrentIndex(index);
}

// Calling an empty std::function throws, so a button whose action was never set does nothing
// instead.
void Run(const std::function<void()>& action) {
  if (action) action();
}

}  // namespace

TThemeProperties::TThemeProperties(QWidget* parent, ThemePropertiesHost host)
    : QDialog(parent), m_ui(std::make_unique<Ui::TThemeProperties>()), m_host(std::move(host)) {
  m_ui->setupUi(this);
  connect(m_ui->Button1, &QPushButton::clicked, this, &TThemeProperties::Button1Click);
  AddCancelButton(this, m_ui->Button1);
  GiveToolTips(this, {
      {"Edit1", "The theme's name, as the gadget's theme list shows it"},
      {"ComboBox1", "The most accounts the theme can show"},
      {"Edit2", "Who made the theme"},
      {"Memo1", "What the gadget's theme list says about the theme"},
      {"Edit3", "The thumbnail picture, a PNG inside the theme folder"},
      {"Button2", "Choose the thumbnail picture"},
      {"Edit4", "How often the gadget reads the mailbox data, in milliseconds"},
      {"Edit5", "How often the gadget redraws, in milliseconds"},
      {"ComboBox2", "Automatic: the engine draws the background from two colours; manual: pictures of the theme"},
      {"Button6", "The two colours of a generated background"},
      {"ComboBox3", "Automatic: mailboxes one below the other; manual: each row where you put it"},
      {"Button3", "Copy every docked value to the undocked gadget, or back"},
      {"Button4", "The texts the gadget shows for each mailbox state"},
      {"Button5", "The background pictures of each gadget size"},
  });
  connect(m_ui->Button2, &QPushButton::clicked, this, &TThemeProperties::Button2Click);
  // These lambdas read the member when clicked, not now, so an action set after construction is
  // the one that runs.
  connect(m_ui->Button3, &QPushButton::clicked, this, [this] { Run(m_copy); });
  connect(m_ui->Button4, &QPushButton::clicked, this, [this] { Run(m_messages); });
  connect(m_ui->Button5, &QPushButton::clicked, this, [this] { Run(m_selector); });
  connect(m_ui->Button6, &QPushButton::clicked, this, [this] { Run(m_colorEditor); });
  for (QComboBox* box : {m_ui->ComboBox2, m_ui->ComboBox3})
    connect(box, &QComboBox::currentIndexChanged, this, [this] {
      // While load() fills the boxes one by one, the rule would see one new and one old choice and
      // could add size keys to the document for a state nobody chose.
      if (!m_loading) ApplyBackgroundStyleRule();
    });
  connect(m_ui->Memo1, &QPlainTextEdit::textChanged, this, &TThemeProperties::LimitDescription);
  // What is checked is what Ok stores (the description as one line).
  m_storable.SetReader(m_host.reader);
  // Each field is registered with a function for its value rather than the value itself, so the
  // check in Button1Click sees the text as it stands then.
  m_storable.Add(m_ui->Edit1, [] { return QStringLiteral("name"); }, [this] { return values().name; });
  m_storable.Add(m_ui->Edit2, [] { return QStringLiteral("creator"); }, [this] { return values().creator; });
  m_storable.Add(m_ui->Memo1, [] { return QStringLiteral("description"); },
                 [this] { return JoinedDescription(values().description); });
}

TThemeProperties::~TThemeProperties() = default;

// m_loading holds back only the style rule, so whoever calls this applies the rule afterwards, as
// ShowProperties does. LimitDescription still runs, and an overlong description is cut on loading
// too.
void TThemeProperties::load(const ThemePropertiesValues& values) {
  m_loading = true;
  m_ui->Edit1->setText(values.name);
  m_ui->ComboBox1->setCurrentText(values.accounts);
  m_ui->Edit2->setText(values.creator);
  m_ui->Memo1->setPlainText(values.description);
  m_ui->Edit3->setText(values.thumbnail);
  m_ui->Edit4->setText(values.mailboxDataRefresh);
  m_ui->Edit5->setText(values.mailboxRefresh);
  SelectItem(m_ui->ComboBox2, values.style);
  SelectItem(m_ui->ComboBox3, values.positionMethod);
  m_loading = false;
}

// The values are matched to the fields of ThemePropertiesValues by position; a field added or
// moved there must be added or moved here as well.
ThemePropertiesValues TThemeProperties::values() const {
  return {m_ui->Edit1->text(), m_ui->ComboBox1->currentText(), m_ui->Edit2->text(), m_ui->Memo1->toPlainText(),
          m_ui->Edit3->text(), m_ui->Edit4->text(),           m_ui->Edit5->text(), m_ui->ComboBox2->currentText(),
          m_ui->ComboBox3->currentText()};
}

// The host's document must be set before this is called.
void TThemeProperties::ShowProperties(bool chooseThumbnail) {
  load(ReadThemeProperties(*m_host.document));
  ApplyBackgroundStyleRule();
  // The timer fires once exec() runs its event loop, so the file choice opens over the visible
  // dialog. Called directly, it would hold up the dialog until the choice was made.
  if (chooseThumbnail) QTimer::singleShot(0, this, &TThemeProperties::Button2Click);
  exec();
}

// Goes by position in the boxes, not by text: index 0 of ComboBox2 is the automatic background,
// index 1 of ComboBox3 manual positioning. Reordering the items in the form changes what this
// does.
void TThemeProperties::ApplyBackgroundStyleRule() {
  const bool automaticBackground = m_ui->ComboBox2->currentIndex() == 0;
  m_ui->Button5->setEnabled(!automaticBackground);
  m_ui->Button6->setEnabled(automaticBackground);
  if (m_ui->ComboBox3->currentIndex() != 1 || !m_host.document) return;
  // Without a mode callback, or with a mode other than 1, the docked keys are meant; without an
  // account callback the count is 0.
  const auto mode = m_host.mode && m_host.mode() == 1 ? canvas::GadgetMode::Undocked : canvas::GadgetMode::Docked;
  // The step covers the keys added below, so they are undone together and apart from what Ok
  // writes, unless an outer step is open.
  EditStep step(*m_host.document, tr("Manual gadget size"));
  canvas::AddGadgetSizeKeys(*m_host.document, mode, m_host.drawnAccounts ? m_host.drawnAccounts() : 0);
}

// A field that fails the check keeps the dialog open with nothing written. The redraw comes after
// the write so that it draws the new values.
void TThemeProperties::Button1Click() {
  if (!m_storable.AllStorable()) return;
  WriteThemeProperties(*m_host.document, values());
  Run(m_host.redraw);
  accept();
}

void TThemeProperties::Button2Click() {
  if (!m_host.pickThemeFile) return;
  const QString chosen = m_host.pickThemeFile(QStringLiteral("Portable Network Graphic|*.png"), tr("Select Image"));
  if (!chosen.isEmpty()) m_ui->Edit3->setText(chosen);
}

// setPlainText below emits textChanged and enters this method again; that inner call finds the
// text exactly at the limit and returns, which ends the recursion.
void TThemeProperties::LimitDescription() {
  const QString text = m_ui->Memo1->toPlainText();
  if (text.size() <= kMaxDescriptionLength) return;
  QTextCursor cursor = m_ui->Memo1->textCursor();
  // Saved before the text is replaced, because setPlainText puts the cursor at the start. A
  // character typed after the third one of a full description leaves the cursor at 4 and drops the
  // last character; the clamp serves a cursor beyond the cut.
  const int position = std::min(cursor.position(), kMaxDescriptionLength);
  m_ui->Memo1->setPlainText(text.left(kMaxDescriptionLength));
  cursor = m_ui->Memo1->textCursor();
  cursor.setPosition(position);
  m_ui->Memo1->setTextCursor(cursor);
}

}  // namespace kestrine::document
