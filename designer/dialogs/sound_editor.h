#pragma once
// The sound editor: the ten event sounds of the theme, each chosen from the theme folder and
// played on request. Shown without blocking the main window.
#include <QDialog>

#include <functional>
#include <vector>

#include "designer/dialogs/sound_player.h"
#include "designer/model/theme_sounds.h"

class QLineEdit;

namespace kestrine::document {

struct SoundEditorHost {
  ThemeVariables* document = nullptr;
  std::function<QString(const QString& filter, const QString& title)> pickThemeFile;
  std::function<QString()> themeFolder;  // with a trailing "/", empty before the first save
};

class TSoundEditor : public QDialog {
  Q_OBJECT

 public:
  TSoundEditor(QWidget* parent, SoundEditorHost host);

  void load(const QStringList& files);
  QStringList values() const;
  // Fills the fields from the document and shows the editor beside the main window.
  void ShowSounds();
  // While shown, the fields take the sounds of the document as it is now: another theme has
  // been opened, and Ok must not write the previous theme's sounds into it.
  void ReloadSounds();
  SoundPlayer& Player() { return m_player; }

 private:
  void ChooseSound(int index);  // a "..." button
  void PlaySound(int index);    // a "Play" button
  void OkClick();
  void Tell(const QString& message);

  SoundEditorHost m_host;
  std::vector<QLineEdit*> m_fields;
  SoundPlayer m_player;
};

}  // namespace kestrine::document
