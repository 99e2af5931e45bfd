/*
 * Lists an object's keys and values in a two-column table and writes each edited value straight to
 * the document. load keeps a pointer to the document along with the target and the redraw
 * callback, and the edit handler and Ok use them later, so the document must live as long as the
 * dialog can be edited. Cancelling restores nothing here; the result only tells the caller how the
 * dialog closed.
 */
#include "designer/dialogs/properties.h"
#include "designer/dialogs/dialog_buttons.h"

#include "designer/dialogs/ui_properties.h"

#include <QScrollBar>

#include "designer/editing/object_properties.h"

namespace kestrine::canvas {
namespace {

constexpr int kKeyColumn = 0;
constexpr int kValueColumn = 1;

}  // namespace

TProperties::TProperties(QWidget* parent) : QDialog(parent), m_ui(std::make_unique<Ui::TProperties>()) {
  m_ui->setupUi(this);
  setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  connect(m_ui->ListView1, &QTableWidget::cellChanged, this, &TProperties::ListView1Edited);
  connect(m_ui->Button1, &QPushButton::clicked, this, &TProperties::Button1Click);
  AddCancelButton(this, m_ui->Button1);
  GiveToolTips(this, {{"ListView1", "Every key of the object; F2 or a double click edits a value, which shows at once"},
                      {"Button1", "Keep the values and close"}});
}

TProperties::~TProperties() = default;

void TProperties::load(document::ThemeVariables& document, const MenuTarget& target, Render render) {
  m_document = &document;
  m_target = target;
  m_render = std::move(render);
  // Setting items emits cellChanged just as a user's edit does. Without this flag each value
  // filled in below would be written back to the document and trigger a redraw.
  m_filling = true;
  const std::vector<PropertyRow> rows = ObjectProperties(document, target);
  QTableWidget* list = m_ui->ListView1;
  list->clearContents();
  list->setRowCount(static_cast<int>(rows.size()));
  for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
    auto* key = new QTableWidgetItem(rows[row].key);
    // Keys stay read-only because ListView1Edited takes the key to write from this cell's text.
    key->setFlags(key->flags() & ~Qt::ItemIsEditable);
    list->setItem(row, kKeyColumn, key);
    list->setItem(row, kValueColumn, new QTableWidgetItem(rows[row].value));
  }
  list->resizeColumnToContents(kKeyColumn);
  if (!rows.empty()) list->setCurrentCell(0, kValueColumn);
  // Making the value cell current scrolls the list sideways past the keys' first letters; the
  // dialog is wide enough for a key and its value, so the list starts at its left edge.
  list->scrollToTop();
  list->horizontalScrollBar()->setValue(0);
  m_filling = false;
}

bool TProperties::ShowProperties(document::ThemeVariables& document, const MenuTarget& target, Render render) {
  load(document, target, std::move(render));
  return exec() == QDialog::Accepted;
}

void TProperties::ListView1Edited(int row, int column) {
  if (m_filling || !m_document || column != kValueColumn) return;
  const QString key = m_ui->ListView1->item(row, kKeyColumn)->text();
  WriteProperty(*m_document, m_target, key, m_ui->ListView1->item(row, kValueColumn)->text());
  // An edit redraws without reloading the background; the reload waits for Ok.
  if (m_render) m_render(false);
}

void TProperties::Button1Click() {
  // Redraws before accept, so the full redraw is done when ShowProperties returns.
  if (m_render) m_render(true);
  accept();
}

}  // namespace kestrine::canvas
