#pragma once
// The key/value editor's dialog: a key and a value, confirmed with Ok.
#include <QDialog>

#include "designer/dialogs/storable_fields.h"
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
  // Ok refuses a key or value a theme file cannot carry, checked through reader.
  void SetStorableReader(ThemeReader reader) { m_storable.SetReader(std::move(reader)); }

 private:
  Ui::TKeyModification m_ui;
  StorableFields m_storable{this};
};

}  // namespace kestrine::document
