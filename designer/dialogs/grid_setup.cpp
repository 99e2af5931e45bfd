#include "designer/dialogs/grid_setup.h"
#include "designer/dialogs/dialog_buttons.h"

#include "designer/dialogs/ui_grid_setup.h"

namespace kestrine::canvas {

TGridSetup::TGridSetup(ReadGrid read, ApplyGrid apply, QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::TGridSetup>()), m_read(std::move(read)), m_apply(std::move(apply)) {
  m_ui->setupUi(this);
  setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setModal(false);
  const struct {
    GridField field;
    QPushButton* plus;
    QPushButton* minus;
  } steppers[] = {
      {GridField::Width, m_ui->Plus1, m_ui->Minus1},
      {GridField::Height, m_ui->Plus2, m_ui->Minus2},
      {GridField::OffsetX, m_ui->Plus3, m_ui->Minus3},
      {GridField::OffsetY, m_ui->Plus4, m_ui->Minus4},
  };
  for (const auto& stepper : steppers) {
    const GridField field = stepper.field;
    connect(stepper.plus, &QPushButton::clicked, this, [this, field] { Step(field, 1); });
    connect(stepper.minus, &QPushButton::clicked, this, [this, field] { Step(field, -1); });
  }
  connect(m_ui->Button1, &QPushButton::clicked, this, &TGridSetup::Apply);
  connect(m_ui->Button2, &QPushButton::clicked, this, [this] {
    Apply();
    accept();
  });
  // Cancel, Esc and the close box bring back the grid the dialog was opened on.
  AddCancelButton(this, m_ui->Button2);
  GiveToolTips(this, {{"Edit1", "Grid cell width in gadget pixels (1 or more)"},
                      {"Edit2", "Grid cell height in gadget pixels (1 or more)"},
                      {"Edit3", "How far right the grid starts"},
                      {"Edit4", "How far down the grid starts"},
                      {"Plus1", "One wider"}, {"Minus1", "One narrower"},
                      {"Plus2", "One higher"}, {"Minus2", "One lower"},
                      {"Plus3", "One further right"}, {"Minus3", "One further left"},
                      {"Plus4", "One further down"}, {"Minus4", "One further up"},
                      {"Button1", "Use the grid now and keep the window open"},
                      {"Button2", "Use the grid and close"}});
  connect(this, &QDialog::rejected, this, [this] { m_apply(m_shown); });
}

TGridSetup::~TGridSetup() = default;

void TGridSetup::ShowGridSetup() {
  const GridSettings grid = m_read();
  if (!isVisible()) m_shown = grid;
  m_ui->Edit1->setText(QString::number(grid.width));
  m_ui->Edit2->setText(QString::number(grid.height));
  m_ui->Edit3->setText(QString::number(grid.offsetX));
  m_ui->Edit4->setText(QString::number(grid.offsetY));
  show();
  raise();
}

// The fields keep what was typed; only the grid gets the corrected values.
void TGridSetup::Apply() {
  m_apply(ReadGridFields(m_ui->Edit1->text(), m_ui->Edit2->text(), m_ui->Edit3->text(), m_ui->Edit4->text()));
}

void TGridSetup::Step(GridField field, int step) {
  QLineEdit* edit = Field(field);
  edit->setText(QString::number(StepGridField(field, edit->text(), step)));
  Apply();
}

QLineEdit* TGridSetup::Field(GridField field) const {
  switch (field) {
    case GridField::Width:
      return m_ui->Edit1;
    case GridField::Height:
      return m_ui->Edit2;
    case GridField::OffsetX:
      return m_ui->Edit3;
    case GridField::OffsetY:
      return m_ui->Edit4;
  }
  return m_ui->Edit1;
}

}  // namespace kestrine::canvas
