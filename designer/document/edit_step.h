#pragma once
// One user action as one undo step.
//
//   EditStep step(document, QStringLiteral("Replicate item"));
//
// Every change made to the document while the step lives becomes ONE undo command, pushed when
// the step ends; nothing is pushed when nothing changed. Steps nest: only the outermost pushes.
// Discard() puts back what was changed inside this step and pushes nothing from it (a cancelled
// dialog).
#include <QString>

#include <vector>

#include "designer/document/theme_variables.h"

namespace kestrine::document {

class EditStep {
 public:
  EditStep(ThemeVariables& document, const QString& text);
  ~EditStep();
  EditStep(const EditStep&) = delete;
  EditStep& operator=(const EditStep&) = delete;

  void Discard();
  ThemeVariables& Document() { return m_document; }

 private:
  ThemeVariables& m_document;
  std::vector<TThemeVariable> m_before;
};

}  // namespace kestrine::document
