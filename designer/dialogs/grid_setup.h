#pragma once
// The grid settings window: shown beside the main window without blocking it; "Apply", "Ok"
// and a "+" and "-" beside each field change the grid the preview draws and the mouse snaps to.
#include <QDialog>

#include <functional>
#include <memory>

#include "designer/editing/grid_settings.h"

class QLineEdit;

namespace Ui {
class TGridSetup;
}

namespace kestrine::canvas {

class TGridSetup : public QDialog {
  Q_OBJECT

 public:
  using ReadGrid = std::function<GridSettings()>;
  using ApplyGrid = std::function<void(const GridSettings&)>;

  TGridSetup(ReadGrid read, ApplyGrid apply, QWidget* parent = nullptr);
  ~TGridSetup() override;

  // Shows the present grid in the four fields and the window without blocking.
  void ShowGridSetup();

 private:
  void Apply();
  void Step(GridField field, int step);
  QLineEdit* Field(GridField field) const;

  std::unique_ptr<Ui::TGridSetup> m_ui;
  ReadGrid m_read;
  ApplyGrid m_apply;
  GridSettings m_shown;  // the grid when the dialog opened, for Cancel
};

}  // namespace kestrine::canvas
