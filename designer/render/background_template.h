#pragma once
// The colour editor's preview: a template picture of a docked and an undocked gadget frame,
// drawn in the default colours, whose areas are recoloured by flood fill with the chosen top and
// bottom colours and their lightened gloss.
#include <QColor>
#include <QImage>
#include <QPoint>

namespace kestrine::document {

inline constexpr int kTemplateWidth = 443;
inline constexpr int kTemplateHeight = 179;
// The gloss is the engine's: each component 20 lighter, at most 255.
inline constexpr int kGlossLightening = 20;

// The template's four default colours, each filled from two points.
struct TemplateArea {
  QRgb color;
  QPoint first;
  QPoint second;
};
inline constexpr TemplateArea kTopArea{qRgb(3, 28, 42), {50, 50}, {250, 50}};
inline constexpr TemplateArea kTopGlossArea{qRgb(23, 48, 62), {190, 50}, {400, 50}};
inline constexpr TemplateArea kBottomArea{qRgb(19, 44, 58), {50, 100}, {250, 100}};
inline constexpr TemplateArea kBottomGlossArea{qRgb(39, 64, 78), {190, 100}, {400, 100}};

// The template in its default colours (443 x 179).
const QImage& BackgroundTemplate();

QColor Lightened(const QColor& color);

// Replaces the 4-connected area of from's colour around start by to; nothing when the pixel at
// start has another colour or lies outside.
void FloodFill(QImage& image, QPoint start, QRgb from, QRgb to);

// The template recoloured for the two colours.
QImage RecolouredTemplate(const QColor& top, const QColor& bottom);

}  // namespace kestrine::document
