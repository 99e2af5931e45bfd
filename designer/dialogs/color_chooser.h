#pragma once
// The colour chooser: a background given as a colour (three bars, red, green and blue) or as the
// name of a tiled picture in the theme folder, and optionally a border width.
//
// Edit1 holds the text the caller gets back; the bars follow it while it is a colour and Edit1
// follows the bars when they move. A text typed by hand that is neither a colour nor a picture
// name inside the theme folder is refused with its reason beside the field; a text the caller
// passed in is returned as it came even when it is odd, so opening and confirming the dialog
// never changes a theme on its own.
#include <QColor>
#include <QDialog>
#include <QString>

#include <functional>
#include <memory>
#include <optional>


namespace Ui {
class TColorChooser;
}

namespace kestrine::flyout {

// No border width asked for.
inline constexpr int kNoBorderWidth = -1;

// What goes in and out: a colour string (RRGGBB), a picture name relative to the theme folder,
// or empty; the border width in pixels, kNoBorderWidth when the caller asks for none.
struct ColorChoice {
  QString color;
  int borderWidth = kNoBorderWidth;
};

// The colour a colour text stands for: one hexadecimal number whose bits 16-23 are red, 8-15
// green and 0-7 blue ("FFF" is 000FFF). None for a text that is not a colour.
std::optional<QColor> ColorOfText(const QString& text);

// Why a typed text cannot be taken as a colour or a picture name; empty when it can.
QString ColorTextProblem(const QString& text);

class TColorChooser : public QDialog {
  Q_OBJECT

 public:
  explicit TColorChooser(QWidget* parent = nullptr);
  ~TColorChooser() override;

  // "..." asks this for a picture: a name relative to the theme folder, empty when the author
  // cancelled or the choice was refused (the source tells the author why). Without a source
  // "..." does nothing.
  void SetPictureSource(std::function<QString()> pickPicture);

  // Fills the boxes as showing the dialog does.
  void load(const ColorChoice& choice);
  // What "Ok" returns with the boxes as they are.
  ColorChoice values() const;
  // Why "Ok" is refused now; empty when it is not.
  QString Problem() const;

  // Shows the dialog modally. True on "Ok" or "Clear" ("Clear" empties the colour), false on
  // "Cancel", which leaves both values as they were.
  bool ChooseColor(QString& color, int& borderWidth);
  bool ChooseColor(QString& color);

 private:
  void Edit1Change(const QString& text);
  void ScrollBarChange();
  void ScrollBar4Change(int width);
  void Button1Click();
  void Button3Click();
  void Button4Click();
  void ShowBars(const QColor& color);
  void PaintSwatch();
  void SetBarsEnabled(bool enabled);
  QColor BarColor() const;
  void ShowProblem();

  std::unique_ptr<Ui::TColorChooser> m_ui;  // the form from color_chooser.ui
  std::function<QString()> m_pickPicture;
  QString m_loadedColor;  // returned untouched unless the author edits it
  bool m_cleared = false;
  bool m_showingBars = false;  // the bars are being set from Edit1, not moved by the author
};

}  // namespace kestrine::flyout
