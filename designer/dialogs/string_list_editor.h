#pragma once
// The status text editor: the gadget's words for states, flags, priorities and errors, by
// category, one grid per category of which one is shown.
#include <QDialog>

#include <vector>

#include "designer/dialogs/storable_fields.h"
#include "designer/model/status_texts.h"

class QComboBox;
class QTableWidget;

namespace kestrine::texts {

class TStringListEditor : public QDialog {
  Q_OBJECT

 public:
  TStringListEditor(QWidget* parent, document::ThemeVariables& document);

  // Empties the grids and fills them from the document; the chosen category's grid is shown.
  void load();
  // One list per category, in the order of kStatusTextCategories.
  std::vector<QStringList> values() const;
  // load, then shown modally; Ok writes the texts as one undo step.
  void EditStatusTexts();
  // Ok refuses a text a theme file cannot carry, checked through reader.
  void SetStorableReader(document::ThemeReader reader) { m_storable.SetReader(std::move(reader)); }

 private:
  void ShowCategory(int index);
  void Button1Click();  // "Ok"
  void Button2Click();  // "Clear"

  document::ThemeVariables& m_document;
  QComboBox* m_categoryCombo;
  std::vector<QTableWidget*> m_lists;  // GeneralList, WarningList, ErrorList
  document::StorableFields m_storable{this};
};

}  // namespace kestrine::texts
