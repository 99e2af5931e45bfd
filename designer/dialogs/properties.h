#pragma once
// The Properties dialog: every key of one canvas object with its value, edited in place (F2 or a
// double click on a value). Each edit is written at once and the preview redrawn from memory, so
// the author sees it while the dialog is open.
#include <QDialog>

#include <functional>
#include <memory>

#include "designer/editing/item_operations.h"

namespace Ui {
class TProperties;
}

namespace kestrine::canvas {

class TProperties : public QDialog {
  Q_OBJECT

 public:
  // Redraws the preview; the argument says whether the background is reloaded.
  using Render = std::function<void(bool reloadBackground)>;

  explicit TProperties(QWidget* parent = nullptr);
  ~TProperties() override;

  // Lists the object's keys (rebuilt each time) and shows the dialog modally; "Ok" redraws with
  // the background reloaded.
  // True for Ok; the edits shown meanwhile are the caller's to keep or put back.
  bool ShowProperties(document::ThemeVariables& document, const MenuTarget& target, Render render);

  // Fills the list without showing the dialog.
  void load(document::ThemeVariables& document, const MenuTarget& target, Render render);

 private:
  void ListView1Edited(int row, int column);
  void Button1Click();

  std::unique_ptr<Ui::TProperties> m_ui;
  document::ThemeVariables* m_document = nullptr;
  MenuTarget m_target;
  Render m_render;
  bool m_filling = false;  // rows being filled are not written back
};

}  // namespace kestrine::canvas
