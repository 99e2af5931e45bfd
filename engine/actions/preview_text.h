#pragma once
// The preview of one message as the flyout shows it: HTML lines, and the list of attachments.
//
// A message with an HTML part shows only its HTML text, unchanged; one without shows its plain
// text parts with the characters HTML gives meaning to escaped. A message without parts shows
// its body, each line ending in a line break tag: an HTML body as it is, any other escaped the
// same way. An empty message shows a single space, so the preview is never blank.
#include <string>
#include <string_view>
#include <vector>

#include "platform/mail/mime_message.h"

namespace ostrel::actions {

// "&" "<" ">" and the double quote as HTML entities ("&" first, so nothing is escaped twice).
std::u16string EscapeHtml(std::u16string_view line);

std::vector<std::u16string> PreviewLines(const bf::mail::FlattenedMessage& message);

// The contents of the two preview files, as the gadget reads them: Windows-1252, CR LF after
// every line. The attachment file is one line of name, TAB, part number, TAB per attachment
// (an empty line when there is none).
std::string PreviewFileBytes(const std::vector<std::u16string>& lines);
std::string AttachmentListBytes(const bf::mail::FlattenedMessage& message);

}  // namespace ostrel::actions
