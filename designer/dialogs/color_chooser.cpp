/*
 * Lets the author give a background as a colour or a picture name, with an optional border width.
 * Edit1 and the three colour bars show the same colour and update each other; m_showingBars and
 * the use of textEdited keep that from going round in circles. The free functions judge and
 * convert the text. values builds the result from the boxes, and ChooseColor loads them, runs the
 * dialog and hands the result back.
 */
#include "designer/dialogs/color_chooser.h"
#include "designer/dialogs/dialog_buttons.h"

#include <QPalette>

#include "designer/dialogs/ui_color_chooser.h"

#include "designer/model/color_text.h"
#include "designer/model/hex_color.h"

namespace kestrine::flyout {
namespace {

using document::ColorToHex;
using document::IsHexColor;

// Red, green and blue take two digits each; a longer colour would lose digits when stored.
constexpr qsizetype kColorDigits = 6;

// The pictures a table or background can be tiled with.
constexpr const char* kPictureSuffixes[] = {".png", ".gif", ".jpg", ".jpeg", ".bmp"};

// Looks at the name only and ignores case, so "Tile.PNG" matches; the file itself is not opened.
bool HasPictureSuffix(const QString& name) {
  for (const char* suffix : kPictureSuffixes)
    if (name.endsWith(QLatin1String(suffix), Qt::CaseInsensitive)) return true;
  return false;
}

// Picture names are relative to the theme folder and may name subfolders, never a way out of it.
bool StaysInsideThemeFolder(const QString& name) {
  // Backslashes and colons are refused up front, since splitting at "/" would not reveal a Windows
  // path or drive. Only a whole part equal to ".." is refused: "tiles/../x.png" fails, "a..b.png"
  // passes.
  if (name.startsWith(u'/') || name.contains(u'\\') || name.contains(u':')) return false;
  for (const QString& part : name.split(u'/'))
    if (part == QLatin1String("..")) return false;
  return true;
}

bool HasControlCharacter(const QString& text) {
  for (QChar c : text)
    if (c.category() == QChar::Other_Control) return true;
  return false;
}

QString BorderReadout(int width) { return QString::number(width) + QStringLiteral("px"); }

}  // namespace

std::optional<QColor> ColorOfText(const QString& text) {
  if (!IsHexColor(text)) return std::nullopt;
  // Read as the preview reads a colour, once it is the six digits it stands for: a short one is
  // the number it spells ("FFF" is 000FFF), a long one keeps its last six (the bits above red go).
  return canvas::HexToColor(text.right(kColorDigits).rightJustified(kColorDigits, u'0'));
}

// The colour test comes first, so a hexadecimal text of more than six digits gets the message
// about digits instead of the one about file names. "../a.png" has a picture suffix and therefore
// gets as far as the folder message. Empty text is accepted and means no background.
QString ColorTextProblem(const QString& text) {
  if (text.isEmpty()) return {};
  if (IsHexColor(text))
    return text.size() > kColorDigits ? TColorChooser::tr("A colour has at most six hexadecimal digits.") : QString();
  if (HasControlCharacter(text) || !HasPictureSuffix(text))
    return TColorChooser::tr("Not a colour (hexadecimal RRGGBB) nor a picture file name (.png).");
  if (!StaysInsideThemeFolder(text)) return TColorChooser::tr("The picture must lie inside the theme folder.");
  return {};
}

TColorChooser::TColorChooser(QWidget* parent) : QDialog(parent), m_ui(std::make_unique<Ui::TColorChooser>()) {
  m_ui->setupUi(this);
  setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  // textEdited, not textChanged: the bars write Edit1 too, and the two must not feed each other.
  connect(m_ui->Edit1, &QLineEdit::textEdited, this, &TColorChooser::Edit1Change);
  for (QScrollBar* bar : {m_ui->ScrollBar1, m_ui->ScrollBar2, m_ui->ScrollBar3})
    connect(bar, &QScrollBar::valueChanged, this, &TColorChooser::ScrollBarChange);
  connect(m_ui->ScrollBar4, &QScrollBar::valueChanged, this, &TColorChooser::ScrollBar4Change);
  connect(m_ui->Button1, &QPushButton::clicked, this, &TColorChooser::Button1Click);
  connect(m_ui->Button3, &QPushButton::clicked, this, &TColorChooser::Button3Click);
  connect(m_ui->Button4, &QPushButton::clicked, this, &TColorChooser::Button4Click);
  connect(m_ui->Button2, &QPushButton::clicked, this, &QDialog::reject);
  GiveToolTips(this, {{"Edit1", "The background: a colour RRGGBB, or a picture inside the theme folder"},
                      {"Button1", "Choose a picture for the background"},
                      {"ScrollBar1", "Red"}, {"ScrollBar2", "Green"}, {"ScrollBar3", "Blue"},
                      {"ScrollBar4", "The border's width in pixels"},
                      {"Button4", "Close with the colour emptied"},
                      {"Button3", "Keep the colour and close"},
                      {"Button2", "Close without changing anything (Esc)"}});
}

void TColorChooser::SetPictureSource(std::function<QString()> pickPicture) { m_pickPicture = std::move(pickPicture); }

// The bars start at black, which is what stays for an empty text or a picture name. A colour is
// shown in upper case, and m_loadedColor takes over that form: "ff8000" becomes "FF8000" in both,
// so Problem still sees it as untouched. setText does not emit textEdited, hence the explicit bar
// and problem updates.
void TColorChooser::load(const ColorChoice& choice) {
  m_cleared = false;
  m_loadedColor = choice.color;
  ShowBars(QColor(0, 0, 0));
  if (const std::optional<QColor> color = ColorOfText(choice.color)) {
    ShowBars(*color);
    m_ui->Edit1->setText(choice.color.toUpper());
    m_loadedColor = m_ui->Edit1->text();
  } else {
    m_ui->Edit1->setText(choice.color);
  }
  SetBarsEnabled(choice.color.isEmpty() || IsHexColor(choice.color));

  // A negative width means none was asked for; the disabled bar later tells values to leave the
  // width out.
  const bool widthAsked = choice.borderWidth >= 0;
  m_ui->ScrollBar4->setEnabled(widthAsked);
  m_ui->Label2->setEnabled(widthAsked);
  m_ui->ScrollBar4->setValue(widthAsked ? choice.borderWidth : 0);
  // Set directly, because the bar emits no valueChanged when it already stood at this width.
  m_ui->Label2->setText(BorderReadout(m_ui->ScrollBar4->value()));
  ShowProblem();
}

// After Clear the colour stays empty whatever Edit1 holds. A colour text is written anew from the
// bars, so it comes back in ColorToHex's form, while other text is returned as it stands.
ColorChoice TColorChooser::values() const {
  ColorChoice choice;
  if (!m_cleared) {
    const QString text = m_ui->Edit1->text();
    choice.color = IsHexColor(text) ? ColorToHex(BarColor()) : text;
  }
  // isEnabledTo asks about the bar relative to the dialog, so the width is still returned if the
  // dialog as a whole happens to be disabled.
  if (m_ui->ScrollBar4->isEnabledTo(this)) choice.borderWidth = m_ui->ScrollBar4->value();
  return choice;
}

QString TColorChooser::Problem() const {
  const QString text = m_ui->Edit1->text();
  return text == m_loadedColor ? QString() : ColorTextProblem(text);
}

// Both references are written only after acceptance, and a negative borderWidth stays as it was
// passed.
bool TColorChooser::ChooseColor(QString& color, int& borderWidth) {
  load({color, borderWidth});
  if (exec() != QDialog::Accepted) return false;
  const ColorChoice choice = values();
  color = choice.color;
  if (borderWidth >= 0) borderWidth = choice.borderWidth;
  return true;
}

bool TColorChooser::ChooseColor(QString& color) {
  int noWidth = kNoBorderWidth;
  return ChooseColor(color, noWidth);
}

// Text that is no colour turns the bars black and disables them. Empty text keeps them enabled, so
// a colour can be started by moving a bar.
void TColorChooser::Edit1Change(const QString& text) {
  ShowBars(ColorOfText(text).value_or(QColor(0, 0, 0)));
  SetBarsEnabled(text.isEmpty() || IsHexColor(text));
  ShowProblem();
}

// The swatch follows every change, but Edit1 is written only when the author moves a bar. Without
// the guard, going from 000000 to 102030 would put the half-set 100000 into Edit1 after the first
// bar.
void TColorChooser::ScrollBarChange() {
  PaintSwatch();
  if (m_showingBars) return;
  m_ui->Edit1->setText(ColorToHex(BarColor()));
  ShowProblem();
}

void TColorChooser::PaintSwatch() {
  QPalette palette = m_ui->Panel1->palette();
  palette.setColor(QPalette::Window, BarColor());
  m_ui->Panel1->setPalette(palette);
}

void TColorChooser::ScrollBar4Change(int width) { m_ui->Label2->setText(BorderReadout(width)); }

// setText does not emit textEdited, so Edit1Change is called by hand to bring the bars and the
// problem text in line with the picture name.
void TColorChooser::Button1Click() {
  if (!m_pickPicture) return;
  const QString picked = m_pickPicture();
  if (picked.isEmpty()) return;
  m_ui->Edit1->setText(picked);
  Edit1Change(picked);
}

// A refused text keeps the dialog open with the focus on the field to correct.
void TColorChooser::Button3Click() {
  ShowProblem();
  if (!Problem().isEmpty()) {
    m_ui->Edit1->setFocus();
    return;
  }
  accept();
}

// Accepts without asking Problem, since the text in Edit1 is no longer used. The flag lasts until
// the next load.
void TColorChooser::Button4Click() {
  m_cleared = true;
  accept();
}

// The flag must cover all three setValue calls. The swatch is painted once more at the end because
// bars already at their value emit no signal.
void TColorChooser::ShowBars(const QColor& color) {
  m_showingBars = true;
  m_ui->ScrollBar1->setValue(color.red());
  m_ui->ScrollBar2->setValue(color.green());
  m_ui->ScrollBar3->setValue(color.blue());
  m_showingBars = false;
  PaintSwatch();
}

void TColorChooser::SetBarsEnabled(bool enabled) {
  for (QScrollBar* bar : {m_ui->ScrollBar1, m_ui->ScrollBar2, m_ui->ScrollBar3}) bar->setEnabled(enabled);
}

QColor TColorChooser::BarColor() const {
  return QColor(m_ui->ScrollBar1->value(), m_ui->ScrollBar2->value(), m_ui->ScrollBar3->value());
}

void TColorChooser::ShowProblem() { m_ui->ColorProblem->setText(Problem()); }

// Placed where the Ui type is complete, which deleting m_ui requires.
TColorChooser::~TColorChooser() = default;

}  // namespace kestrine::flyout
