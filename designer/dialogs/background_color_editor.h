#pragma once
// The background colour editor of the automatic style: the frame's top and bottom colour, set
// with spin boxes or colour bars and shown on a template picture of both gadget frames.
#include <QColor>
#include <QDialog>

#include <array>

#include "designer/model/theme_variables.h"

class QLabel;
class QSpinBox;

namespace kestrine::document {

class TColorBar;

class TBackgroundColorEditor : public QDialog {
  Q_OBJECT

 public:
  TBackgroundColorEditor(QWidget* parent, ThemeVariables& document);

  void load(const QColor& top, const QColor& bottom);
  QColor TopColor() const { return m_top; }
  QColor BottomColor() const { return m_bottom; }
  // What Image1 shows.
  QImage Preview() const;

  // Reads topcolor and bottomcolor and shows the editor modally; Ok writes both as one step.
  void ShowEditor();

 private:
  // Tags 0-2: top red, green, blue; 3-5: bottom red, green, blue.
  void SetComponent(int tag, int value);
  void Refresh();
  void OkClick();

  ThemeVariables& m_document;
  QColor m_top, m_bottom;
  bool m_refreshing = false;
  QLabel* m_templatePicture;
  std::array<QSpinBox*, 6> m_spins{};
  std::array<TColorBar*, 6> m_bars{};
};

}  // namespace kestrine::document
