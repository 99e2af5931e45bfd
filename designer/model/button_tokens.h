#pragma once
// The buttons of a "Buttons" cell. Its value is plain text and tokens: every text between two
// "%" characters is a token; "%txt:Caption%" is a text button, any other token a button showing
// the PNG file named from the token's fifth character on ("%img:ok.png%"). The cell's key holds
// one action token per button, in the same order.
#include <QString>

#include <vector>

namespace kestrine::flyout {

struct ButtonToken {
  bool isText = true;
  QString caption;  // the caption, or the image file name
};

struct ButtonSegment {
  QString textBefore;  // plain text between the previous token (or the start) and this one
  ButtonToken button;
};

struct ButtonValue {
  std::vector<ButtonSegment> buttons;
  QString textAfter;              // plain text after the last token
  bool startsWithText = false;    // plain text is shown only when the value begins with it
};

ButtonValue ParseButtonValue(const QString& value);

// The tokens a button cell's value gains for a new button: an image button when the caption
// names a file in the theme folder, otherwise a text button.
QString TextButtonToken(const QString& caption);
QString ImageButtonToken(const QString& fileName);

}  // namespace kestrine::flyout
