#pragma once
// What the object menu does to the theme: the item operations as functions over the document.
//
// Every function works on one canvas object (its kind, its index and the mode shown) and does
// nothing for a kind it does not serve. Keys are written as the key list shows them: the value
// goes into the document and its key-list row at once, at occurrence i for additional items and
// occurrence 0 for the single mailbox-row keys, and only where the key exists unless a rule says
// the key is created. The menu (object_menu.h) wraps each call in one undo step and redraws.
//
// Anchoring and replication exclude each other: anchoring a replicated item first turns its
// replication off, and replicating an anchored item first removes its anchors, moving the item
// back to plain coordinates each time so that it stays where it is drawn.
#include <QString>

#include <functional>
#include <random>
#include <vector>

#include "designer/editing/caption_edit.h"
#include "designer/editing/font_choice.h"
#include "designer/render/preview_layout.h"
#include "designer/render/sample_text.h"
#include "designer/render/selectable_object.h"

namespace kestrine::document {
class ThemeVariables;
}

namespace kestrine::canvas {

// The object a command works on.
struct MenuTarget {
  ObjectKind kind = okText;
  int index = 0;  // item index, or mailbox index for mailbox rows
  GadgetMode mode = GadgetMode::Docked;
};

// The drawn gadget size, the reference of anchored coordinates.
struct GadgetFrame {
  int width = 0;
  int height = 0;
};

bool IsItem(ObjectKind kind);         // okText, okPicture
bool IsMailboxRow(ObjectKind kind);   // the six mailbox row kinds
bool IsCaptionRow(ObjectKind kind);   // okCaption, okOtherCaption

// The check marks the menu shows, read from the keys.
bool IsAnimated(const document::ThemeVariables& document, const MenuTarget& target);
bool IsFloating(const document::ThemeVariables& document, const MenuTarget& target);
bool IsReplicated(const document::ThemeVariables& document, const MenuTarget& target);
bool IsAnchoredBottom(const document::ThemeVariables& document, const MenuTarget& target);
bool IsAnchoredRight(const document::ThemeVariables& document, const MenuTarget& target);
// The item's mailbox link; -1 for none (an empty link included).
int MailboxLink(const document::ThemeVariables& document, const MenuTarget& target);

// "Edit Text...": the pattern and limit the caption editor starts with, and storing its result.
// The key a text's or mailbox row's pattern is stored under (an extra text at its index).
QString CaptionPatternKey(const MenuTarget& target);
texts::CaptionEdit ReadCaption(const document::ThemeVariables& document, const MenuTarget& target);
void WriteCaption(document::ThemeVariables& document, const MenuTarget& target, const texts::CaptionEdit& edit);

// "Select Picture...": stores a picture path relative to the theme folder. A GIF may animate:
// askAnimation is asked whether to switch animation on (unless it already is); any other file
// switches animation off.
void SetPicture(document::ThemeVariables& document, const MenuTarget& target, const QString& relativePath,
                const std::function<bool()>& askAnimation);

// "Format...": what the font picker shows and which of its boxes are in use, and storing its
// result. A cancelled choice (empty font name) changes nothing; false then.
flyout::TFontChoice ReadFormat(const document::ThemeVariables& document, const MenuTarget& target);
flyout::FontPickerUse FormatUse(ObjectKind kind);
bool WriteFormat(document::ThemeVariables& document, const MenuTarget& target, const flyout::TFontChoice& choice);

// "Animate Object" (pictures) and "Floating text" (texts): flips the flag, creating its key.
void ToggleAnimate(document::ThemeVariables& document, const MenuTarget& target);
void ToggleFloating(document::ThemeVariables& document, const MenuTarget& target);

// The key-list rows of the item's keys in its mode, in list order: occurrence i of each distinct
// key of its family; none for a kind that is no item.
std::vector<int> ItemRows(const document::ThemeVariables& document, const MenuTarget& target);

// "Delete": removes the item from the mode shown (the other mode's items stay) and renumbers
// the item ids.
void DeleteItem(document::ThemeVariables& document, const MenuTarget& target);
// The same for several items at once (texts and pictures of one mode, in any order).
void DeleteItems(document::ThemeVariables& document, std::vector<MenuTarget> targets);

// "Replicate Item", "Anchor Bottom", "Anchor Right" and a "Link to Mailbox" entry.
enum class AnchorEdge { Bottom, Right };
void ToggleReplicate(document::ThemeVariables& document, const MenuTarget& target, const GadgetFrame& gadget);
void ApplyAnchor(document::ThemeVariables& document, const MenuTarget& target, AnchorEdge edge,
                 const GadgetFrame& gadget);
// link -1 clears it.
void LinkToMailbox(document::ThemeVariables& document, const MenuTarget& target, int link, const GadgetFrame& gadget);

// The "Link to Mailbox" entries for a preview of mailboxCount mailboxes.
struct LinkChoice {
  QString text;
  int link;
};
std::vector<LinkChoice> LinkChoices(int mailboxCount);

// "Show Unread Count" / "Show Total Count": flips the row of the mailbox; when both would be
// hidden the other row comes back. Preview state only, not the theme.
void ToggleUnreadRow(MailboxRowsShown& rows, int mailbox);
void ToggleTotalRow(MailboxRowsShown& rows, int mailbox);

// "Set Amounts...": new random sample counts for the mailbox.
void SetAmounts(SampleCounts& counts, int mailbox, std::mt19937& random);

}  // namespace kestrine::canvas
