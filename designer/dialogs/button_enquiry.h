#pragma once
// "ButtonEnquiry": asks for a button's caption, or with "..." for a picture of the theme folder.
#include <QDialog>

#include <functional>

class QLineEdit;

namespace kestrine::flyout {

class TButtonEnquiry : public QDialog {
  Q_OBJECT

 public:
  explicit TButtonEnquiry(QWidget* parent = nullptr);

  // "..." asks this for a PNG of the theme folder: a relative name, or empty when refused or
  // cancelled (the source tells the author why).
  void SetPictureSource(std::function<QString()> pickPicture) { m_pickPicture = std::move(pickPicture); }
  void load(const QString& caption);
  QString values() const;
  // Shows the dialog modally with caption and returns the box's text when it closes.
  QString AskButtonCaption(const QString& caption);

 private:
  void Button2Click();

  QLineEdit* m_caption;  // Edit1
  std::function<QString()> m_pickPicture;
};

}  // namespace kestrine::flyout
