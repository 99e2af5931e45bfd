#pragma once
// The keys of one canvas object as the Properties dialog lists them, and writing one back.
//
// An object's keys are those that begin with its stem ("caption_", "unread_", "total_",
// "additional_text", "additional_image") and name the mode shown ("small" or "large" anywhere in
// the key), each listed once in the order the key list first shows it. Items read and write
// their own occurrence; the single mailbox-row keys occurrence 0.
#include <QString>

#include <vector>

#include "designer/editing/item_operations.h"

namespace kestrine::canvas {

struct PropertyRow {
  QString key;    // as the key list spells it
  QString value;  // as stored, letter case kept
};

std::vector<PropertyRow> ObjectProperties(const document::ThemeVariables& document, const MenuTarget& target);

// Stores an edited value at the object's occurrence; a key the object lacks is not created.
void WriteProperty(document::ThemeVariables& document, const MenuTarget& target, const QString& key,
                   const QString& value);

// Occurrence n of key as stored, letter case kept (what the key list shows); empty when missing.
QString StoredValue(const document::ThemeVariables& document, const QString& key, int n);

}  // namespace kestrine::canvas
