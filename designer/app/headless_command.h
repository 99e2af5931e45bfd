#pragma once
// What the designer's picture commands share:
//
//   kestrine --WORD THEME_XML OUT_PNG [options]
//
// the command line (the command word, two places and a table of options), the platform that
// draws without a display, and the picture written whole or not at all.
#include <QImage>
#include <QString>

#include <span>

namespace kestrine::document {

// One option of a picture command: a flag ("--undocked") or a number that follows the option's
// name ("--mails 3") and must lie within [minimum, maximum].
struct HeadlessOption {
  const char* name;
  bool* flag = nullptr;
  int* number = nullptr;
  int minimum = 0;
  int maximum = 0;
};

struct HeadlessPlaces {
  QString themePath;
  QString outputPath;
};

// Parses argv[1..]: the command word first (skipped), then the two places and the options in
// any order. False with error set (usage for a wrong number of places) for a malformed line;
// the options it names are then left partly set.
bool ParseHeadlessCommand(int argc, char** argv, const char* word, std::span<const HeadlessOption> options,
                          const char* usage, HeadlessPlaces* places, QString* error);

// Chooses the offscreen platform unless the caller chose one, and a private runtime folder when
// the session has none. Call before the application object is made.
void PrepareOffscreenPlatform();

// Writes image as a PNG beside path and renames it over path. False with error set ("path:
// reason") when the picture could not be written.
bool WritePictureWhole(const QImage& image, const QString& path, QString* error);

}  // namespace kestrine::document
