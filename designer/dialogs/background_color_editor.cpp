/*
 * Edits the top and bottom background colours of a theme with a spin box and a draggable bar for
 * each component, and shows a recoloured template as they change. Every change goes through
 * SetComponent into m_top or m_bottom, and Refresh then brings the picture, spin boxes and bars
 * into line. The document is read when the editor opens and written only on Ok, so closing it in
 * another way leaves the theme alone. TColorBar is declared here with Q_OBJECT, which is why the
 * .moc file is included at the end.
 */
#include "designer/dialogs/background_color_editor.h"
#include "designer/dialogs/dialog_buttons.h"

#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>

#include "designer/model/color_text.h"
#include "designer/model/edit_step.h"
#include "designer/model/hex_color.h"
#include "designer/model/stored_variable.h"
#include "designer/render/background_template.h"

namespace kestrine::document {

// A 100-pixel bar for one colour component (0-255): a press of the left button starts dragging,
// and while dragging every press or move sets the bar to the pointer's place.
class TColorBar : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kLength = 100;

  // One pixel wider than kLength, so that positions 0 and 100 both lie on the bar.
  TColorBar(QWidget* parent, QColor tint) : QWidget(parent), m_tint(tint) { setFixedSize(kLength + 1, 14); }

  int Value() const { return m_value; }
  // Emits nothing, so Refresh can set the bars without starting another change; moved comes only
  // from the mouse.
  void SetValue(int value) {
    m_value = std::clamp(value, 0, 255);
    update();
  }

 signals:
  void moved(int value);

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton) m_dragging = true;
    Follow(event);
  }
  void mouseMoveEvent(QMouseEvent* event) override { Follow(event); }
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton) m_dragging = false;
  }
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    QLinearGradient gradient(0, 0, kLength, 0);
    gradient.setColorAt(0, Qt::black);
    gradient.setColorAt(1, m_tint);
    painter.fillRect(QRect(0, 2, kLength + 1, height() - 4), gradient);
    // Scales the value back to pixels, rounding down: 255 puts the marker at 100 and 127 puts it
    // at 49.
    const int at = m_value * kLength / 255;
    painter.fillRect(QRect(at - 1, 0, 3, height()), Qt::white);
  }

 private:
  void Follow(QMouseEvent* event) {
    if (!m_dragging) return;
    // A drag may leave the widget while the button is held, so the position is held to the ends.
    // Then x 50 gives 127 (127.5 cut off) and x 100 gives 255.
    const double x = std::clamp(event->position().x(), 0.0, double(kLength));
    SetValue(static_cast<int>(x / kLength * 255));
    emit moved(m_value);
  }

  QColor m_tint;
  int m_value = 0;
  bool m_dragging = false;
};

namespace {

int Component(const QColor& color, int which) { return which == 0 ? color.red() : which == 1 ? color.green() : color.blue(); }

void SetComponentOf(QColor& color, int which, int value) {
  if (which == 0) color.setRed(value);
  else if (which == 1) color.setGreen(value);
  else color.setBlue(value);
}

}  // namespace

TBackgroundColorEditor::TBackgroundColorEditor(QWidget* parent, ThemeVariables& document)
    : QDialog(parent, Qt::Tool), m_document(document), m_templatePicture(new QLabel(this)) {
  setObjectName(QStringLiteral("TBackgroundColorEditor"));
  setWindowTitle(tr("Background colours"));
  auto* grid = new QGridLayout(this);
  m_templatePicture->setObjectName(QStringLiteral("Image1"));
  m_templatePicture->setFixedSize(kTemplateWidth, kTemplateHeight);
  grid->addWidget(m_templatePicture, 0, 0, 1, 4);
  const char* const spinNames[] = {"TR", "TG", "TB", "BR", "BG", "BB"};
  const QColor tints[] = {Qt::red, Qt::green, Qt::blue};
  // The tag numbers the six components: 0 to 2 are red, green and blue of the top colour, 3 to 5
  // those of the bottom. Tag 4 is thus the bottom green, with spin box "BG" and bar "BGG" in grid
  // row 5.
  for (int tag = 0; tag < 6; ++tag) {
    const int row = 1 + tag;
    if (tag % 3 == 0) grid->addWidget(new QLabel(tag == 0 ? tr("Top Color:") : tr("Bottom Color:"), this), row, 0);
    auto* spin = new QSpinBox(this);
    spin->setObjectName(QString::fromLatin1(spinNames[tag]));
    spin->setRange(0, 255);
    grid->addWidget(spin, row, 1);
    auto* bar = new TColorBar(this, tints[tag % 3]);
    bar->setObjectName(QString::fromLatin1(spinNames[tag]) + u'G');
    grid->addWidget(bar, row, 2);
    m_spins[static_cast<std::size_t>(tag)] = spin;
    m_bars[static_cast<std::size_t>(tag)] = bar;
    // valueChanged also fires when Refresh sets the box, so only changes made outside a refresh
    // are passed on.
    connect(spin, &QSpinBox::valueChanged, this, [this, tag](int value) {
      if (!m_refreshing) SetComponent(tag, value);
    });
    // Needs no such test, as a bar emits moved only while it is dragged.
    connect(bar, &TColorBar::moved, this, [this, tag](int value) { SetComponent(tag, value); });
  }
  auto* ok = new QPushButton(tr("Ok"), this);
  ok->setObjectName(QStringLiteral("Button1"));
  ok->setDefault(true);
  grid->addWidget(ok, 7, 3);
  connect(ok, &QPushButton::clicked, this, &TBackgroundColorEditor::OkClick);
  AddCancelButton(this, ok);
  GiveToolTips(this, {{"TR", "Red of the top colour"},    {"TG", "Green of the top colour"},
                      {"TB", "Blue of the top colour"},   {"BR", "Red of the bottom colour"},
                      {"BG", "Green of the bottom colour"}, {"BB", "Blue of the bottom colour"}});
}

// Replaces both working colours and redraws; the document is not touched.
void TBackgroundColorEditor::load(const QColor& top, const QColor& bottom) {
  m_top = top;
  m_bottom = bottom;
  Refresh();
}

QImage TBackgroundColorEditor::Preview() const { return m_templatePicture->pixmap().toImage(); }

// Loads the colours from the document each time, so changes abandoned earlier do not reappear.
// exec returns only once the dialog is closed.
void TBackgroundColorEditor::ShowEditor() {
  m_refreshing = false;
  load(canvas::HexToColor(m_document.GetVariable(QStringLiteral("topcolor"))),
       canvas::HexToColor(m_document.GetVariable(QStringLiteral("bottomcolor"))));
  exec();
}

void TBackgroundColorEditor::SetComponent(int tag, int value) {
  // tag / 3 picks the colour and tag % 3 the component; the clamp keeps to the 0-255 range that
  // QColor's setters accept.
  SetComponentOf(tag < 3 ? m_top : m_bottom, tag % 3, std::clamp(value, 0, 255));
  Refresh();
}

void TBackgroundColorEditor::Refresh() {
  m_templatePicture->setPixmap(QPixmap::fromImage(RecolouredTemplate(m_top, m_bottom)));
  // Set around the loop because the first setValue would otherwise call SetComponent, and so
  // Refresh again, while the other boxes still show old values.
  m_refreshing = true;
  for (int tag = 0; tag < 6; ++tag) {
    const int value = Component(tag < 3 ? m_top : m_bottom, tag % 3);
    m_spins[static_cast<std::size_t>(tag)]->setValue(value);
    m_bars[static_cast<std::size_t>(tag)]->SetValue(value);
  }
  m_refreshing = false;
}

void TBackgroundColorEditor::OkClick() {
  {
    // Both stores happen while this step is alive, and the inner block ends it before accept
    // closes the dialog.
    EditStep step(m_document, tr("Background colours"));
    StoreVariable(m_document, QStringLiteral("topcolor"), ColorToHex(m_top));
    StoreVariable(m_document, QStringLiteral("bottomcolor"), ColorToHex(m_bottom));
  }
  accept();
}

}  // namespace kestrine::document

#include "background_color_editor.moc"
