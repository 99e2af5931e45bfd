#pragma once
// Which object-menu entries an object is offered. Entries not offered are hidden, so the menu of
// a mailbox row holds only what makes sense for a row.
#include "designer/render/selectable_object.h"

namespace kestrine::canvas {

enum class MenuEntry {
  EditText,       // "Edit Text..."
  SelectPicture,  // "Select Picture..."
  Animate,        // "Animate Object"
  Floating,       // "Floating text"
  Format,         // "Format..."
  Delete,         // "Delete"
  Replicate,      // "Replicate Item"
  AnchorBottom,   // "Anchor Bottom"
  AnchorRight,    // "Anchor Right"
  Show,           // "Show" with its count rows and "Set Amounts..."
  Properties,     // "Properties..."
  Conditions,     // "Conditions and Events..."
  Link,           // "Link to Mailbox"
};

// A replicated item is drawn for every mailbox, so it cannot be linked to one.
bool IsOffered(MenuEntry entry, ObjectKind kind, bool replicated);

}  // namespace kestrine::canvas
