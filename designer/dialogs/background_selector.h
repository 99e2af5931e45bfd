#pragma once
// The background selector of the manual style: the list of background pictures with their
// sizes and modes, written back to the theme on Ok.
#include <QDialog>

#include <functional>
#include <vector>

#include "designer/model/background_pictures.h"

class QMenu;
class QTreeWidget;

namespace kestrine::document {

inline constexpr char kDockedMode[] = "docked";
inline constexpr char kUndockedMode[] = "undocked";

struct BackgroundSelectorHost {
  ThemeVariables* document = nullptr;
  std::function<QString(const QString& filter, const QString& title)> pickThemeFile;
  std::function<QString()> themeFolder;  // with a trailing "/"
};

// The size a picture of the theme folder is drawn at, measured as the preview measures it: a
// missing or unreadable picture counts as its 16 x 16 icon.
QSize MeasureThemePicture(const QString& themeFolder, const QString& fileName);

class TBackgroundSelector : public QDialog {
  Q_OBJECT

 public:
  TBackgroundSelector(QWidget* parent, BackgroundSelectorHost host);

  void load(const std::vector<BackgroundPicture>& rows);
  std::vector<BackgroundPicture> values() const;
  QMenu* PopupMenu1() const { return m_pictureMenu; }

  // The theme's pictures, shown modally; Ok writes the list back as one undo step.
  void ShowSelector();

 private:
  void AddPicture(bool docked);
  void ModifyClick();
  void DeleteClick();
  void SwitchClick();
  void ForceSize(int column, const QString& title, const QString& label);
  void OkClick();
  void PopupMenu1Popup(const QPoint& position);
  // The chosen picture and its measured size, or false when nothing usable was chosen.
  bool ChoosePicture(BackgroundPicture& picture);

  BackgroundSelectorHost m_host;
  QTreeWidget* m_pictureList;
  QMenu* m_pictureMenu;
};

}  // namespace kestrine::document
