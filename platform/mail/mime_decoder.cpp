#include "platform/mail/mime_decoder.h"

#include <gmime/gmime.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/base/release_with.h"
#include "platform/mail/header_fields.h"
#include "platform/mail/mail_limits.h"
#include "platform/text/codepage.h"
#include "platform/text/utf.h"

namespace bf::mail {
namespace {

// These owners are for objects the code creates or is given a reference to. What the GMime getters
// return (body, parts, addresses, date, content type) is borrowed from its parent, is held as a
// raw pointer and must not be released.
template <class T>
using GObjectPtr = std::unique_ptr<T, bf::ReleaseWith<g_object_unref>>;
using GCharPtr = std::unique_ptr<char, bf::ReleaseWith<g_free>>;
using DateTimePtr = std::unique_ptr<GDateTime, bf::ReleaseWith<g_date_time_unref>>;
using ParserOptionsPtr = std::unique_ptr<GMimeParserOptions, bf::ReleaseWith<g_mime_parser_options_free>>;

// GMime keeps global tables; set up once, on first use, never torn down.
void InitGMime() {
  static const bool initialised = [] {
    g_mime_init();
    return true;
  }();
  (void)initialised;
}

// GMime returns null for a field that is not there; that becomes an empty text.
std::u16string FromUtf8(const char* text) { return text ? text::U16(text) : std::u16string(); }

// Undeclared 8-bit header text is taken as UTF-8 when it is valid, else as Windows-1252 (the
// superset of ISO-8859-1 that old clients really send).
ParserOptionsPtr NewParserOptions() {
  ParserOptionsPtr options(g_mime_parser_options_new());
  const char* fallback[] = {"UTF-8", "windows-1252", nullptr};
  g_mime_parser_options_set_fallback_charsets(options.get(), fallback);
  return options;
}

GObjectPtr<GMimeMessage> ParseMessage(std::string_view bytes) {
  InitGMime();
  GObjectPtr<GMimeStream> stream(g_mime_stream_mem_new_with_buffer(bytes.data(), bytes.size()));
  GObjectPtr<GMimeParser> parser(g_mime_parser_new_with_stream(stream.get()));
  ParserOptionsPtr options = NewParserOptions();
  return GObjectPtr<GMimeMessage>(g_mime_parser_construct_message(parser.get(), options.get()));
}

// Whether the top header's Content-Type (folded lines included) makes GMime build a tree of
// parts: multipart/* or message/*. Another message is one leaf, however its body looks.
bool MayHoldParts(std::string_view header) {
  for (std::size_t at = 0; at < header.size();) {
    std::size_t end = header.find('\n', at);
    if (end == std::string_view::npos) end = header.size();
    if (text::StartsWithIgnoringAsciiCase(header.substr(at, end - at), "content-type:")) {
      while (end + 1 < header.size() && (header[end + 1] == ' ' || header[end + 1] == '\t')) {
        const std::size_t next = header.find('\n', end + 1);
        end = next == std::string_view::npos ? header.size() : next;
      }
      const std::string value = text::AsciiLower(header.substr(at, end - at));
      if (value.find("multipart") != std::string::npos || value.find("message") != std::string::npos) return true;
    }
    at = end + 1;
  }
  return false;
}

// The bytes up to the line that could open part kMaxMessageParts + 1 of a message that may
// hold parts. Every part begins at a line starting with "--" (its boundary), so counting those
// lines bounds the parts GMime can build, whatever the boundaries are or however they were
// declared. The last such line of the message may close the last multipart and is kept.
std::string_view WithinPartLimit(std::string_view bytes, bool& cut) {
  cut = false;
  // The header ends at the first blank line, whichever line end is used, so the earlier of the two
  // matches wins. Without a blank line there is no body to count in.
  std::size_t bodyStart = bytes.find("\n\n");
  const std::size_t crlf = bytes.find("\r\n\r\n");
  if (crlf != std::string_view::npos && (bodyStart == std::string_view::npos || crlf < bodyStart)) bodyStart = crlf;
  if (bodyStart == std::string_view::npos || !MayHoldParts(bytes.substr(0, bodyStart))) return bytes;
  std::size_t openers = 0;
  // Starts within the blank line, which cannot begin with "--"; the step at the end of the loop
  // then reaches the first body line.
  for (std::size_t line = bodyStart + 1; line < bytes.size();) {
    // Closing boundaries and ordinary text lines that begin with "--" are counted as well, so the
    // count may be higher than the number of parts but not lower.
    if (bytes.compare(line, 2, "--") == 0 && ++openers > kMaxMessageParts) {
      const std::size_t end = bytes.find('\n', line);
      // With a limit of 2, a multipart of two parts has three such lines, the third closing it,
      // and is returned whole. A fourth line makes the cut fall just before the third. The search
      // starts at the line end itself, so the very next line is seen too.
      if (end == std::string_view::npos || bytes.find("\n--", end) == std::string_view::npos) return bytes;
      cut = true;
      return bytes.substr(0, line);
    }
    const std::size_t end = bytes.find('\n', line);
    if (end == std::string_view::npos) break;
    line = end + 1;
  }
  return bytes;
}

// Appends to out in the order of the list. A group adds its members, at any depth, but not its own
// name; a null list adds nothing.
void AppendAddresses(InternetAddressList* list, std::vector<MailAddress>& out) {
  if (!list) return;
  int count = internet_address_list_length(list);
  for (int i = 0; i < count; ++i) {
    InternetAddress* address = internet_address_list_get_address(list, i);
    if (INTERNET_ADDRESS_IS_GROUP(address)) {
      AppendAddresses(internet_address_group_get_members(INTERNET_ADDRESS_GROUP(address)), out);
    } else if (INTERNET_ADDRESS_IS_MAILBOX(address)) {
      out.push_back({FromUtf8(internet_address_get_name(address)),
                     FromUtf8(internet_address_mailbox_get_addr(INTERNET_ADDRESS_MAILBOX(address)))});
    }
  }
}

bool IsControl(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }

// GMime drops an address, or a whole list, when an unquoted display name holds a control
// character ("Mal\x1bory <mal@x.example>"), though the address itself is plain. Such a field
// is read once more as sent, with those characters (line breaks of folds among them) as
// spaces, and the reading that kept more addresses counts.
std::vector<MailAddress> Addresses(GMimeMessage* message, GMimeAddressType type, const char* field) {
  std::vector<MailAddress> addresses;
  AppendAddresses(g_mime_message_get_addresses(message, type), addresses);
  GMimeHeader* header = g_mime_header_list_get_header(g_mime_object_get_header_list(GMIME_OBJECT(message)), field);
  const char* sent = header ? g_mime_header_get_raw_value(header) : nullptr;
  if (!sent || std::none_of(sent, sent + std::strlen(sent), IsControl)) return addresses;
  std::string spaced(sent);
  std::replace_if(spaced.begin(), spaced.end(), IsControl, ' ');
  ParserOptionsPtr options = NewParserOptions();
  GObjectPtr<InternetAddressList> list(internet_address_list_parse(options.get(), spaced.c_str()));
  std::vector<MailAddress> respaced;
  AppendAddresses(list.get(), respaced);
  return respaced.size() > addresses.size() ? respaced : addresses;
}

// A field's value as GMime holds it, if the field is there.
std::optional<std::string_view> FieldValue(GMimeObject* object, const char* name) {
  const char* value = g_mime_object_get_header(object, name);
  return value ? std::optional<std::string_view>(value) : std::nullopt;
}

Priority ReadPriority(GMimeObject* object) {
  return PriorityOf(FieldValue(object, "X-Priority"), FieldValue(object, "Importance"),
                    FieldValue(object, "X-MSMail-Priority"));
}

// A missing object or type counts as "text/plain". The lower case matters to the callers, which
// compare the start with "text/".
std::string MediaType(GMimeObject* object) {
  GMimeContentType* type = object ? g_mime_object_get_content_type(object) : nullptr;
  if (!type) return "text/plain";
  GCharPtr mimeType(g_mime_content_type_get_mime_type(type));
  return mimeType ? text::AsciiLower(mimeType.get()) : "text/plain";
}

// When the conversion to local time fails, the fields are read in the zone the instant already
// carries. The values fill LocalDateTime in the order of its members.
LocalDateTime ToLocal(GDateTime* instant) {
  DateTimePtr local(g_date_time_to_local(instant));
  GDateTime* t = local ? local.get() : instant;
  return {g_date_time_get_year(t), g_date_time_get_month(t), g_date_time_get_day_of_month(t),
          g_date_time_get_hour(t), g_date_time_get_minute(t), g_date_time_get_second(t)};
}

// The array belongs to the stream, so the bytes are copied out before the caller releases it.
std::string StreamBytes(GMimeStream* stream) {
  GByteArray* array = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(stream));
  return array ? std::string(reinterpret_cast<const char*>(array->data), array->len) : std::string();
}

// A part without content gives an empty string, not an error.
std::string DecodedContent(GMimePart* part) {
  GMimeDataWrapper* content = g_mime_part_get_content(part);
  if (!content) return {};
  GObjectPtr<GMimeStream> stream(g_mime_stream_mem_new());
  g_mime_data_wrapper_write_to_stream(content, stream.get());  // undoes base64 / quoted-printable
  return StreamBytes(stream.get());
}

bool IsValidUtf8(std::string_view bytes) { return g_utf8_validate(bytes.data(), static_cast<gssize>(bytes.size()), nullptr); }

// Text in its declared charset to UTF-16; an unknown or lying charset falls back to UTF-8
// when the bytes are valid UTF-8, else to Windows-1252.
std::u16string DecodeText(const std::string& bytes, const char* charset) {
  if (charset && *charset) {
    const char* name = g_mime_charset_iconv_name(charset);
    gsize written = 0;
    GError* error = nullptr;
    // g_convert gives null for a charset it does not know and for bytes that are invalid in it,
    // which leads to the fallback below. The length is taken from written because the text may
    // hold zero bytes.
    GCharPtr utf8(g_convert(bytes.data(), static_cast<gssize>(bytes.size()), "UTF-8", name, nullptr, &written, &error));
    if (error) g_error_free(error);
    if (utf8) return text::U16(std::string_view(utf8.get(), written));
  }
  // The single byte 0xE9 is not valid UTF-8, so it is read as Windows-1252 and becomes U+00E9.
  return IsValidUtf8(bytes) ? text::U16(bytes) : text::FromCp1252(bytes);
}

// The object must be a GMimePart, which both callers check first. Without a charset parameter
// DecodeText goes straight to its fallback.
std::u16string PartText(GMimeObject* object) {
  GMimeContentType* type = g_mime_object_get_content_type(object);
  const char* charset = type ? g_mime_content_type_get_parameter(type, "charset") : nullptr;
  return DecodeText(DecodedContent(GMIME_PART(object)), charset);
}

// Appends the leaves of a MIME tree to the message it was given, which must outlive it. Walk picks
// the handling by object type, and NewPart numbers the parts as they are added.
class Flattener {
 public:
  explicit Flattener(FlattenedMessage& out) : m_out(out) {}

  // Multiparts add no part of their own, only their children in order. An embedded message is not
  // entered: it becomes one attachment, so its inner parts do not appear in the list.
  void Walk(GMimeObject* object) {
    if (GMIME_IS_MULTIPART(object)) {
      GMimeMultipart* multipart = GMIME_MULTIPART(object);
      int count = g_mime_multipart_get_count(multipart);
      for (int i = 0; i < count; ++i) Walk(g_mime_multipart_get_part(multipart, i));
    } else if (GMIME_IS_MESSAGE_PART(object)) {
      AddEmbeddedMessage(object);
    } else if (GMIME_IS_PART(object)) {
      AddLeaf(object);
    }
  }

 private:
  // The reference is valid only until the next part is added, since the vector may move its
  // elements; callers fill the part before that happens.
  MessagePart& NewPart(MessagePart::Kind kind, GMimeObject* object) {
    MessagePart& part = m_out.parts.emplace_back();
    part.kind = kind;
    // The part is already in the vector, so its number is the size less one, which is also its
    // index.
    part.number = static_cast<int>(m_out.parts.size()) - 1;
    part.mediaType = MediaType(object);
    return part;
  }

  void AddLeaf(GMimeObject* object) {
    GMimePart* leaf = GMIME_PART(object);
    const char* fileName = g_mime_part_get_filename(leaf);
    bool isText = MediaType(object).starts_with("text/");
    // Text with a file name is an attachment even when its disposition does not say so; an empty
    // name counts as none.
    if (isText && !g_mime_part_is_attachment(leaf) && !(fileName && *fileName)) {
      MessagePart& part = NewPart(MessagePart::Kind::kText, object);
      part.text = PartText(object);
      return;
    }
    MessagePart& part = NewPart(MessagePart::Kind::kAttachment, object);
    part.fileName = FromUtf8(fileName);
    // The number keeps made-up names apart within a message: a nameless third part becomes
    // "attachment2.dat".
    if (part.fileName.empty()) part.fileName = text::U16("attachment" + std::to_string(part.number) + ".dat");
    // No charset conversion here: an attached text file keeps the bytes it had before transfer
    // encoding.
    part.data = DecodedContent(leaf);
  }

  void AddEmbeddedMessage(GMimeObject* object) {
    MessagePart& part = NewPart(MessagePart::Kind::kAttachment, object);
    const char* fileName = g_mime_object_get_content_disposition_parameter(object, "filename");
    // The disposition's name comes first; the name on the content type is used only when that is
    // missing.
    if (!fileName) fileName = g_mime_object_get_content_type_parameter(object, "name");
    part.fileName = FromUtf8(fileName);
    if (part.fileName.empty()) part.fileName = text::U16("message" + std::to_string(part.number) + ".eml");
    if (GMimeMessage* embedded = g_mime_message_part_get_message(GMIME_MESSAGE_PART(object))) {
      GObjectPtr<GMimeStream> stream(g_mime_stream_mem_new());
      // Writes out the whole embedded message, headers and nested attachments included, so that
      // data can be opened as a message of its own.
      g_mime_object_write_to_stream(GMIME_OBJECT(embedded), nullptr, stream.get());
      part.data = StreamBytes(stream.get());
    }
  }

  FlattenedMessage& m_out;
};

}  // namespace

Result<MessageHeader> DecodeMessageHeader(std::string_view bytes) {
  MessageHeader header;
  if (IsBlankHeader(bytes)) return header;
  GObjectPtr<GMimeMessage> message = ParseMessage(bytes);
  if (!message) return Status(ErrorKind::kProtocol, "message header could not be parsed");
  std::vector<MailAddress> from = Addresses(message.get(), GMIME_ADDRESS_TYPE_FROM, "From");
  if (!from.empty()) header.from = std::move(from.front());
  header.to = Addresses(message.get(), GMIME_ADDRESS_TYPE_TO, "To");
  header.cc = Addresses(message.get(), GMIME_ADDRESS_TYPE_CC, "Cc");
  if (GDateTime* date = g_mime_message_get_date(message.get())) {
    header.hasDate = true;
    header.date = ToLocal(date);
    header.dateUtc = g_date_time_to_unix(date);
  }
  header.subject = FromUtf8(g_mime_message_get_subject(message.get()));
  GMimeObject* object = GMIME_OBJECT(message.get());
  GMimeObject* body = g_mime_message_get_mime_part(message.get());
  const char* contentType = g_mime_object_get_header(object, "Content-Type");
  if (!contentType && body) contentType = g_mime_object_get_header(body, "Content-Type");
  header.contentType = contentType ? UnfoldedValue(contentType) : std::string();
  header.mediaType = MediaType(body);
  header.priority = ReadPriority(object);
  return header;
}

Result<FlattenedMessage> FlattenMimeMessage(std::string_view bytes) {
  FlattenedMessage flattened;
  // Stays as it is when the message turns out to have parts; only a message with a single text
  // body replaces it.
  flattened.bodyMediaType = "text/plain";
  if (IsBlankHeader(bytes)) return flattened;
  // partsLeftOut is set before the parse, so it is already right on every return below.
  GObjectPtr<GMimeMessage> message = ParseMessage(WithinPartLimit(bytes, flattened.partsLeftOut));
  if (!message) return Status(ErrorKind::kProtocol, "message could not be parsed");
  GMimeObject* body = g_mime_message_get_mime_part(message.get());
  if (!body) return flattened;
  // A message that is one text body has no parts; its text is the body.
  if (GMIME_IS_PART(body) && MediaType(body).starts_with("text/") &&
      !g_mime_part_is_attachment(GMIME_PART(body)) && !g_mime_part_get_filename(GMIME_PART(body))) {
    flattened.body = PartText(body);
    flattened.bodyMediaType = MediaType(body);
    return flattened;
  }
  // Everything else gives parts and an empty body, even a message that is just one PDF.
  Flattener(flattened).Walk(body);
  return flattened;
}

}  // namespace bf::mail
