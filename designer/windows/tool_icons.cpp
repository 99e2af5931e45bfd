#include "designer/windows/tool_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace kestrine::canvas {
namespace {

constexpr int kSide = 24;

// What an icon is drawn in: ink for its outlines and its letter, paper for the arrow's body. Both
// come from the list's palette, so the icon reads on the list's background whatever the palette.
struct IconColours {
  QColor ink;
  QColor paper;
};

void DrawPointer(QPainter& painter, const IconColours& colours) {
  QPainterPath arrow;
  arrow.moveTo(6, 3);
  arrow.lineTo(6, 19);
  arrow.lineTo(10, 15);
  arrow.lineTo(13, 21);
  arrow.lineTo(15.5, 20);
  arrow.lineTo(12.5, 14);
  arrow.lineTo(18, 14);
  arrow.closeSubpath();
  painter.setPen(QPen(colours.ink, 1.2));
  painter.setBrush(colours.paper);
  painter.drawPath(arrow);
}

// The landscape inside the frame is a picture and keeps its own colours, light enough to show on
// a dark list as on a light one; only the frame takes the ink.
void DrawPicture(QPainter& painter, const IconColours& colours) {
  painter.setPen(QPen(colours.ink, 1.2));
  painter.setBrush(QColor(0xCF, 0xE8, 0xFF));
  painter.drawRect(QRectF(3, 5, 18, 14));
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0xF2, 0xB7, 0x05));
  painter.drawEllipse(QPointF(16, 9), 2, 2);
  QPainterPath hills;
  hills.moveTo(3.6, 18.4);
  hills.lineTo(9, 11);
  hills.lineTo(13, 15.5);
  hills.lineTo(15.5, 13);
  hills.lineTo(20.4, 18.4);
  hills.closeSubpath();
  painter.setBrush(QColor(0x3C, 0x8D, 0x2F));
  painter.drawPath(hills);
}

void DrawText(QPainter& painter, const IconColours& colours) {
  painter.setPen(QPen(colours.ink, 2.2, Qt::SolidLine, Qt::SquareCap));
  painter.drawLine(QPointF(5, 5), QPointF(19, 5));
  painter.drawLine(QPointF(12, 5), QPointF(12, 20));
  painter.setPen(QPen(colours.ink, 1.2));
  painter.drawLine(QPointF(8.5, 20), QPointF(15.5, 20));
}

QPixmap DrawTool(CanvasTool tool, const IconColours& colours) {
  QPixmap pixmap(kSide, kSide);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  switch (tool) {
    case kPointerTool: DrawPointer(painter, colours); break;
    case kNewPictureTool: DrawPicture(painter, colours); break;
    case kNewTextTool: DrawText(painter, colours); break;
  }
  return pixmap;
}

}  // namespace

QIcon ToolIcon(CanvasTool tool, const QPalette& palette) {
  QIcon icon;
  // An unselected row shows the list's base colour behind its text; the chosen tool's row shows
  // the highlight. Left to itself the selected icon would be the normal one tinted, which loses
  // the ink on a highlight close to it.
  icon.addPixmap(DrawTool(tool, {palette.color(QPalette::Active, QPalette::Text),
                                 palette.color(QPalette::Active, QPalette::Base)}),
                 QIcon::Normal);
  icon.addPixmap(DrawTool(tool, {palette.color(QPalette::Active, QPalette::HighlightedText),
                                 palette.color(QPalette::Active, QPalette::Highlight)}),
                 QIcon::Selected);
  return icon;
}

}  // namespace kestrine::canvas
