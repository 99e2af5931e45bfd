/*
 * Converts mailbox names between UTF-16 and their form on the wire, in both directions. Encoding
 * copies direct characters and gathers each run of others into one shift, while decoding walks the
 * wire text shift by shift and refuses what it cannot read exactly. Both use the same 64-character
 * alphabet and a bit buffer that moves between 16-bit units and 6-bit digits. Nothing is kept
 * between calls.
 */
#include "platform/mail/mailbox_name.h"

#include <cstdint>

namespace bf::mail {
namespace {

constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+,";

bool IsDirect(char16_t unit) { return unit >= 0x20 && unit <= 0x7e; }

// Must stay the inverse of kBase64; -1 marks a character outside the alphabet.
int Base64Value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == ',') return 63;
  return -1;
}

// The units go out high bits first, six at a time. For U+00E9 the 16 bits give the digits 0 and 14
// and leave 1001, which is filled with two zero bits to 36, so the result is "&AOk-".
void AppendShifted(std::u16string_view units, std::string& out) {
  out += '&';
  std::uint32_t bits = 0;
  int bitCount = 0;
  for (char16_t unit : units) {
    // At most 4 bits wait from the unit before, so 20 are in use at once; older bits shifted off
    // the top were already written.
    bits = (bits << 16) | unit;
    bitCount += 16;
    while (bitCount >= 6) {
      bitCount -= 6;
      out += kBase64[(bits >> bitCount) & 0x3f];
    }
  }
  if (bitCount > 0) out += kBase64[(bits << (6 - bitCount)) & 0x3f];
  out += '-';
}

// Decodes the base64 between "&" and "-" into UTF-16 units; false on bad padding.
bool DecodeShifted(std::string_view encoded, std::u16string& out) {
  // Three digits carry 18 bits: "AOk" yields the unit 0x00E9 and leaves two zero bits as padding.
  std::uint32_t bits = 0;
  int bitCount = 0;
  for (char c : encoded) {
    int value = Base64Value(c);
    if (value < 0) return false;
    bits = (bits << 6) | static_cast<std::uint32_t>(value);
    bitCount += 6;
    if (bitCount >= 16) {
      bitCount -= 16;
      auto unit = static_cast<char16_t>((bits >> bitCount) & 0xffff);
      // A character that could stand for itself must not be encoded (RFC 3501 §5.1.3).
      if (IsDirect(unit)) return false;
      out += unit;
    }
  }
  // Leftover bits are padding: fewer than 6 of them and all zero.
  return bitCount < 6 && (bits & ((1u << bitCount) - 1)) == 0;
}

bool HasLoneSurrogate(std::u16string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    char16_t unit = text[i];
    if (unit >= 0xd800 && unit <= 0xdbff) {
      if (i + 1 >= text.size() || text[i + 1] < 0xdc00 || text[i + 1] > 0xdfff) return true;
      // Steps over the low half of a complete pair, which would otherwise be reported as lone.
      ++i;
    } else if (unit >= 0xdc00 && unit <= 0xdfff) {
      return true;
    }
  }
  return false;
}

}  // namespace

std::string EncodeMailboxName(std::u16string_view name) {
  std::string out;
  std::size_t i = 0;
  while (i < name.size()) {
    if (name[i] == u'&') {
      out += "&-";
      ++i;
    } else if (IsDirect(name[i])) {
      out += static_cast<char>(name[i]);
      ++i;
    } else {
      // "&" counts as direct, so it ends the run and gets its own "&-" on the next turn.
      std::size_t end = i;
      while (end < name.size() && !IsDirect(name[end])) ++end;
      AppendShifted(name.substr(i, end - i), out);
      i = end;
    }
  }
  return out;
}

std::optional<std::u16string> DecodeMailboxName(std::string_view wire) {
  std::u16string out;
  std::size_t i = 0;
  while (i < wire.size()) {
    char c = wire[i];
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7e) {
      return std::nullopt;
    }
    if (c != '&') {
      out += static_cast<char16_t>(c);
      ++i;
      continue;
    }
    // "-" is not a digit of the alphabet, so the first one after "&" must end the shift.
    std::size_t end = wire.find('-', i + 1);
    if (end == std::string_view::npos) return std::nullopt;
    if (end == i + 1) {
      out += u'&';
    } else {
      std::size_t before = out.size();
      if (!DecodeShifted(wire.substr(i + 1, end - i - 1), out) || out.size() == before) {
        return std::nullopt;
      }
    }
    i = end + 1;
  }
  // Checked on the joined text, since DecodeShifted looks at one unit at a time and does not see
  // pairs.
  if (HasLoneSurrogate(out)) return std::nullopt;
  return out;
}

}  // namespace bf::mail
