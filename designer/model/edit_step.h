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

#include "designer/model/theme_variables.h"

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

// What the document does to itself rather than what the author did: the normalisation a save
// performs before writing (table keys rewritten, file names spelt as on disk, the sort into file
// order).
//
//   UpkeepStep upkeep(document);
//
// Nothing done while it lives is recorded. When it ends, whatever it changed becomes part of the
// last recorded step, so an undo right afterwards takes back the author's last edit (and comes back
// to the document as it was before that edit) and its redo returns here; with nothing to undo it
// becomes the start of the history. Steps that could be redone are dropped, as they lead on from
// the document before the upkeep. Inside an EditStep it is simply part of that step.
class UpkeepStep {
 public:
  explicit UpkeepStep(ThemeVariables& document);
  ~UpkeepStep();
  UpkeepStep(const UpkeepStep&) = delete;
  UpkeepStep& operator=(const UpkeepStep&) = delete;

 private:
  ThemeVariables& m_document;
};

}  // namespace kestrine::document
