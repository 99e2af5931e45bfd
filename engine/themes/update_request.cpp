/*
 * Builds the address and the POST request for an update check and decodes the reply's text.
 * UpdateRequestUrl normalises the configured server, refuses unusable ones with an empty string,
 * and appends the fixed path and query; its result is meant to go into UpdateRequest.
 * UpdateResponseText then picks the decoding from the reply's content type.
 */
#include "engine/themes/update_request.h"

#include "platform/text/codepage.h"
#include "platform/text/utf.h"

namespace ostrel::themes {

namespace {

constexpr std::string_view kPath = "/pages/updateproduct.php";
constexpr std::string_view kSchemeSeparator = "://";

bool IsUnreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

std::string PercentEncoded(std::string_view text) {
  constexpr char kHex[] = "0123456789ABCDEF";
  std::string encoded;
  for (const char c : text) {
    // As a signed char, a byte of 0x80 or more would give a negative index into kHex. A space
    // becomes "%20" and byte 0xE9 becomes "%E9".
    const auto byte = static_cast<unsigned char>(c);
    if (IsUnreserved(byte)) {
      encoded += c;
    } else {
      encoded += '%';
      encoded += kHex[byte >> 4];
      encoded += kHex[byte & 15];
    }
  }
  return encoded;
}

// Spaces, controls and the characters that would end the authority or start a query.
bool IsUsableAddress(std::string_view address) {
  if (address.empty()) return false;
  for (const char c : address) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte == 0x7F || c == '?' || c == '#' || c == '\\') return false;
  }
  return address[0] != '/';
}

}  // namespace

std::string UpdateRequestUrl(std::string_view server, std::string_view version) {
  // Used when the server is given without a scheme.
  std::string scheme = "http";
  const std::size_t separator = server.find(kSchemeSeparator);
  if (separator != std::string_view::npos) {
    scheme = bf::text::AsciiLower(server.substr(0, separator));
    server.remove_prefix(separator + kSchemeSeparator.size());
  }
  // Any other scheme, including an empty one as in "://host", gives an empty URL.
  if (scheme != "http" && scheme != "https") return {};
  while (!server.empty() && server.back() == '/') server.remove_suffix(1);
  // Runs after the trailing slashes are gone, so a server of only "/" is refused as empty.
  // Trimming them also avoids a double slash before kPath.
  if (!IsUsableAddress(server)) return {};
  // Only the version is percent-encoded; the server keeps its text, including a port or a folder.
  return scheme + "://" + std::string(server) + std::string(kPath) + "?UpdateProduct=Tarnwick&Version=" +
         PercentEncoded(version) + "&Format=bfml";
}

bf::net::HttpPost UpdateRequest(std::string url) {
  bf::net::HttpPost request;
  request.url = std::move(url);
  request.contentType = "application/x-www-form-urlencoded";
  request.userAgent = "TarnwickAgent";
  request.accept = "text/html, */*";
  request.cookies = true;
  return request;
}

std::u16string UpdateResponseText(const bf::net::HttpReply& reply) {
  const std::string type = bf::text::AsciiLower(reply.contentType);
  // The charset value may be written bare or in quotes, and the type was lowered first so that
  // "UTF-8" matches too. Anything else, including a missing charset, is read as Windows-1252.
  const bool utf8 = type.find("charset=utf-8") != std::string::npos || type.find("charset=\"utf-8\"") != std::string::npos;
  return utf8 ? bf::text::U16(reply.body) : bf::text::FromCp1252(reply.body);
}

}  // namespace ostrel::themes
