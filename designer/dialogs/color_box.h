#pragma once
// A drop-down of colours: the sixteen standard colours by name, and a custom colour chosen in the
// system's colour dialog. It may also show no colour at all, which is what a caller gets back.
#include <QColor>
#include <QComboBox>

#include <functional>
#include <optional>

namespace kestrine::flyout {

class TColorBox : public QComboBox {
  Q_OBJECT

 public:
  explicit TColorBox(QWidget* parent = nullptr);

  // Selects the standard entry of that colour, or puts it into the custom entry; none clears
  // the selection.
  void SetSelected(std::optional<QColor> color);
  std::optional<QColor> Selected() const;

  // Asks the author for a custom colour, starting from the given one; none when cancelled.
  // The system's colour dialog unless replaced.
  void SetCustomColorAsker(std::function<std::optional<QColor>(const QColor& start)> ask);

 private:
  void EntryActivated(int index);
  void ShowCustom(const QColor& color);

  std::function<std::optional<QColor>(const QColor&)> m_askCustom;
  std::optional<QColor> m_selected;
};

}  // namespace kestrine::flyout
