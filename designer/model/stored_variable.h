#pragma once
// The dialogs' way of writing a general variable: occurrence 0, into the document and what the
// key list shows, never creating a missing key.
#include "designer/model/theme_variables.h"

namespace kestrine::document {

inline void StoreVariable(ThemeVariables& document, const QString& key, const QString& value) {
  document.SetVariable(key, value);
  document.SetVariableRow(key, value);
}

}  // namespace kestrine::document
