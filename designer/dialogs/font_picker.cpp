#include "designer/dialogs/font_picker.h"
#include "designer/dialogs/dialog_buttons.h"

#include <QFontDatabase>
#include <QLabel>
#include <QLayout>

#include "designer/dialogs/ui_font_picker.h"

#include "designer/model/color_text.h"
#include "designer/model/hex_color.h"
#include "designer/model/utf16_units.h"
#include "platform/text/leading_integer.h"

namespace kestrine::flyout {
namespace {

// Digits beyond this many cannot be a size under kMaxFontSize; checked before converting.
constexpr qsizetype kMaxSizeDigits = 6;

bool AllDigits(const QString& text) { return bf::text::IsDecimalDigits(document::Utf16Units(text)); }

// The size Edit1 holds: a whole number, 0 when it is none.
int ReadSize(const QString& text) {
  const QString trimmed = text.trimmed();
  if (trimmed.size() > kMaxSizeDigits || !AllDigits(trimmed)) return 0;
  return trimmed.toInt();
}

std::optional<QColor> ColorOfValue(const QString& value) {
  if (value.isEmpty()) return std::nullopt;
  return canvas::HexToColor(value);
}

QString ValueOfColor(const std::optional<QColor>& color) {
  return color ? document::ColorToHex(*color) : QString();
}

// Selects the entry equal to the text, letter case ignored, or none.
void SelectEntry(QComboBox* box, const QString& text) {
  box->setCurrentIndex(text.isEmpty() ? -1 : box->findText(text, Qt::MatchFixedString));
}

}  // namespace

QString FontSizeProblem(const QString& text) {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) return {};
  if (!AllDigits(trimmed)) return TFontPicker::tr("The size must be a whole number of pixels.");
  if (trimmed.size() > kMaxSizeDigits || trimmed.toInt() > kMaxFontSize)
    return TFontPicker::tr("The size must lie between 0 and %1.").arg(kMaxFontSize);
  return {};
}

TFontPicker::TFontPicker(QWidget* parent) : QDialog(parent), m_ui(std::make_unique<Ui::TFontPicker>()) {
  m_ui->setupUi(this);
  setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  FillFontList();
  connect(m_ui->ComboBox1, &QComboBox::editTextChanged, this, &TFontPicker::ComboBox1Change);
  connect(m_ui->Edit1, &QLineEdit::textChanged, this, &TFontPicker::Edit1Change);
  connect(m_ui->Button2, &QPushButton::clicked, this, &TFontPicker::Button2Click);
  connect(m_ui->Clear, &QPushButton::clicked, this, &TFontPicker::ClearClick);
  connect(m_ui->Button1, &QPushButton::clicked, this, &QDialog::reject);
  GiveToolTips(this, {{"ComboBox1", "The font's name"},
                      {"Edit1", "The font size in pixels"},
                      {"ColorBox1", "The text's colour"},
                      {"ColorBox2", "The colour while the mailbox has new mail"},
                      {"ColorBox3", "The colour while the mailbox's check failed"},
                      {"ComboBox2", "How the text lines up across"},
                      {"ComboBox3", "How the text lines up down"},
                      {"CheckBox1", "Give the caption, unread and total rows all the same font"},
                      {"Clear", "Close with the font name, colours and alignments emptied (the size stays)"},
                      {"Button2", "Keep the font and close"},
                      {"Button1", "Close without changing anything (Esc)"}});
  Prepare({});
}

void TFontPicker::FillFontList() {
  // Qt lists the families fontconfig knows; the list is read once, as fonts installed while the
  // designer runs are rare and a theme names fonts by family anyway.
  // A family installed from two foundries is listed as "Name [Foundry]"; themes name fonts by
  // family alone, so each family is offered once under its plain name.
  QStringList families;
  for (const QString& family : QFontDatabase::families()) {
    const qsizetype foundry = family.endsWith(u']') ? family.lastIndexOf(QStringLiteral(" [")) : -1;
    families << (foundry > 0 ? family.left(foundry) : family);
  }
  families.removeDuplicates();
  m_ui->ComboBox1->addItems(families);
  m_ui->ComboBox1->setCurrentIndex(-1);
}

void TFontPicker::Prepare(const FontPickerUse& use) {
  const auto enable = [](bool enabled, std::initializer_list<QWidget*> widgets) {
    for (QWidget* widget : widgets) widget->setEnabled(enabled);
  };
  enable(use.hAlign, {m_ui->Label6, m_ui->ComboBox2});
  enable(use.vAlign, {m_ui->Label7, m_ui->ComboBox3});
  enable(use.newMailColor, {m_ui->Label4, m_ui->ColorBox2});
  enable(use.errorColor, {m_ui->Label5, m_ui->ColorBox3});
  enable(use.setToAll, {m_ui->CheckBox1});
  enable(use.clear, {m_ui->Clear});
  m_ui->CheckBox1->setChecked(false);
}

void TFontPicker::load(const TFontChoice& choice) {
  m_cleared = false;
  const int installed = m_ui->ComboBox1->findText(choice.name, Qt::MatchFixedString);
  m_ui->ComboBox1->setCurrentIndex(choice.name.isEmpty() ? -1 : installed);
  if (installed < 0) m_ui->ComboBox1->setEditText(choice.name);
  ComboBox1Change(m_ui->ComboBox1->currentText());
  m_ui->Edit1->setText(QString::number(choice.size));
  m_ui->ColorBox1->SetSelected(ColorOfValue(choice.color));
  m_ui->ColorBox2->SetSelected(ColorOfValue(choice.newMailColor));
  m_ui->ColorBox3->SetSelected(ColorOfValue(choice.errorColor));
  SelectEntry(m_ui->ComboBox2, choice.hAlign);
  SelectEntry(m_ui->ComboBox3, choice.vAlign);
  m_ui->CheckBox1->setChecked(choice.setToAll);
}

TFontChoice TFontPicker::values() const {
  TFontChoice choice;
  choice.size = ReadSize(m_ui->Edit1->text());
  choice.setToAll = m_ui->CheckBox1->isChecked();
  if (m_cleared) return choice;
  choice.name = m_ui->ComboBox1->currentText();
  choice.color = ValueOfColor(m_ui->ColorBox1->Selected());
  choice.newMailColor = ValueOfColor(m_ui->ColorBox2->Selected());
  choice.errorColor = ValueOfColor(m_ui->ColorBox3->Selected());
  choice.hAlign = m_ui->ComboBox2->currentText();
  choice.vAlign = m_ui->ComboBox3->currentText();
  return choice;
}

QString TFontPicker::Problem() const { return FontSizeProblem(m_ui->Edit1->text()); }

bool TFontPicker::IsInstalled(const QString& name) const {
  return !name.isEmpty() && m_ui->ComboBox1->findText(name, Qt::MatchFixedString) >= 0;
}

TFontChoice TFontPicker::PickFont(const TFontChoice& shown, const FontPickerUse& use, std::optional<QPoint> at) {
  Prepare(use);
  load(shown);
  if (at) move(*at);
  if (exec() != QDialog::Accepted) {
    TFontChoice cancelled;
    cancelled.cancelled = true;
    return cancelled;
  }
  return values();
}

void TFontPicker::ComboBox1Change(const QString& name) {
  ShowReason(m_ui->FontNameNote, name.isEmpty() || IsInstalled(name)
                                     ? QString()
                                     : tr("Not installed on this computer; kept as typed."));
}

void TFontPicker::Edit1Change(const QString& text) { ShowReason(m_ui->SizeProblem, FontSizeProblem(text)); }

void TFontPicker::ShowReason(QLabel* label, const QString& text) {
  if (label->text() == text) return;
  label->setText(text);
  // A wrapped label needs its height for the width it gets, which the minimum size a window takes
  // from its layout leaves out; without this the reason's second line is cut by the next row.
  QLayout* grid = layout();
  grid->invalidate();
  grid->activate();
  const int needed = grid->hasHeightForWidth() ? grid->totalHeightForWidth(width()) : grid->totalSizeHint().height();
  if (height() < needed) resize(width(), needed);
}

bool TFontPicker::Refuse() {
  if (Problem().isEmpty()) return false;
  m_ui->Edit1->setFocus();
  m_ui->Edit1->selectAll();
  return true;
}

void TFontPicker::Button2Click() {
  if (Refuse()) return;
  m_cleared = false;
  accept();
}

void TFontPicker::ClearClick() {
  if (Refuse()) return;
  m_cleared = true;
  accept();
}

TFontPicker::~TFontPicker() = default;

}  // namespace kestrine::flyout
