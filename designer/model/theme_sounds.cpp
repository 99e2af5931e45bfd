/*
 * Moves the sound variables to and from a list whose entries are matched to kThemeSounds by
 * position alone.
 */
#include "designer/model/theme_sounds.h"

#include "designer/model/edit_step.h"
#include "designer/model/stored_variable.h"

namespace kestrine::document {

QStringList ReadThemeSounds(const ThemeVariables& document) {
  QStringList files;
  for (const ThemeSound& sound : kThemeSounds) files << document.GetVariable(QString::fromLatin1(sound.key));
  return files;
}

void WriteThemeSounds(ThemeVariables& document, const QStringList& files) {
  EditStep step(document, QObject::tr("Sounds"));
  // value(i) gives an empty text past the end, so a short list stores empty for the rest.
  for (int i = 0; i < kThemeSoundCount; ++i)
    StoreVariable(document, QString::fromLatin1(kThemeSounds[i].key), files.value(i));
}

}  // namespace kestrine::document
