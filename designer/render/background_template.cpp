#include "designer/render/background_template.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <iterator>
#include <vector>

namespace kestrine::document {

namespace {

// Two frames side by side, each a rounded panel whose upper part holds the top colour and lower
// part the bottom colour, with a gloss band on its right. The bands and halves are separate
// areas, so one fill never spills into the next.
struct FramePlan {
  QRect panel;
  int glossLeft;  // the gloss band runs from here to the panel's right edge
};
constexpr FramePlan kFrames[] = {
    {{8, 20, 210, 140}, 160},    // the docked gadget
    {{228, 8, 207, 163}, 360},   // the undocked gadget
};
constexpr int kHalfLine = 76;    // where the top colour ends
const QRgb kCanvasColor = qRgb(240, 240, 240);
const QRgb kEdgeColor = qRgb(90, 90, 90);
const QRgb kMarkColor = qRgb(200, 200, 200);

QImage DrawTemplate() {
  QImage image(kTemplateWidth, kTemplateHeight, QImage::Format_RGB32);
  image.fill(kCanvasColor);
  QPainter painter(&image);
  // Area borders are drawn without smoothing: a blended edge pixel would belong to no area.
  painter.setRenderHint(QPainter::Antialiasing, false);
  for (const FramePlan& frame : kFrames) {
    const QRect& panel = frame.panel;
    const QRect top(panel.left(), panel.top(), frame.glossLeft - panel.left(), kHalfLine - panel.top());
    const QRect topGloss(frame.glossLeft, panel.top(), panel.right() + 1 - frame.glossLeft, kHalfLine - panel.top());
    const QRect bottom(panel.left(), kHalfLine, frame.glossLeft - panel.left(), panel.bottom() + 1 - kHalfLine);
    const QRect bottomGloss(frame.glossLeft, kHalfLine, panel.right() + 1 - frame.glossLeft,
                            panel.bottom() + 1 - kHalfLine);
    painter.fillRect(top, QColor::fromRgb(kTopArea.color));
    painter.fillRect(topGloss, QColor::fromRgb(kTopGlossArea.color));
    painter.fillRect(bottom, QColor::fromRgb(kBottomArea.color));
    painter.fillRect(bottomGloss, QColor::fromRgb(kBottomGlossArea.color));
    painter.setPen(QColor::fromRgb(kEdgeColor));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(panel.adjusted(-1, -1, 0, 0));
    // Mailbox rows as the gadget would show them, drawn as bars that leave the areas whole
    // around them (a bar splits no area: it lies inside one, away from its edges).
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgb(kMarkColor));
    for (int row = 0; row < 3; ++row)
      painter.drawRect(panel.left() + 16, kHalfLine + 14 + row * 18, (frame.glossLeft - panel.left()) / 2, 6);
  }
  return image;
}

}  // namespace

const QImage& BackgroundTemplate() {
  static const QImage image = DrawTemplate();
  return image;
}

QColor Lightened(const QColor& color) {
  const auto lighter = [](int component) { return std::min(component + kGlossLightening, 255); };
  return QColor(lighter(color.red()), lighter(color.green()), lighter(color.blue()));
}

void FloodFill(QImage& image, QPoint start, QRgb from, QRgb to) {
  if (!image.rect().contains(start)) return;
  const QRgb wanted = from | 0xff000000u;
  const QRgb replacement = to | 0xff000000u;
  auto pixel = [&](int x, int y) -> QRgb& { return reinterpret_cast<QRgb*>(image.scanLine(y))[x]; };
  if (pixel(start.x(), start.y()) != wanted || wanted == replacement) return;
  std::vector<QPoint> pending{start};
  while (!pending.empty()) {
    const QPoint point = pending.back();
    pending.pop_back();
    int left = point.x();
    int right = point.x();
    const int y = point.y();
    if (pixel(left, y) != wanted) continue;
    while (left > 0 && pixel(left - 1, y) == wanted) --left;
    while (right + 1 < image.width() && pixel(right + 1, y) == wanted) ++right;
    for (int x = left; x <= right; ++x) {
      pixel(x, y) = replacement;
      for (int neighbour : {y - 1, y + 1})
        if (neighbour >= 0 && neighbour < image.height() && pixel(x, neighbour) == wanted) pending.push_back({x, neighbour});
    }
  }
}

namespace {

// Which area each template pixel belongs to (its index in kAreas), found once by flood fill from
// the area's points on the pristine template. Filling the recoloured picture itself would let a
// chosen colour that equals another area's default run into that area.
const TemplateArea* const kAreas[] = {&kTopArea, &kTopGlossArea, &kBottomArea, &kBottomGlossArea};
constexpr QRgb kAreaMarker = qRgb(255, 0, 255);  // not a template colour; + index in blue

const QImage& AreaMap() {
  static const QImage map = [] {
    QImage image = BackgroundTemplate().convertToFormat(QImage::Format_RGB32);
    for (std::size_t area = 0; area < std::size(kAreas); ++area)
      for (QPoint point : {kAreas[area]->first, kAreas[area]->second})
        FloodFill(image, point, kAreas[area]->color, kAreaMarker - static_cast<QRgb>(area));
    return image;
  }();
  return map;
}

}  // namespace

QImage RecolouredTemplate(const QColor& top, const QColor& bottom) {
  const QRgb colors[] = {top.rgb(), Lightened(top).rgb(), bottom.rgb(), Lightened(bottom).rgb()};
  QImage image = BackgroundTemplate().convertToFormat(QImage::Format_RGB32);
  const QImage& map = AreaMap();
  for (int y = 0; y < image.height(); ++y) {
    const auto* areas = reinterpret_cast<const QRgb*>(map.constScanLine(y));
    auto* pixels = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      const QRgb marker = areas[x] | 0xff000000u;
      const QRgb first = kAreaMarker | 0xff000000u;
      if (marker <= first && first - marker < std::size(colors)) pixels[x] = colors[first - marker] | 0xff000000u;
    }
  }
  return image;
}

}  // namespace kestrine::document
