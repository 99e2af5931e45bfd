#pragma once
// Which key-list row holds an object's key: the row that mouse selection highlights.
#include <QString>

namespace kestrine::document {
class ThemeVariables;
}

namespace kestrine::canvas {

// The row of occurrence n (from 0) of key among the key list's rows; the last occurrence's row
// when there are fewer; 0 when the key is absent. A render answers the same from its snapshot.
int RowOfOccurrence(const document::ThemeVariables& variables, const QString& key, int n);

}  // namespace kestrine::canvas
