/*
 * Appends the installation's key to an entry and hashes the result byte by byte.
 */
#include "engine/checking/message_digest.h"

#include "engine/store/installation.h"
#include "platform/mail/md5.h"
#include "platform/text/utf.h"

namespace ostrel::checking {

std::u16string MessageDigest(std::u16string_view uid) {
  std::u16string text(uid);
  text += bf::text::U16(store::Installation().hashingKey);
  std::string bytes;
  bytes.reserve(text.size() * 2);
  for (const char16_t unit : text) {
    // Masking and shifting fix the byte order whatever the host's: U+0041 gives 41 00.
    bytes.push_back(static_cast<char>(unit & 0xFF));
    bytes.push_back(static_cast<char>(unit >> 8));
  }
  return bf::text::U16(bf::mail::Md5Hex(bytes));
}

}  // namespace ostrel::checking
