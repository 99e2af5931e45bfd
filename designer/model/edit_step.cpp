/*
 * Ties the document's begin and end calls to object lifetime, so that a step also closes on an
 * early return or an exception.
 */
#include "designer/model/edit_step.h"

namespace kestrine::document {

EditStep::EditStep(ThemeVariables& document, const QString& text) : m_document(document), m_before(document.List()) {
  m_document.BeginStep(text);
}

EditStep::~EditStep() { m_document.EndStep(); }

void EditStep::Discard() {
  // The step stays open after the old list is back; the destructor still ends it.
  ThemeVariables::Mutation mutation(m_document);
  m_document.ReplaceList(m_before);
}

UpkeepStep::UpkeepStep(ThemeVariables& document) : m_document(document) { m_document.BeginUpkeep(); }

UpkeepStep::~UpkeepStep() { m_document.EndUpkeep(); }

}  // namespace kestrine::document
