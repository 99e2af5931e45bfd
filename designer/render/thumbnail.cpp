/*
 * Turns a preview image into a thumbnail file. MakeThumbnailImage paints the square, with
 * ThumbnailScaledSize giving the picture's size on it, and MakeThumbnail encodes the result in
 * memory first, so a failed encoding leaves the target untouched.
 */
#include "designer/render/thumbnail.h"

#include <QBuffer>
#include <QFile>

#include "platform/os/atomic_file.h"

namespace kestrine::document {

namespace {

constexpr QRgb kBackground = qRgb(240, 240, 240);

}  // namespace

QSize ThumbnailScaledSize(QSize preview) {
  const int startWidth = preview.width();
  const int startHeight = preview.height();
  if (startWidth <= 0 || startHeight <= 0) return {0, 0};
  double width = startWidth;
  double height = startHeight;
  // A 300 x 200 preview takes 80 steps: the width falls to 220 and the height by 80 times 2/3 to
  // about 146.67, returned as 146. A preview that already fits is not enlarged.
  while (width > kThumbnailSize || height > kThumbnailSize) {
    if (startHeight < startWidth) {
      width -= 1;
      height -= static_cast<double>(startHeight) / startWidth;
    } else {
      height -= 1;
      width -= static_cast<double>(startWidth) / startHeight;
    }
  }
  return {static_cast<int>(width), static_cast<int>(height)};
}

QImage MakeThumbnailImage(const QImage& preview) {
  QImage thumbnail(kThumbnailSize, kThumbnailSize, QImage::Format_ARGB32);
  thumbnail.fill(kBackground);
  const QSize size = ThumbnailScaledSize(preview.size());
  // Besides an empty preview this catches a very flat one, whose shorter side is cut to 0; both
  // give the plain square.
  if (size.isEmpty()) return thumbnail;
  const QImage scaled = preview.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                            .convertToFormat(QImage::Format_ARGB32);
  // A 220 x 146 picture starts at left 0 and top 110 - 73 = 37.
  const int left = kThumbnailSize / 2 - size.width() / 2;
  const int top = kThumbnailSize / 2 - size.height() / 2;
  for (int y = 0; y < size.height(); ++y) {
    for (int x = 0; x < size.width(); ++x) {
      // The corner of the stretched picture carries a stray edge of the preview's frame.
      const bool corner = x >= size.width() - 3 && y >= size.height() - 2;
      const QRgb pixel = corner ? kBackground : scaled.pixel(x, y);
      // Alpha is set to 255 without blending, so the thumbnail is opaque throughout.
      thumbnail.setPixel(left + x, top + y, qRgba(qRed(pixel), qGreen(pixel), qBlue(pixel), 255));
    }
  }
  return thumbnail;
}

bf::Status MakeThumbnail(const QString& target, const QImage& preview) {
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  if (!MakeThumbnailImage(preview).save(&buffer, "PNG"))
    return bf::Status(bf::ErrorKind::kLocal, "cannot encode the thumbnail " + QFile::encodeName(target).toStdString());
  return bf::os::WriteFileAtomically(QFile::encodeName(target).toStdString(), std::string_view(png.constData(), png.size()));
}

}  // namespace kestrine::document
