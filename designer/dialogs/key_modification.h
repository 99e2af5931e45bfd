#pragma once
// The key/value editor's dialog: a key and a value, confirmed with Ok.
#include <QDialog>

#include "designer/dialogs/ui_key_modification.h"
#include "designer/model/theme_variables.h"

namespace kestrine::document {

class TKeyModification : public QDialog {
  Q_OBJECT

 public:
  explicit TKeyModification(QWidget* parent = nullptr);

  void load(const TThemeVariable& pair);
  TThemeVariable values() const;
  // Shown modally with the focus in the key field; true only when closed with Ok.
  bool EditKey(TThemeVariable& pair);

 private:
  Ui::TKeyModification m_ui;
};

}  // namespace kestrine::document
