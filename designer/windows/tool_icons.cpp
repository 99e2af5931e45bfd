#include "designer/windows/tool_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace kestrine::canvas {
namespace {

constexpr int kSide = 24;

void DrawPointer(QPainter& painter) {
  QPainterPath arrow;
  arrow.moveTo(6, 3);
  arrow.lineTo(6, 19);
  arrow.lineTo(10, 15);
  arrow.lineTo(13, 21);
  arrow.lineTo(15.5, 20);
  arrow.lineTo(12.5, 14);
  arrow.lineTo(18, 14);
  arrow.closeSubpath();
  painter.setPen(QPen(Qt::black, 1.2));
  painter.setBrush(Qt::white);
  painter.drawPath(arrow);
}

void DrawPicture(QPainter& painter) {
  painter.setPen(QPen(QColor(0x30, 0x30, 0x30), 1.2));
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

void DrawText(QPainter& painter) {
  painter.setPen(QPen(QColor(0x20, 0x20, 0x80), 2.2, Qt::SolidLine, Qt::SquareCap));
  painter.drawLine(QPointF(5, 5), QPointF(19, 5));
  painter.drawLine(QPointF(12, 5), QPointF(12, 20));
  painter.setPen(QPen(QColor(0x20, 0x20, 0x80), 1.2));
  painter.drawLine(QPointF(8.5, 20), QPointF(15.5, 20));
}

}  // namespace

QIcon ToolIcon(CanvasTool tool) {
  QPixmap pixmap(kSide, kSide);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  switch (tool) {
    case kPointerTool: DrawPointer(painter); break;
    case kNewPictureTool: DrawPicture(painter); break;
    case kNewTextTool: DrawText(painter); break;
  }
  return QIcon(pixmap);
}

}  // namespace kestrine::canvas
