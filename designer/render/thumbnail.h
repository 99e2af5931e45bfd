#pragma once
// The theme's thumbnail: the last rendered preview, scaled to fit 220 x 220 and centred on a
// light grey square.
#include <QImage>
#include <QString>

namespace kestrine::document {

inline constexpr int kThumbnailSize = 220;

// The scaled size of a W x H preview: shrunk one pixel at a time along its longer side (the
// other side by the ratio of the starting sizes) until both fit.
QSize ThumbnailScaledSize(QSize preview);

QImage MakeThumbnailImage(const QImage& preview);

// Writes the thumbnail PNG to target, replacing it. False with error set when it could not be
// written.
bool MakeThumbnail(const QString& target, const QImage& preview, QString* error = nullptr);

}  // namespace kestrine::document
