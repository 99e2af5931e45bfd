/*
 * Converts between a flat list of picture rows and the repeated theme variables that hold them.
 * Reading and writing build their keys with the same helper and visit the docked mode before the
 * undocked one, so a written list reads back grouped in that order. Writing deletes the old
 * occurrences first and then adds the new ones, all inside one EditStep.
 */
#include "designer/model/background_pictures.h"

#include "designer/model/edit_step.h"

namespace kestrine::document {

namespace {

// Key("url", true) gives background_url_small.
QString Key(const char* what, bool docked) {
  return QStringLiteral("background_") + QLatin1String(what) + (docked ? QStringLiteral("_small") : QStringLiteral("_large"));
}

}  // namespace

std::vector<BackgroundPicture> ReadBackgroundPictures(const ThemeVariables& document) {
  std::vector<BackgroundPicture> rows;
  for (bool docked : {true, false}) {
    // The url occurrences alone decide how many pictures there are; a width or height beyond that
    // count is not read.
    const int count = document.CountVariable(Key("url", docked));
    for (int i = 0; i < count; ++i)
      rows.push_back({document.GetVariable(Key("url", docked), i), document.GetVariable(Key("width", docked), i),
                      document.GetVariable(Key("height", docked), i), docked});
  }
  return rows;
}

void WriteBackgroundPictures(ThemeVariables& document, const std::vector<BackgroundPicture>& rows) {
  EditStep step(document, QObject::tr("Background pictures"));
  for (bool docked : {true, false})
    for (const char* what : {"url", "width", "height"}) document.DeleteVariable(Key(what, docked), -1);
  for (bool docked : {true, false})
    for (const BackgroundPicture& row : rows) {
      if (row.docked != docked) continue;
      document.AddVariable(Key("url", docked), row.url, true);
      document.AddVariable(Key("width", docked), row.width, true);
      document.AddVariable(Key("height", docked), row.height, true);
    }
}

}  // namespace kestrine::document
