/*
 * Turns fixed tables of literals into the lists the cell editor offers, and answers lookups on
 * them. A table entry is display text whose leading token is cut out when needed, through
 * texts::TokenOfEntry, so changing the text before " = " changes what a lookup matches. The
 * caption placeholders come from the model and are slotted in between the message fields and the
 * icons. Nothing here keeps state, so the functions can be called in any order.
 */
#include "designer/editing/content_lists.h"

#include <iterator>

#include "designer/model/placeholders.h"

namespace kestrine::flyout {
namespace {

struct ActionEntry {
  const char* text;
  bool generic;  // needs no message, so generic tables offer it too
};

// A token has a meaning only together with its list: "%rm%" opens a mail here but is the receive
// month in kMessageFields.
constexpr ActionEntry kActions[] = {
    {"%rm% = Open Mail To Preview", false}, {"%opw% = Preview in external viewer", false},
    {"%lac% = Launch Mail Client", true},   {"%dm% = Delete Mail", false},
    {"%mr% = Mark Mail as Read", false},    {"%mu% = Mark Mail as Unread", false},
    {"%ee% = Execute External Event", true}, {"%mz+% = + Zoom Mail", false},
    {"%mz-% = - Zoom Mail", false},         {"%fw% = Fit width", false},
    {"%fm% = Fit to area", false},          {"%mzo% = Original zoom level", false},
    {"%exp% = Expunge mailbox", true},
};

// Case tells tokens apart: "%ry%" is the two-digit year and "%rY%" the four-digit one, so tokens
// must not be lower-cased before they are compared.
constexpr const char* kMessageFields[] = {
    "%uid% = Message Unique Identifier", "%su% = Message Subject",
    "%re% = Is Message Read",            "%se% = Message Sender",
    "%to% = Message To",                 "%cc% = Message CC",
    "%si% = Message Size (bytes)",       "%sik% = Message Size (kilos)",
    "%siM% = Message Size (megas)",      "%siG% = Message Size (gigas)",
    "%at% = Has Attachments",            "%pr% = Message Priority",
    "%rd% = Message Receive Day",        "%rm% = Message Receive Month",
    "%ry% = Message Receive Year (2 digits)", "%rY% = Message Receive Year (4 digits)",
    "%rh% = Message Receive hours (12h)", "%rH% = Message Receive hours (24h)",
    "%rmi% = Message Receive minutes",   "%rs% = Message Receive seconds",
    "%rA% = Message Receive hours (AM/PM)",
};

struct IconEntry {
  const char* text;
  const char* key;
};

constexpr IconEntry kIcons[] = {
    {"%ic_read% = Read Icon", "flyout_icons_read"},
    {"%ic_unread% = Unread Icon", "flyout_icons_unread"},
    {"%ic_lowest% = Lowest Priority Icon", "flyout_icons_importancy_lowest"},
    {"%ic_low% = Low Priority Icon", "flyout_icons_importancy_low"},
    {"%ic_normal% = Normal Priority Icon", "flyout_icons_importancy_normal"},
    {"%ic_high% = High Priority Icon", "flyout_icons_importancy_high"},
    {"%ic_highest% = Highest Priority Icon", "flyout_icons_importancy_highest"},
    {"%ic_att% = Attachements Icon", "flyout_icons_attachments"},
    {"%ic_noatt% = No Attachments Icon", "flyout_icons_noattachments"},
};

// Indexed by the content type number, so the order is the numbering, and the length must match
// kContentTypeCount, the bound ContentTypeName checks.
constexpr const char* kContentTypeNames[] = {"String Content", "Buttons", "Preview Area", "Attachment List"};

static_assert(std::size(kMessageFields) == 21 && std::size(kIcons) == 9);

}  // namespace

QStringList ButtonActionEntries(bool mailTable) {
  QStringList entries;
  for (const ActionEntry& action : kActions)
    if (mailTable || action.generic) entries << QString::fromLatin1(action.text);
  return entries;
}

QStringList TemplateEntries() {
  QStringList entries;
  for (const char* field : kMessageFields) entries << QString::fromLatin1(field);
  entries << texts::CaptionPlaceholderEntries();
  for (const IconEntry& icon : kIcons) entries << QString::fromLatin1(icon.text);
  return entries;
}

QString TokenOf(const QString& entry) { return texts::TokenOfEntry(entry); }

QString IconKeyOfToken(const QString& token) {
  // The comparison is exact: "%ic_att%" gives "flyout_icons_attachments", while "%IC_ATT%" or a
  // message field's token runs through the table and gives the empty string.
  for (const IconEntry& icon : kIcons)
    if (TokenOf(QString::fromLatin1(icon.text)) == token) return QString::fromLatin1(icon.key);
  return {};
}

QString ContentTypeName(int contentType) {
  if (contentType < 0 || contentType >= kContentTypeCount) return {};
  return QString::fromLatin1(kContentTypeNames[contentType]);
}

}  // namespace kestrine::flyout
