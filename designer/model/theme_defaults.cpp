/*
 * Holds the default theme as one constant table and answers three questions from it: which pairs a
 * document still lacks, whether a key belongs to the defaults, and how many defaults there are.
 * All three functions go through the same table, so a row added there reaches each of them without
 * further changes. OpenThemeDocument fills the gaps of a theme it has read this way, and
 * NewThemeDocument builds a whole theme from an emptied document; both sort the variables
 * afterwards.
 */
#include "designer/model/theme_defaults.h"

#include <iterator>

#include "designer/model/key_text.h"

namespace kestrine::document {

namespace {

// Both members point to UTF-16 literals, which live as long as the program, so the table can be
// constexpr and owns nothing. The length is not stored: the Qt conversions below search for the
// terminating zero, so a row needs two real, terminated strings.
struct DefaultPair {
  const char16_t* key;
  const char16_t* value;
};

// General keys first, then the docked and undocked texts, then the sounds.
constexpr DefaultPair kThemeDefaults[] = {
    {u"name", u"My Theme"},
    {u"accounts", u"999"},
    {u"description", u"This is my Theme"},
    {u"creator", u"Unknow Artist (UA)"},
    {u"thumbnail", u"thumbnail.png"},
    {u"style", u"automatic"},
    {u"small_width", u"120"},
    {u"small_height", u"16"},
    {u"large_width", u"250"},
    {u"large_height", u"39"},
    {u"topcolor", u"031C2A"},
    {u"bottomcolor", u"132C3A"},
    {u"positionmethod", u"automatic"},
    {u"firstmailboxX_small", u"39"},
    {u"firstmailboxY_small", u"9"},
    {u"firstmailboxX_large", u"92"},
    {u"firstmailboxY_large", u"28"},
    {u"keepsize_small", u"center"},
    {u"mailboxrowadd_header_small", u"12"},
    {u"mailboxrowadd_unread_small", u"12"},
    {u"mailboxrowadd_total_small", u"12"},
    {u"mailboxspace_small", u"4"},
    {u"keepsize_large", u"center"},
    {u"mailboxrowadd_header_large", u"18"},
    {u"mailboxrowadd_unread_large", u"18"},
    {u"mailboxrowadd_total_large", u"18"},
    {u"mailboxspace_large", u"4"},
    {u"flyout_width", u"400"},
    {u"flyout_height", u"400"},
    {u"flyout_action", u"flyout"},
    {u"flyout_color", u"FFFFFF"},
    {u"mailbox_refresh", u"1000"},
    {u"mailbox_datarefresh", u"30000"},
    {u"flyout_icons_read", u""},
    {u"flyout_icons_unread", u""},
    {u"flyout_icons_importancy_lowest", u""},
    {u"flyout_icons_importancy_low", u""},
    {u"flyout_icons_importancy_normal", u""},
    {u"flyout_icons_importancy_high", u""},
    {u"flyout_icons_importancy_highest", u""},
    {u"flyout_icons_attachments", u""},
    {u"flyout_icons_noattachments", u""},
    {u"flyout_message_download_info", u""},
    {u"caption_text_small", u"%c%"},
    {u"caption_font_small", u"Segoe UI"},
    {u"caption_fontsize_small", u"12"},
    {u"caption_fontcolor_small", u"FFFFFF"},
    {u"caption_newitemcolor_small", u"FF2222"},
    {u"caption_errorcolor_small", u"FF0000"},
    {u"caption_align_small", u"left"},
    {u"caption_offset_small", u"0"},
    {u"caption_maxlength_small", u""},
    {u"unread_text_small", u"Unread %u%"},
    {u"unread_font_small", u"Segoe UI"},
    {u"unread_fontsize_small", u"12"},
    {u"unread_fontcolor_small", u"AAAAAA"},
    {u"unread_newitemcolor_small", u"AA8888"},
    {u"unread_errorcolor_small", u"AA2222"},
    {u"unread_align_small", u"left"},
    {u"unread_offset_small", u"0"},
    {u"unread_maxlength_small", u""},
    {u"total_text_small", u"Total %t%"},
    {u"total_font_small", u"Segoe UI"},
    {u"total_fontsize_small", u"12"},
    {u"total_fontcolor_small", u"AAAAAA"},
    {u"total_newitemcolor_small", u"AA8888"},
    {u"total_errorcolor_small", u"AA2222"},
    {u"total_align_small", u"left"},
    {u"total_offset_small", u"0"},
    {u"total_maxlength_small", u""},
    {u"caption_text_large", u"%c%"},
    {u"caption_font_large", u"Segoe UI"},
    {u"caption_fontsize_large", u"15"},
    {u"caption_fontcolor_large", u"FFFFFF"},
    {u"caption_newitemcolor_large", u"FF2222"},
    {u"caption_errorcolor_large", u"FF0000"},
    {u"caption_align_large", u"left"},
    {u"caption_offset_large", u"0"},
    {u"caption_maxlength_large", u""},
    {u"unread_text_large", u"Unread %u%"},
    {u"unread_font_large", u"Segoe UI"},
    {u"unread_fontsize_large", u"15"},
    {u"unread_fontcolor_large", u"AAAAAA"},
    {u"unread_newitemcolor_large", u"AA8888"},
    {u"unread_errorcolor_large", u"AA2222"},
    {u"unread_align_large", u"left"},
    {u"unread_offset_large", u"0"},
    {u"unread_maxlength_large", u""},
    {u"total_text_large", u"Total %t%"},
    {u"total_font_large", u"Segoe UI"},
    {u"total_fontsize_large", u"15"},
    {u"total_fontcolor_large", u"AAAAAA"},
    {u"total_newitemcolor_large", u"AA8888"},
    {u"total_errorcolor_large", u"AA2222"},
    {u"total_align_large", u"left"},
    {u"total_offset_large", u"0"},
    {u"total_maxlength_large", u""},
    {u"sound_newmail", u""},
    {u"sound_flyout_open", u""},
    {u"sound_flyout_close", u""},
    {u"sound_read_mail", u""},
    {u"sound_set_as_read", u""},
    {u"sound_set_as_unread", u""},
    {u"sound_deletemail", u""},
    {u"sound_launchclient", u""},
    {u"sound_expunge", u""},
    {u"sound_error", u""},
};

}  // namespace

// Offers every pair to the document and leaves it to AddVariable to turn down a key that is
// already there, so the values a theme brings along are kept. The |= matters: it calls AddVariable
// for each row even once added is true, where added || AddVariable(...) would stop after the first
// missing key. For a theme that lacks only "style", one call returns true and the result stays
// true to the end.
bool ApplyThemeDefaults(ThemeVariables& document) {
  bool added = false;
  for (const DefaultPair& pair : kThemeDefaults)
    added |= document.AddVariable(QString::fromUtf16(pair.key), QString::fromUtf16(pair.value));
  return added;
}

// A linear search that compares through SameKey, the shared rule for keys, rather than with ==.
// The view wraps the literal without copying it, so a lookup allocates no string for the rows it
// passes.
bool IsDefaultThemeKey(QStringView key) {
  for (const DefaultPair& pair : kThemeDefaults)
    if (SameKey(key, QStringView(pair.key))) return true;
  return false;
}

// Taken from the table's size, so it follows added or removed rows by itself. It counts rows, not
// the variables of a document, which may hold further keys; a key entered twice in the table would
// be counted twice.
int ThemeDefaultCount() { return static_cast<int>(std::size(kThemeDefaults)); }

}  // namespace kestrine::document
