#pragma once
// The condition and event editor of one additional item: its visibility condition, hover cursor
// and click action, with a sentence saying what they mean. Nothing is written before "Ok".
#include <QDialog>

#include <functional>
#include <memory>

#include "designer/dialogs/storable_fields.h"
#include "designer/editing/condition_rules.h"

namespace Ui {
class TConditionEditor;
}

namespace kestrine::texts {

class TConditionEditor : public QDialog {
  Q_OBJECT

 public:
  // A Yes/No question and a message, shown over the dialog (tests answer them).
  using Ask = std::function<bool(QWidget* parent, const QString& question)>;
  using Tell = std::function<void(QWidget* parent, const QString& message)>;
  // The program "..." picks: a full path, empty when cancelled.
  using PickProgram = std::function<QString(QWidget* parent)>;

  explicit TConditionEditor(QWidget* parent = nullptr);
  ~TConditionEditor() override;

  void SetPrompts(Ask ask, Tell tell);
  void SetProgramPicker(PickProgram pick);
  // Ok refuses a typed value a theme file cannot carry, checked through reader.
  void SetStorableReader(document::ThemeReader reader) { m_storable.SetReader(std::move(reader)); }

  void load(const ConditionBoxes& boxes);
  ConditionBoxes values() const;

  // Loads the item's variables and shows the dialog modally; true when "Ok" stored them.
  bool EditConditions(document::ThemeVariables& document, const ConditionTarget& target);

 private:
  void BoxChange();
  void ValueChange();
  void ShowLayout();
  void RefillValueList();
  void Button1Click();
  void Button2Click();
  void Button3Click();
  void KeepTypedEntries();

  std::unique_ptr<Ui::TConditionEditor> m_ui;
  document::StorableFields m_storable{this};
  ConditionTarget m_target;
  Ask m_ask;
  Tell m_tell;
  PickProgram m_pickProgram;
  bool m_filling = false;  // boxes are being set from the item; changes are not handled yet
};

}  // namespace kestrine::texts
