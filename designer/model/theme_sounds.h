#pragma once
// The ten event sounds of a theme: a WAV file of the theme folder each, or empty.
#include <QString>
#include <QStringList>

#include <iterator>

#include "designer/model/theme_variables.h"

namespace kestrine::document {

struct ThemeSound {
  const char* label;
  const char* key;
};

inline constexpr ThemeSound kThemeSounds[] = {
    {"New Mail", "sound_newmail"},
    {"Flyout Opened", "sound_flyout_open"},
    {"Flyout Closed", "sound_flyout_close"},
    {"Mail Opened", "sound_read_mail"},
    {"Mark As Read", "sound_set_as_read"},
    {"Mark as Unread", "sound_set_as_unread"},
    {"Delete Mail", "sound_deletemail"},
    {"Launch Mail Client", "sound_launchclient"},
    {"Expung Mailbox", "sound_expunge"},
    {"Retrieve Error", "sound_error"},
};
inline constexpr int kThemeSoundCount = static_cast<int>(std::size(kThemeSounds));

// One text per sound, in table order (lower case: sound variables do not keep their case).
QStringList ReadThemeSounds(const ThemeVariables& document);
// Writes all ten as one undo step; missing variables are not created.
void WriteThemeSounds(ThemeVariables& document, const QStringList& files);

}  // namespace kestrine::document
