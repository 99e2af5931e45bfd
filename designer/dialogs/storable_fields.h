#pragma once
// The fields of a dialog whose text goes into theme keys. On Ok the dialog asks AllStorable():
// a text a theme file cannot carry as typed (the writer writes it, the engine reads it back
// changed, or not at all) keeps the dialog open, with the reason in a note just under the field
// and the focus in it. The note goes as soon as the field is edited again.
#include <QString>

#include <functional>
#include <vector>

#include "designer/model/theme_file_reader.h"

class QDialog;
class QLabel;
class QWidget;

namespace kestrine::document {

class StorableFields {
 public:
  explicit StorableFields(QDialog* dialog);

  // The engine's reader the checks go through; unset, every text passes.
  void SetReader(ThemeReader reader) { m_reader = std::move(reader); }
  // A field (a line edit, an editable combo box or a plain text edit) and the key its text goes
  // to, asked at Ok (a key may depend on the mode). With text, that is what is checked under the
  // key instead of the field's text (a field that holds the key itself checks an empty value).
  void Add(QWidget* field, std::function<QString()> key, std::function<QString()> text = {});
  // True when every field's text reads back unchanged; otherwise the first refusal is shown.
  // A reader that cannot be asked (the engine missing) refuses nothing.
  bool AllStorable();
  // One text under key, its refusal shown under near (a table whose cells hold texts); true
  // when it reads back unchanged (or nothing can be asked).
  bool Storable(QWidget* near, const QString& key, const QString& text);

 private:
  struct Field {
    QWidget* widget;
    std::function<QString()> key;
    std::function<QString()> text;
  };
  void ShowReason(QWidget* field, const QString& reason);

  QDialog* m_dialog;
  QLabel* m_note;
  ThemeReader m_reader;
  std::vector<Field> m_fields;
};

}  // namespace kestrine::document
