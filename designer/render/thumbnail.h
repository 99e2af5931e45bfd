#pragma once
// The theme's thumbnail: the last rendered preview, scaled to fit 220 x 220 and centred on a
// light grey square.
#include <QImage>
#include <QString>

#include "platform/base/status.h"

namespace kestrine::document {

inline constexpr int kThumbnailSize = 220;

// The scaled size of a W x H preview: shrunk one pixel at a time along its longer side (the
// other side by the ratio of the starting sizes) until both fit.
QSize ThumbnailScaledSize(QSize preview);

QImage MakeThumbnailImage(const QImage& preview);

// Writes the thumbnail PNG to target, replacing it. Fails with the reason when it could not be
// encoded or written.
bf::Status MakeThumbnail(const QString& target, const QImage& preview);

}  // namespace kestrine::document
