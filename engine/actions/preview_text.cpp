/*
 * Turns a decoded message into the bytes of its two preview files. PreviewLines tries the text
 * parts first, then the body, then a single space, and PreviewFileBytes encodes the lines it
 * returns. AttachmentListBytes works from the same message independently and shares only the line
 * encoding.
 */
#include "engine/actions/preview_text.h"

#include "engine/actions/attachment_names.h"
#include "platform/text/codepage.h"
#include "platform/text/utf.h"

namespace ostrel::actions {

namespace {

using bf::mail::FlattenedMessage;
using bf::mail::MessagePart;

// Comparing the lowered prefix lets parameters through: "Text/HTML; charset=utf-8" counts as HTML.
bool IsHtml(std::string_view mediaType) { return bf::text::AsciiLower(mediaType).starts_with("text/html"); }
bool IsPlain(std::string_view mediaType) { return bf::text::AsciiLower(mediaType).starts_with("text/plain"); }

bool HasHtmlPart(const FlattenedMessage& message) {
  for (const MessagePart& part : message.parts)
    if (part.kind == MessagePart::Kind::kText && IsHtml(part.mediaType)) return true;
  return false;
}

void TakePartLines(const FlattenedMessage& message, std::vector<std::u16string>& lines) {
  // Decided once for the whole message, so the plain-text alternative sent beside an HTML part is
  // not shown as well.
  const bool html = HasHtmlPart(message);
  for (const MessagePart& part : message.parts) {
    if (part.kind != MessagePart::Kind::kText) continue;
    if (html && IsHtml(part.mediaType)) {
      for (auto& line : bf::mail::TextLines(part.text)) lines.push_back(std::move(line));
    } else if (!html && IsPlain(part.mediaType)) {
      for (const auto& line : bf::mail::TextLines(part.text)) lines.push_back(EscapeHtml(line));
    }
  }
}

// The body of a message without parts, each line ending in a line break tag. The flyout shows
// the file as HTML, so only an HTML body keeps its markup; any other text is escaped as a
// plain-text part is, or a sender could put script and markup into the gadget.
void TakeBodyLines(const FlattenedMessage& message, std::vector<std::u16string>& lines) {
  const bool html = IsHtml(message.bodyMediaType);
  for (const auto& line : bf::mail::TextLines(message.body)) lines.push_back((html ? line : EscapeHtml(line)) + u"<br>");
}

std::string WithLineEnds(const std::vector<std::u16string>& lines) {
  std::string bytes;
  for (const auto& line : lines) {
    bytes += bf::text::ToCp1252(line);
    bytes += "\r\n";
  }
  return bytes;
}

}  // namespace

std::u16string EscapeHtml(std::u16string_view line) {
  std::u16string escaped;
  escaped.reserve(line.size());
  for (const char16_t unit : line) {
    // Each input unit is examined once and the output is never read again, so the "&" of an entity
    // is not escaped: "a<b" becomes "a&lt;b".
    switch (unit) {
      case u'&': escaped += u"&amp;"; break;
      case u'<': escaped += u"&lt;"; break;
      case u'>': escaped += u"&gt;"; break;
      case u'"': escaped += u"&quot;"; break;
      default: escaped += unit;
    }
  }
  return escaped;
}

std::vector<std::u16string> PreviewLines(const FlattenedMessage& message) {
  std::vector<std::u16string> lines;
  TakePartLines(message, lines);
  // This also serves a message that has parts but yielded no lines, such as one with attachments
  // only.
  if (lines.empty()) TakeBodyLines(message, lines);
  if (lines.empty()) lines.emplace_back(u" ");
  return lines;
}

std::string PreviewFileBytes(const std::vector<std::u16string>& lines) { return WithLineEnds(lines); }

std::string AttachmentListBytes(const FlattenedMessage& message) {
  std::u16string line;
  for (const MessagePart& part : message.parts) {
    if (part.kind != MessagePart::Kind::kAttachment) continue;
    line += bf::text::U16(AttachmentFileName(part));
    line += u'\t';
    line += bf::text::U16(std::to_string(part.number));
    line += u'\t';
  }
  // Wrapping the text in a one-item list gives it the same encoding and line end as the preview.
  // One attachment a.pdf at part 2 becomes a.pdf, TAB, 2, TAB, CR LF.
  return WithLineEnds({line});
}

}  // namespace ostrel::actions
