/*
 * Offers named colours and one custom entry in a combo box, and keeps the chosen colour in
 * m_selected apart from the index shown. Code sets the colour through SetSelected, the user
 * through EntryActivated, and a colour outside the table is shown in the custom entry.
 */
#include "designer/dialogs/color_box.h"

#include <QColorDialog>
#include <QPainter>
#include <QPixmap>

#include "designer/model/color_text.h"

namespace kestrine::flyout {
namespace {

// rgb is 0xRRGGBB without alpha bits; QColor::fromRgb ignores alpha and yields an opaque colour.
struct StandardColor {
  const char* name;
  QRgb rgb;
};

constexpr StandardColor kStandardColors[] = {
    {"Black", 0x000000},  {"Maroon", 0x800000}, {"Green", 0x008000}, {"Olive", 0x808000},
    {"Navy", 0x000080},   {"Purple", 0x800080}, {"Teal", 0x008080},  {"Gray", 0x808080},
    {"Silver", 0xC0C0C0}, {"Red", 0xFF0000},    {"Lime", 0x00FF00},  {"Yellow", 0xFFFF00},
    {"Blue", 0x0000FF},   {"Fuchsia", 0xFF00FF}, {"Aqua", 0x00FFFF}, {"White", 0xFFFFFF},
};

// The custom entry comes first; the standard colours follow in the table's order.
constexpr int kCustomEntry = 0;

// The frame is drawn one pixel smaller each way, 15 x 11 in a 16 x 12 pixmap, because drawRect's
// right and bottom lines fall one pixel outside the given size.
QIcon Swatch(const QColor& color) {
  QPixmap pixmap(16, 12);
  pixmap.fill(color);
  QPainter painter(&pixmap);
  painter.setPen(Qt::black);
  painter.drawRect(pixmap.rect().adjusted(0, 0, -1, -1));
  return QIcon(pixmap);
}

// The system dialog reports cancelling as an invalid colour, which becomes an empty optional here.
std::optional<QColor> AskSystemDialog(const QColor& start) {
  const QColor chosen = QColorDialog::getColor(start);
  if (!chosen.isValid()) return std::nullopt;
  return chosen;
}

}  // namespace

// Adding the first item makes it current, so the index is reset to show no colour. The activated
// signal comes only from the user's choice, so setCurrentIndex in this class does not call
// EntryActivated.
TColorBox::TColorBox(QWidget* parent) : QComboBox(parent), m_askCustom(AskSystemDialog) {
  addItem(tr("Custom..."));
  for (const StandardColor& standard : kStandardColors) {
    const QColor color = QColor::fromRgb(standard.rgb);
    addItem(Swatch(color), tr(standard.name), color);
  }
  setCurrentIndex(-1);
  connect(this, &QComboBox::activated, this, &TColorBox::EntryActivated);
}

void TColorBox::SetCustomColorAsker(std::function<std::optional<QColor>(const QColor&)> ask) {
  m_askCustom = std::move(ask);
}

// m_selected keeps the colour as given, while the match ignores alpha. The search skips the custom
// entry, whose data may be left from an earlier colour. 0x800000 is found at index 2, after Custom
// and Black.
void TColorBox::SetSelected(std::optional<QColor> color) {
  m_selected = color;
  if (!color) {
    setCurrentIndex(-1);
    return;
  }
  const QColor opaque = QColor::fromRgb(color->rgb());
  for (int i = kCustomEntry + 1; i < count(); ++i)
    if (itemData(i).value<QColor>() == opaque) {
      setCurrentIndex(i);
      return;
    }
  ShowCustom(opaque);
}

std::optional<QColor> TColorBox::Selected() const { return m_selected; }

// Opening the custom entry has already moved the index, so a cancelled choice must select the old
// colour again. A chosen colour that equals a standard one ends on that standard entry.
void TColorBox::EntryActivated(int index) {
  if (index != kCustomEntry) {
    m_selected = itemData(index).value<QColor>();
    return;
  }
  if (const std::optional<QColor> chosen = m_askCustom(m_selected.value_or(QColor(Qt::black))))
    SetSelected(*chosen);
  else
    SetSelected(m_selected);  // cancelled: back to what was shown
}

void TColorBox::ShowCustom(const QColor& color) {
  setItemText(kCustomEntry, tr("Custom %1...").arg(document::ColorToHex(color)));
  setItemIcon(kCustomEntry, Swatch(color));
  setItemData(kCustomEntry, color);
  setCurrentIndex(kCustomEntry);
}

}  // namespace kestrine::flyout
