#pragma once
// The background pictures of the manual style: per mode an ordered list of PNG files of the
// theme folder, each with the gadget size it fits. Occurrence i of the three keys of a mode
// (background_url_*, background_width_*, background_height_*) is picture i.
#include <QString>

#include <vector>

#include "designer/model/theme_variables.h"

namespace kestrine::document {

struct BackgroundPicture {
  QString url;     // relative to the theme folder
  QString width;   // as typed: forced sizes are not checked
  QString height;
  bool docked = true;
  friend bool operator==(const BackgroundPicture&, const BackgroundPicture&) = default;
};

// The docked pictures in occurrence order, then the undocked ones.
std::vector<BackgroundPicture> ReadBackgroundPictures(const ThemeVariables& document);

// Replaces every background picture of both modes by rows, grouped by mode in row order, as one
// undo step. Only the six background picture keys are touched: other keys that merely contain
// "background_" (a flyout cell's background offsets) keep every occurrence.
void WriteBackgroundPictures(ThemeVariables& document, const std::vector<BackgroundPicture>& rows);

}  // namespace kestrine::document
