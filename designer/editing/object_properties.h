#pragma once
// The keys of one canvas object as the Properties dialog lists them, writing one back, and the
// object a key belongs to.
//
// An object's keys are those that begin with its stem ("caption_", "unread_", "total_",
// "additional_text", "additional_image") and name the mode shown ("small" or "large" anywhere in
// the key), each listed once in the order the key list first shows it. Items read and write
// their own occurrence; the single mailbox-row keys occurrence 0.
#include <QString>

#include <optional>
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

// The object whose keys hold the key-list row's key, by the same rule read backwards: a text
// or picture of the key's mode at the key's occurrence, or the first mailbox's caption, unread or
// total row; none for a key of no object (the thumbnail, a background) or a row out of range.
std::optional<MenuTarget> ObjectOfRow(const document::ThemeVariables& document, int row);

// Occurrence n of key as stored, letter case kept (what the key list shows); empty when missing.
QString StoredValue(const document::ThemeVariables& document, const QString& key, int n);

}  // namespace kestrine::canvas
