/*
 * Scans the key list from the top, remembering the latest match, and stops at occurrence n.
 */
#include "designer/editing/row_of_occurrence.h"

#include "designer/model/key_text.h"
#include "designer/model/theme_variables.h"

namespace kestrine::canvas {

int RowOfOccurrence(const document::ThemeVariables& variables, const QString& key, int n) {
  const auto& rows = variables.List();
  int found = 0;
  int match = 0;
  for (std::size_t row = 0; row < rows.size(); ++row) {
    if (!document::SameKey(rows[row].key, key)) continue;
    found = static_cast<int>(row);
    // With matches at rows 3 and 8, n = 1 stops at 8, while n = 5 runs out of rows and still
    // returns 8.
    if (match++ == n) break;
  }
  return found;
}

}  // namespace kestrine::canvas
