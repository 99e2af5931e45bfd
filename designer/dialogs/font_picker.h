#pragma once
// The font picker: a font name, a size in pixels, up to three colours and the alignments.
//
// The name list holds the fonts installed on this system. A theme made elsewhere may name a font
// that is not installed here: the name is kept as typed and marked as such, never swapped for a
// similar one. A size that is not a whole number is refused beside its field.
#include <QDialog>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

#include "designer/editing/font_choice.h"


namespace Ui {
class TFontPicker;
}

class QLabel;

namespace kestrine::flyout {

// Why a typed font size cannot be taken; empty when it can (an empty size reads 0).
QString FontSizeProblem(const QString& text);

class TFontPicker : public QDialog {
  Q_OBJECT

 public:
  explicit TFontPicker(QWidget* parent = nullptr);
  ~TFontPicker() override;

  // Enables the boxes of one use; "Set to header,unread and total" starts unchecked.
  void Prepare(const FontPickerUse& use);
  // Fills the boxes: the name selects the installed font of that name (letter case ignored) or
  // stays as given; the alignments select their entries (letter case ignored) or none.
  void load(const TFontChoice& choice);
  // What "Ok" returns with the boxes as they are.
  TFontChoice values() const;
  // Why "Ok" and "Clear" are refused now; empty when they are not.
  QString Problem() const;
  // True when the typed name is one of the installed fonts.
  bool IsInstalled(const QString& name) const;

  // Prepares, loads and shows the dialog modally (its top left corner at `at` when given), and
  // returns the result: "Ok" the boxes, "Clear" empty name, colours and alignments with the
  // size, "Cancel" a cancelled, empty choice.
  TFontChoice PickFont(const TFontChoice& shown, const FontPickerUse& use, std::optional<QPoint> at = std::nullopt);

 private:
  void FillFontList();
  void ComboBox1Change(const QString& name);
  void Edit1Change(const QString& text);
  // Sets a reason label's text and lets the dialog grow until the whole reason shows.
  void ShowReason(QLabel* label, const QString& text);
  void Button2Click();
  void ClearClick();
  bool Refuse();

  std::unique_ptr<Ui::TFontPicker> m_ui;  // the form from font_picker.ui
  bool m_cleared = false;
};

}  // namespace kestrine::flyout
