/*
 * Carries out the commands on picture and text items and on mailbox rows by rewriting theme
 * variables. A MenuTarget names the object: its kind picks the key family, its mode the key suffix
 * and its index the occurrence; mailbox row keys are used at occurrence 0. Nearly all writes go
 * through Write or WriteCreating, which keep the document and its key-list row in step. Anchoring,
 * replication and mailbox links depend on each other, so their commands meet in MirrorAnchor and
 * SetReplication, which convert the coordinates on each change. The last functions toggle the
 * preview's sample rows and counts and leave the theme alone.
 */
#include "designer/editing/item_operations.h"

#include <algorithm>
#include <tuple>

#include "designer/editing/object_properties.h"
#include "designer/model/lenient_number.h"
#include "designer/model/theme_variables.h"

namespace kestrine::canvas {
namespace {

using document::AsciiLower;
using document::ThemeVariables;
using flyout::FontPickerUse;
using flyout::TFontChoice;
using texts::CaptionEdit;
using texts::LimitKind;

QString Key(const MenuTarget& target, const char* name) { return QLatin1String(name) + ModeSuffix(target.mode); }

// The keys an item's placement commands touch, in the target's mode.
struct ItemKeys {
  QString anchor, replicate, link, x, y;
};

ItemKeys KeysOf(const MenuTarget& target) {
  const bool text = target.kind == okText;
  return {Key(target, text ? "additional_text_anchor" : "additional_image_anchor"),
          Key(target, text ? "additional_text_replicate" : "additional_image_replicate"),
          Key(target, text ? "additional_text_mailboxref" : "additional_image_mailboxref"),
          Key(target, text ? "additional_textx" : "additional_imagex"),
          Key(target, text ? "additional_texty" : "additional_imagey")};
}

// The single-key stem of a mailbox row kind.
const char* RowStem(ObjectKind kind) {
  switch (kind) {
    case okCaption:
    case okOtherCaption:
      return "caption_";
    case okUnread:
    case okOtherUnread:
      return "unread_";
    // Any kind that is not a caption or unread row lands here, items included, so the kind has to
    // be narrowed down before the stem is used.
    default:
      return "total_";
  }
}

QString RowKey(const MenuTarget& target, const char* stem, const char* name) {
  return QLatin1String(stem) + QLatin1String(name) + ModeSuffix(target.mode);
}

// Writes the document and its key-list row together; a missing key stays missing.
void Write(ThemeVariables& document, const QString& key, const QString& value, int n) {
  document.SetVariable(key, value, false, n);
  document.SetVariableRow(key, value, n);
}

void WriteCreating(ThemeVariables& document, const QString& key, const QString& value, int n) {
  // Unlike Write, this adds a missing key. The toggles and a text's two length limits use it, so
  // these commands take effect on items that lack the key.
  document.SetVariable(key, value, true, n);
  document.SetVariableRow(key, value, n);
}

int ReadNumber(const ThemeVariables& document, const QString& key, int n) {
  return ReadLenientNumber(document.GetVariable(key, n));
}

// IsAnchoredBottom and IsAnchoredRight compare with these exact spellings, so "bottom+right" must
// keep its order. No anchor is the empty string.
QString AnchorValue(bool bottom, bool right) {
  if (bottom && right) return QStringLiteral("bottom+right");
  if (bottom) return QStringLiteral("bottom");
  if (right) return QStringLiteral("right");
  return {};
}

// Sets the replication of an item. A replicated text's y counts from the first mailbox's
// caption, so the y moves by firstmailboxY whenever the item starts or stops being drawn as
// replicated. Anchors are removed first unless the caller is an anchor command itself (which
// writes its own anchor afterwards; removing it here would recurse into that command).
void SetReplication(ThemeVariables& document, const MenuTarget& target, bool replicate, const GadgetFrame& gadget,
                    bool removeAnchors);

void MirrorAnchor(ThemeVariables& document, const MenuTarget& target, AnchorEdge edge, const GadgetFrame& gadget,
                  bool leaveReplication) {
  const ItemKeys keys = KeysOf(target);
  const int i = target.index;
  bool bottom = IsAnchoredBottom(document, target);
  bool right = IsAnchoredRight(document, target);
  (edge == AnchorEdge::Bottom ? bottom : right) = !(edge == AnchorEdge::Bottom ? bottom : right);
  // Replication has to end before the mirroring, because it changes what a text's y counts from.
  // With firstmailboxY 50 and height 200, a replicated y of 10 first becomes 60 and then, anchored
  // to the bottom, 140. SetReplication passes leaveReplication as true, which keeps the two
  // functions from calling each other without end.
  if (!leaveReplication && !document.GetVariable(keys.replicate, i).isEmpty())
    SetReplication(document, target, false, gadget, false);
  // Only the edge that was toggled changes; the other keeps its anchor and its coordinate.
  // Mirroring undoes itself: at width 200 an x of 30 becomes 170, and toggling the same edge again
  // gives 30.
  Write(document, keys.anchor, AnchorValue(bottom, right), i);
  // The toggled edge's coordinate now counts from the other side: mirrored, the item stays put.
  if (edge == AnchorEdge::Bottom)
    Write(document, keys.y, QString::number(gadget.height - ReadNumber(document, keys.y, i)), i);
  else
    Write(document, keys.x, QString::number(gadget.width - ReadNumber(document, keys.x, i)), i);
}

void SetReplication(ThemeVariables& document, const MenuTarget& target, bool replicate, const GadgetFrame& gadget,
                    bool removeAnchors) {
  const ItemKeys keys = KeysOf(target);
  const int i = target.index;
  // Read before the key is overwritten below; the comparison with the old state decides whether y
  // has to move.
  const bool wasReplicated = IsReplicated(document, target);
  if (removeAnchors) {
    // MirrorAnchor toggles, so it is called only for an edge that is set. The anchor is read again
    // for the second test because the first call may have rewritten it, from "bottom+right" to
    // "bottom". Afterwards both coordinates count from the top left, which the step on y below
    // relies on.
    if (document.GetVariable(keys.anchor, i).contains(u"right")) MirrorAnchor(document, target, AnchorEdge::Right, gadget, true);
    if (document.GetVariable(keys.anchor, i).contains(u"bottom"))
      MirrorAnchor(document, target, AnchorEdge::Bottom, gadget, true);
  }
  Write(document, keys.replicate, replicate ? QStringLiteral("yes") : QString(), i);
  // Pictures keep their y, and so does a text whose state does not change, or repeating the
  // command would shift it again. With firstmailboxY 50, a y of 80 becomes 30 when replication
  // starts and 80 again when it ends.
  if (target.kind == okText && replicate != wasReplicated) {
    const int firstY = ReadNumber(document, Key(target, "firstmailboxY"), 0);
    const int y = ReadNumber(document, keys.y, i);
    Write(document, keys.y, QString::number(replicate ? y - firstY : y + firstY), i);
  }
  // A replicated item keeps no link to a single mailbox. LinkToMailbox holds the same rule from
  // the other side by ending replication first.
  if (replicate) Write(document, keys.link, QString(), i);
}

void WriteFontKeys(ThemeVariables& document, const MenuTarget& target, const char* stem, const TFontChoice& choice) {
  Write(document, RowKey(target, stem, "font"), choice.name, 0);
  Write(document, RowKey(target, stem, "fontsize"), QString::number(choice.size), 0);
  Write(document, RowKey(target, stem, "fontcolor"), choice.color, 0);
  Write(document, RowKey(target, stem, "newitemcolor"), choice.newMailColor, 0);
  Write(document, RowKey(target, stem, "errorcolor"), choice.errorColor, 0);
  Write(document, RowKey(target, stem, "align"), choice.hAlign, 0);
}

void ToggleTrueFalse(ThemeVariables& document, const QString& key, int n) {
  // Anything other than "true" counts as off, a missing or empty value included, so the first
  // toggle turns the setting on.
  const bool on = document.GetVariable(key, n) != u"true";
  WriteCreating(document, key, on ? QStringLiteral("true") : QStringLiteral("false"), n);
}

}  // namespace

bool IsItem(ObjectKind kind) { return kind == okText || kind == okPicture; }

// Relies on the mailbox row kinds standing next to each other in ObjectKind, from okCaption to
// okOtherTotal; a kind added between them becomes a row here.
bool IsMailboxRow(ObjectKind kind) { return kind >= okCaption && kind <= okOtherTotal; }

bool IsCaptionRow(ObjectKind kind) { return kind == okCaption || kind == okOtherCaption; }

bool IsAnimated(const ThemeVariables& document, const MenuTarget& target) {
  return target.kind == okPicture && document.GetVariable(Key(target, "additional_imageanim"), target.index) == u"true";
}

bool IsFloating(const ThemeVariables& document, const MenuTarget& target) {
  return target.kind == okText &&
         document.GetVariable(Key(target, "additional_text_floating"), target.index) == u"true";
}

bool IsReplicated(const ThemeVariables& document, const MenuTarget& target) {
  return IsItem(target.kind) && document.GetVariable(KeysOf(target).replicate, target.index) == u"yes";
}

bool IsAnchoredBottom(const ThemeVariables& document, const MenuTarget& target) {
  if (!IsItem(target.kind)) return false;
  const QString anchor = document.GetVariable(KeysOf(target).anchor, target.index);
  return anchor == u"bottom" || anchor == u"bottom+right";
}

bool IsAnchoredRight(const ThemeVariables& document, const MenuTarget& target) {
  if (!IsItem(target.kind)) return false;
  const QString anchor = document.GetVariable(KeysOf(target).anchor, target.index);
  return anchor == u"right" || anchor == u"bottom+right";
}

int MailboxLink(const ThemeVariables& document, const MenuTarget& target) {
  if (!IsItem(target.kind)) return -1;
  const QString link = document.GetVariable(KeysOf(target).link, target.index);
  // -1 means no link, the same number LinkChoices gives to "Clear Link" and LinkToMailbox stores
  // as an empty value.
  return link.isEmpty() ? -1 : ReadLenientNumber(link);
}

QString CaptionPatternKey(const MenuTarget& target) {
  if (target.kind == okText) return Key(target, "additional_text");
  return RowKey(target, RowStem(target.kind), "text");
}

CaptionEdit ReadCaption(const ThemeVariables& document, const MenuTarget& target) {
  CaptionEdit edit;
  if (target.kind == okText) {
    const int i = target.index;
    edit.pattern = document.GetVariable(CaptionPatternKey(target), i);
    const QString length = document.GetVariable(Key(target, "additional_text_max_stringlength"), i);
    // A limit in characters wins over one in pixels when both keys are filled. With neither, the
    // result is a pixel limit with empty text.
    if (!length.isEmpty()) {
      edit.limit = length;
      edit.kind = LimitKind::Characters;
    } else {
      edit.limit = document.GetVariable(Key(target, "additional_text_max_stringwidth"), i);
      edit.kind = LimitKind::Pixels;
    }
  } else if (target.kind == okCaption || target.kind == okUnread || target.kind == okTotal) {
    // Only the three own row kinds have a caption to edit; for the okOther kinds and pictures the
    // edit stays at its defaults, and WriteCaption ignores them likewise.
    edit.pattern = document.GetVariable(CaptionPatternKey(target), 0);
    edit.limit = document.GetVariable(RowKey(target, RowStem(target.kind), "maxlength"), 0);
  }
  return edit;
}

void WriteCaption(ThemeVariables& document, const MenuTarget& target, const CaptionEdit& edit) {
  if (target.kind == okText) {
    const int i = target.index;
    const bool pixels = edit.kind == LimitKind::Pixels;
    Write(document, CaptionPatternKey(target), edit.pattern, i);
    // Both limits are written, the unused one as empty. A pixel limit of "90" leaves the length
    // empty and the width "90"; if an old length stayed behind, ReadCaption would find that first
    // and take the limit for characters.
    WriteCreating(document, Key(target, "additional_text_max_stringlength"), pixels ? QString() : edit.limit, i);
    WriteCreating(document, Key(target, "additional_text_max_stringwidth"), pixels ? edit.limit : QString(), i);
  } else if (target.kind == okCaption || target.kind == okUnread || target.kind == okTotal) {
    Write(document, CaptionPatternKey(target), edit.pattern, 0);
    Write(document, RowKey(target, RowStem(target.kind), "maxlength"), edit.limit, 0);
  }
}

void SetPicture(ThemeVariables& document, const MenuTarget& target, const QString& relativePath,
                const std::function<bool()>& askAnimation) {
  if (target.kind != okPicture) return;
  const int i = target.index;
  const QString animKey = Key(target, "additional_imageanim");
  Write(document, Key(target, "additional_imageurl"), relativePath, i);
  // section returns the whole string when there is no dot, so a file named just "gif" would pass
  // without the second test. "pics/Sun.GIF" counts as a GIF.
  const bool gif = AsciiLower(relativePath.section(u'.', -1)) == u"gif" && relativePath.contains(u'.');
  const bool animated = document.GetVariable(animKey, i) == u"true";
  // The question comes last in the condition, so it is put only for a GIF that is not yet
  // animated, and an empty function counts as no. Any other file type switches the animation off
  // without asking.
  if (gif && !animated && askAnimation && askAnimation()) Write(document, animKey, QStringLiteral("true"), i);
  if (!gif && animated) Write(document, animKey, QStringLiteral("false"), i);
}

TFontChoice ReadFormat(const ThemeVariables& document, const MenuTarget& target) {
  TFontChoice choice;
  if (target.kind == okText) {
    const int i = target.index;
    // Font names keep the theme's spelling: a font this machine lacks must survive unchanged.
    choice.name = StoredValue(document, Key(target, "additional_text_font"), i);
    choice.size = ReadNumber(document, Key(target, "additional_text_fontsize"), i);
    choice.color = document.GetVariable(Key(target, "additional_text_fontcolor"), i);
    choice.hAlign = document.GetVariable(Key(target, "additional_text_align"), i);
  } else if (IsMailboxRow(target.kind)) {
    const char* stem = RowStem(target.kind);
    choice.name = StoredValue(document, RowKey(target, stem, "font"), 0);
    choice.size = ReadNumber(document, RowKey(target, stem, "fontsize"), 0);
    choice.color = document.GetVariable(RowKey(target, stem, "fontcolor"), 0);
    choice.newMailColor = document.GetVariable(RowKey(target, stem, "newitemcolor"), 0);
    choice.errorColor = document.GetVariable(RowKey(target, stem, "errorcolor"), 0);
    choice.hAlign = document.GetVariable(RowKey(target, stem, "align"), 0);
  }
  return choice;
}

FontPickerUse FormatUse(ObjectKind kind) {
  // The boxes match the keys ReadFormat fills: only mailbox rows have a new-mail and an error
  // colour. Setting all three rows at once is offered on caption rows alone.
  FontPickerUse use;
  use.hAlign = true;
  use.vAlign = false;
  use.newMailColor = IsMailboxRow(kind);
  use.errorColor = IsMailboxRow(kind);
  use.setToAll = IsCaptionRow(kind);
  use.clear = false;
  return use;
}

bool WriteFormat(ThemeVariables& document, const MenuTarget& target, const TFontChoice& choice) {
  // Decided before anything is written, so a false result here means the document is unchanged. An
  // empty font name counts as no choice.
  if (choice.cancelled || choice.name.isEmpty()) return false;
  if (target.kind == okText) {
    const int i = target.index;
    Write(document, Key(target, "additional_text_font"), choice.name, i);
    Write(document, Key(target, "additional_text_fontsize"), QString::number(choice.size), i);
    Write(document, Key(target, "additional_text_fontcolor"), choice.color, i);
    Write(document, Key(target, "additional_text_align"), choice.hAlign, i);
    return true;
  }
  if (!IsMailboxRow(target.kind)) return false;
  // The okOther kinds share the stems of the plain ones, so formatting another mailbox's caption
  // changes the same "caption_" keys.
  const QLatin1String own(RowStem(target.kind));
  for (const char* stem : {"caption_", "unread_", "total_"})
    if (own == QLatin1String(stem) || choice.setToAll) WriteFontKeys(document, target, stem, choice);
  return true;
}

void ToggleAnimate(ThemeVariables& document, const MenuTarget& target) {
  if (target.kind == okPicture) ToggleTrueFalse(document, Key(target, "additional_imageanim"), target.index);
}

void ToggleFloating(ThemeVariables& document, const MenuTarget& target) {
  if (target.kind == okText) ToggleTrueFalse(document, Key(target, "additional_text_floating"), target.index);
}

std::vector<int> ItemRows(const ThemeVariables& document, const MenuTarget& target) {
  if (!IsItem(target.kind)) return {};
  const QString family = target.kind == okText ? QStringLiteral("additional_text") : QStringLiteral("additional_image");
  const QString suffix = ModeSuffix(target.mode);
  const std::vector<document::TThemeVariable>& pairs = document.List();

  // Each distinct key of the family in this mode, counted by its exact spelling, has occurrence
  // i; the other mode's keys do not qualify.
  std::vector<QString> keys;
  for (const document::TThemeVariable& pair : pairs) {
    const QString lower = AsciiLower(pair.key);
    // The list holds each spelling once, so the pass below counts the occurrences of a key from 0
    // and adds at most one row for it.
    if (lower.contains(family) && lower.endsWith(suffix) && std::find(keys.begin(), keys.end(), pair.key) == keys.end())
      keys.push_back(pair.key);
  }
  std::vector<int> rows;
  for (const QString& key : keys) {
    // With index 1 and a key at rows 4, 9 and 15, row 4 is occurrence 0 and row 9 is taken. The
    // counter moves only on rows that hold the key, because && stops before it otherwise.
    int occurrence = 0;
    for (int row = 0; row < static_cast<int>(pairs.size()); ++row)
      if (pairs[row].key == key && occurrence++ == target.index) rows.push_back(row);
  }
  // The rows were gathered key by key. CopyItems takes them in document order, and DeleteItem
  // walks them backwards, so both need them sorted.
  std::sort(rows.begin(), rows.end());
  return rows;
}

void DeleteItem(ThemeVariables& document, const MenuTarget& target) {
  if (!IsItem(target.kind)) return;
  // The items of the other mode stay.
  const std::vector<int> rows = ItemRows(document, target);
  // Removing from the last row up keeps the remaining row numbers valid: taking out row 4 first
  // would move row 9 to 8.
  for (auto row = rows.rbegin(); row != rows.rend(); ++row) document.RemoveRow(*row);
  document.RenumberItemIds();
}

void DeleteItems(ThemeVariables& document, std::vector<MenuTarget> targets) {
  // The highest index first: deleting an item renumbers the ones after it, never those before.
  // An item named twice goes once, or its second deletion would take the item after it.
  const auto order = [](const MenuTarget& t) { return std::tuple(-t.index, t.kind, t.mode); };
  std::sort(targets.begin(), targets.end(),
            [&](const MenuTarget& a, const MenuTarget& b) { return order(a) < order(b); });
  targets.erase(std::unique(targets.begin(), targets.end(),
                            [&](const MenuTarget& a, const MenuTarget& b) { return order(a) == order(b); }),
                targets.end());
  for (const MenuTarget& target : targets) DeleteItem(document, target);
}

void ToggleReplicate(ThemeVariables& document, const MenuTarget& target, const GadgetFrame& gadget) {
  if (IsItem(target.kind)) SetReplication(document, target, !IsReplicated(document, target), gadget, true);
}

void ApplyAnchor(ThemeVariables& document, const MenuTarget& target, AnchorEdge edge, const GadgetFrame& gadget) {
  if (IsItem(target.kind)) MirrorAnchor(document, target, edge, gadget, false);
}

void LinkToMailbox(ThemeVariables& document, const MenuTarget& target, int link, const GadgetFrame& gadget) {
  if (!IsItem(target.kind)) return;
  const ItemKeys keys = KeysOf(target);
  // Clearing a link ends replication as well, since this runs before the sign of link is looked
  // at. Anchors are removed along with it, and the coordinates are converted so that they count
  // from the top left.
  if (!document.GetVariable(keys.replicate, target.index).isEmpty()) SetReplication(document, target, false, gadget, true);
  Write(document, keys.link, link < 0 ? QString() : QString::number(link), target.index);
}

std::vector<LinkChoice> LinkChoices(int mailboxCount) {
  std::vector<LinkChoice> choices{{QStringLiteral("Clear Link"), -1}};
  for (int mailbox = 0; mailbox < mailboxCount; ++mailbox)
    choices.push_back({QStringLiteral("Link to mailbox ") + QString::number(mailbox), mailbox});
  return choices;
}

namespace {

void ToggleRow(std::vector<bool>& own, std::vector<bool>& other, int mailbox) {
  // Both lists are indexed below, so the mailbox must exist in both. The negative test comes first
  // because the cast would turn -1 into a huge number.
  if (mailbox < 0 || static_cast<std::size_t>(mailbox) >= own.size() ||
      static_cast<std::size_t>(mailbox) >= other.size())
    return;
  // With unread shown and total hidden, toggling unread hides it and brings total back. When the
  // other row is already shown, it is left as it is.
  own[mailbox] = !own[mailbox];
  if (!other[mailbox]) other[mailbox] = true;  // one of the two rows always stays shown
}

}  // namespace

void ToggleUnreadRow(MailboxRowsShown& rows, int mailbox) { ToggleRow(rows.ShowUnread, rows.ShowTotal, mailbox); }

void ToggleTotalRow(MailboxRowsShown& rows, int mailbox) { ToggleRow(rows.ShowTotal, rows.ShowUnread, mailbox); }

void SetAmounts(SampleCounts& counts, int mailbox, std::mt19937& random) {
  // A mailbox missing from either list changes nothing and draws no number, so the caller's
  // generator does not advance.
  if (mailbox < 0 || static_cast<std::size_t>(mailbox) >= counts.SampleUnread.size() ||
      static_cast<std::size_t>(mailbox) >= counts.SampleTotal.size())
    return;
  // Both bounds are included, so 0 and kMaxSampleCount can come up.
  std::uniform_int_distribution<int> count(0, kMaxSampleCount);
  counts.SampleUnread[mailbox] = count(random);
  counts.SampleTotal[mailbox] = count(random);
}

}  // namespace kestrine::canvas
