#include "designer/dialogs/condition_editor.h"
#include "designer/dialogs/dialog_buttons.h"

#include <QMessageBox>

#include "designer/dialogs/ui_condition_editor.h"

#include "designer/model/placeholders.h"

namespace kestrine::texts {
namespace {

// The value box shares its row with the second value box only for "between".
constexpr int kValueWidthAlone = 359;
constexpr int kValueWidthBeside = 177;

bool AskWithMessageBox(QWidget* parent, const QString& question) {
  return QMessageBox::question(parent, QString(), question, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

void TellWithMessageBox(QWidget* parent, const QString& message) { QMessageBox::information(parent, QString(), message); }

void FillWithTips(QComboBox* box, const QStringList& entries, const std::function<QString(const QString&)>& tip) {
  box->addItems(entries);
  for (int i = 0; i < entries.size(); ++i) box->setItemData(i, tip(entries[i]), Qt::ToolTipRole);
}

// A box's own tooltip follows its choice, so hovering it tells what the chosen entry means.
void TipChosen(QComboBox* box) { box->setToolTip(box->currentData(Qt::ToolTipRole).toString()); }

void AddIfNew(QComboBox* box) {
  const QString text = box->currentText();
  if (!text.isEmpty() && box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0) box->addItem(text);
}

}  // namespace

TConditionEditor::TConditionEditor(QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::TConditionEditor>()), m_ask(AskWithMessageBox), m_tell(TellWithMessageBox) {
  m_ui->setupUi(this);
  setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  m_ui->ComboBox4->addItems(FunctionEntries());
  FillWithTips(m_ui->ComboBox1, IfEntries(), DescriptionOfEntry);
  FillWithTips(m_ui->ComboBox5, FactorEntries(), DescriptionOfChoice);
  FillWithTips(m_ui->ComboBox2, OperatorEntries(), DescriptionOfChoice);
  m_ui->ComboBox7->addItems(SecondValueEntries());
  m_ui->ComboBox8->addItems(CursorEntries());
  FillWithTips(m_ui->ComboBox9, OnClickEntries(), OnClickMeaning);
  RefillValueList();

  for (QComboBox* box : {m_ui->ComboBox4, m_ui->ComboBox1, m_ui->ComboBox5, m_ui->ComboBox2, m_ui->ComboBox8})
    connect(box, &QComboBox::currentIndexChanged, this, &TConditionEditor::BoxChange);
  for (QComboBox* box : {m_ui->ComboBox6, m_ui->ComboBox7, m_ui->ComboBox9})
    connect(box, &QComboBox::editTextChanged, this, &TConditionEditor::BoxChange);
  connect(m_ui->ComboBox3, &QComboBox::editTextChanged, this, &TConditionEditor::ValueChange);
  connect(m_ui->Button1, &QPushButton::clicked, this, &TConditionEditor::Button1Click);
  AddCancelButton(this, m_ui->Button1);
  GiveToolTips(this, {{"ComboBox4", "What the condition does with the item: show it, hide it, or change it"},
                      {"ComboBox1", "The mailbox value the condition looks at"},
                      {"ComboBox5", "A factor the value is taken by before it is compared"},
                      {"ComboBox6", "The factor's number"},
                      {"ComboBox2", "How the value is compared"},
                      {"ComboBox3", "What the value is compared with"},
                      {"ComboBox7", "The second bound, for comparisons between two values"},
                      {"ComboBox8", "The pointer shown over the item in the gadget"},
                      {"ComboBox9", "What a click on the item does in the gadget"},
                      {"Button3", "Choose a program for the click to start"},
                      {"Button2", "Remove the condition and the events"},
                      {"Button1", "Keep the condition and close"}});
  // What is checked is what Ok stores, under the item's own keys.
  m_storable.Add(m_ui->ComboBox6, [this] { return KeysOf(m_target).factorValue; },
                 [this] { return StoreCondition(values()).factorValue; });
  m_storable.Add(m_ui->ComboBox3, [this] { return KeysOf(m_target).value; },
                 [this] { return StoreCondition(values()).value; });
  m_storable.Add(m_ui->ComboBox7, [this] { return KeysOf(m_target).value2; },
                 [this] { return StoreCondition(values()).value2; });
  m_storable.Add(m_ui->ComboBox9, [this] { return KeysOf(m_target).onclick; },
                 [this] { return StoreCondition(values()).onclick; });
  connect(m_ui->Button2, &QPushButton::clicked, this, &TConditionEditor::Button2Click);
  connect(m_ui->Button3, &QPushButton::clicked, this, &TConditionEditor::Button3Click);
}

TConditionEditor::~TConditionEditor() = default;

void TConditionEditor::SetPrompts(Ask ask, Tell tell) {
  m_ask = std::move(ask);
  m_tell = std::move(tell);
}

void TConditionEditor::SetProgramPicker(PickProgram pick) { m_pickProgram = std::move(pick); }

void TConditionEditor::load(const ConditionBoxes& boxes) {
  m_filling = true;
  m_ui->ComboBox4->setCurrentIndex(boxes.function);
  m_ui->ComboBox1->setCurrentIndex(boxes.ifEntry);
  m_ui->ComboBox5->setCurrentIndex(boxes.factor);
  m_ui->ComboBox6->setEditText(boxes.factorValue);
  m_ui->ComboBox2->setCurrentIndex(boxes.op);
  RefillValueList();
  m_ui->ComboBox3->setEditText(boxes.value);
  m_ui->ComboBox7->setEditText(boxes.value2);
  m_ui->ComboBox8->setCurrentIndex(boxes.cursor);
  m_ui->ComboBox9->setEditText(boxes.onclick);
  m_filling = false;
  BoxChange();
}

ConditionBoxes TConditionEditor::values() const {
  ConditionBoxes boxes;
  boxes.function = m_ui->ComboBox4->currentIndex();
  boxes.ifEntry = m_ui->ComboBox1->currentIndex();
  boxes.factor = m_ui->ComboBox5->currentIndex();
  boxes.factorValue = m_ui->ComboBox6->currentText();
  boxes.op = m_ui->ComboBox2->currentIndex();
  boxes.value = m_ui->ComboBox3->currentText();
  boxes.value2 = m_ui->ComboBox7->currentText();
  boxes.cursor = m_ui->ComboBox8->currentIndex();
  boxes.onclick = m_ui->ComboBox9->currentText();
  return boxes;
}

bool TConditionEditor::EditConditions(document::ThemeVariables& document, const ConditionTarget& target) {
  m_target = target;
  load(LoadCondition(ReadConditionVariables(document, target)));
  if (QWidget* owner = parentWidget()) move(owner->geometry().center() - rect().center());
  if (exec() != QDialog::Accepted) return false;
  WriteConditionVariables(document, target, StoreCondition(values()));
  return true;
}

void TConditionEditor::BoxChange() {
  if (m_filling) return;
  ShowLayout();
  RefillValueList();
  for (QComboBox* box : {m_ui->ComboBox1, m_ui->ComboBox5, m_ui->ComboBox2}) TipChosen(box);
  m_ui->Label5->setText(DescribeCondition(values()));
}

void TConditionEditor::ValueChange() {
  if (m_filling) return;
  m_ui->Label5->setText(DescribeCondition(values()));
  ShowLayout();
}

void TConditionEditor::ShowLayout() {
  const bool between = IsBetween(m_ui->ComboBox2->currentIndex());
  m_ui->ComboBox3->setFixedWidth(between ? kValueWidthBeside : kValueWidthAlone);
  m_ui->ComboBox7->setVisible(between);
  if (!between && !m_ui->ComboBox7->currentText().isEmpty()) {
    const bool filling = std::exchange(m_filling, true);
    m_ui->ComboBox7->setEditText(QString());
    m_filling = filling;
  }
}

void TConditionEditor::RefillValueList() {
  const QStringList entries = ValueEntries(m_ui->ComboBox1->currentIndex());
  QStringList shown;
  for (int i = 0; i < m_ui->ComboBox3->count(); ++i) shown << m_ui->ComboBox3->itemText(i);
  if (shown.mid(0, entries.size()) == entries) return;  // the right words already (typed entries follow them)
  const bool filling = std::exchange(m_filling, true);
  const QString typed = m_ui->ComboBox3->currentText();
  m_ui->ComboBox3->clear();
  m_ui->ComboBox3->addItems(entries);
  m_ui->ComboBox3->setEditText(typed);
  m_filling = filling;
}

void TConditionEditor::KeepTypedEntries() {
  for (QComboBox* box : {m_ui->ComboBox3, m_ui->ComboBox6, m_ui->ComboBox7, m_ui->ComboBox9}) {
    const bool filling = std::exchange(m_filling, true);
    AddIfNew(box);
    m_filling = filling;
  }
}

void TConditionEditor::Button1Click() {
  KeepTypedEntries();
  switch (CheckCondition(values())) {
    case ConditionCheck::DivisionByZero:
      m_tell(this, tr("Division by zero, please refine your condition"));
      return;
    case ConditionCheck::Incomplete:
      if (!m_ask(this, tr("Your condition is not valid, do you want to continue anyway?"))) return;
      break;
    case ConditionCheck::Valid:
      break;
  }
  if (!m_storable.AllStorable()) return;
  accept();
}

void TConditionEditor::Button2Click() { load(RemoveCondition(values())); }

void TConditionEditor::Button3Click() {
  if (!m_pickProgram) return;
  const QString program = m_pickProgram(this);
  if (!program.isEmpty()) m_ui->ComboBox9->setEditText(program);
}

}  // namespace kestrine::texts
