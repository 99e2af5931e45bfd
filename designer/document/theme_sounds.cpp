/*
 * Reads and writes the theme's sound files as a list whose positions follow kThemeSounds, so both
 * directions depend on the order of that table.
 */
#include "designer/document/theme_sounds.h"

#include "designer/document/edit_step.h"
#include "designer/document/stored_variable.h"

namespace kestrine::document {

QStringList ReadThemeSounds(const ThemeVariables& document) {
  QStringList files;
  for (const ThemeSound& sound : kThemeSounds) files << document.GetVariable(QString::fromLatin1(sound.key));
  return files;
}

void WriteThemeSounds(ThemeVariables& document, const QStringList& files) {
  EditStep step(document, QObject::tr("Sounds"));
  // A list shorter than the table yields empty texts for the remaining sounds.
  for (int i = 0; i < kThemeSoundCount; ++i)
    StoreVariable(document, QString::fromLatin1(kThemeSounds[i].key), files.value(i));
}

}  // namespace kestrine::document
