#pragma once
// Small real files for tests that bring pictures into theme folders.
#include <gtest/gtest.h>

#include <QColor>
#include <QFile>
#include <QImage>
#include <QString>

namespace kestrine::testing {

// A 6 × 6 PNG of one colour: two colours make two different files of the same size.
inline void WritePicture(const QString& path, QColor colour) {
  QImage image(6, 6, QImage::Format_ARGB32);
  image.fill(colour);
  ASSERT_TRUE(image.save(path, "PNG")) << path.toStdString();
}

// The file's bytes; none when it cannot be read.
inline QByteArray FileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace kestrine::testing
