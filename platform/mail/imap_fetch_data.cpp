#include "platform/mail/imap_fetch_data.h"

#include <optional>

#include "platform/mail/mail_limits.h"
#include "platform/text/utf.h"

namespace bf::mail {
namespace {

// BODY[] and RFC822, also as a partial answer "BODY[]<0>".
bool NamesWholeMessage(const ImapValue& name) {
  if (name.IsAtom("BODY[]") || name.IsAtom("RFC822")) return true;
  ImapValue head{ImapValue::Type::kAtom, name.text.substr(0, 7), {}};
  return name.text.size() > 7 && head.IsAtom("BODY[]<");
}

// The bytes of a flag after its optional leading backslash: printable ASCII but the list and
// string delimiters and the atom specials. The general parser takes a run of these as one atom
// that ends where the run ends, at a space or ")".
constexpr bool IsPlainFlagChar(char c) {
  if (c <= 0x20 || c >= 0x7f) return false;
  switch (c) {
    case '(': case ')': case '{': case '"': case '%': case '*': case '\\': case '[': case ']':
      return false;
    default:
      return true;
  }
}

// A cursor over one line in the plain form; each step either matches exactly or reports that
// the line is not plain.
class PlainLine {
 public:
  explicit PlainLine(std::string_view line) : m_rest(line) {}

  bool Skip(std::string_view word) {
    if (!m_rest.starts_with(word)) return false;
    m_rest.remove_prefix(word.size());
    return true;
  }
  bool AtEnd() const { return m_rest.empty(); }

  // The run of digits at the cursor as a number; nothing for no digits or too large a number.
  template <class Value>
  std::optional<Value> Decimal() {
    const std::string_view digits = text::LeadingDigits(m_rest);
    m_rest.remove_prefix(digits.size());
    return ParseDecimal<Value>(digits);
  }

  // A flag ("\Seen", "$Label1"); empty when there is none at the cursor.
  std::string_view Flag() {
    std::size_t length = !m_rest.empty() && m_rest.front() == '\\' ? 1 : 0;
    const std::size_t nameStart = length;
    while (length < m_rest.size() && IsPlainFlagChar(m_rest[length])) ++length;
    if (length == nameStart) return {};
    const std::string_view flag = m_rest.substr(0, length);
    m_rest.remove_prefix(length);
    return flag;
  }

 private:
  std::string_view m_rest;
};

// The general parser reads the atom NIL as NIL, which is no flag.
bool IsNil(std::string_view word) { return word.size() == 3 && text::AsciiUpper(word) == "NIL"; }

// After "FLAGS (": the flags up to and including the closing ")".
bool ReadPlainFlags(PlainLine& line, MessageFlags& flags) {
  flags.names.clear();
  if (line.Skip(")")) return true;
  for (;;) {
    const std::string_view flag = line.Flag();
    if (flag.empty() || IsNil(flag)) return false;
    flags.names.emplace_back(flag);
    if (line.Skip(")")) return true;
    if (!line.Skip(" ")) return false;
  }
}

}  // namespace

void ClearFetched(FetchedMessage& message, std::uint32_t sequence) {
  message.sequence = sequence;
  message.uid = 0;
  message.hasFlags = false;
  message.flags.names.clear();
  message.hasSize = false;
  message.size = 0;
  message.header.clear();
  message.message.clear();
}

bool ReadFetchItems(const ImapValue& list, FetchedMessage& message) {
  if (!list.IsList() || list.items.size() % 2 != 0) return false;
  for (std::size_t i = 0; i < list.items.size(); i += 2) {
    const ImapValue& name = list.items[i];
    const ImapValue& value = list.items[i + 1];
    if (name.type != ImapValue::Type::kAtom) return false;
    bool isText = value.type == ImapValue::Type::kString || value.IsNil() ||
                  value.type == ImapValue::Type::kAtom;
    if (name.IsAtom("UID")) {
      auto uid = value.type == ImapValue::Type::kAtom ? ParseDecimal<std::uint32_t>(value.text) : std::nullopt;
      if (!uid || *uid == 0) return false;
      message.uid = *uid;
    } else if (name.IsAtom("FLAGS")) {
      if (!value.IsList()) return false;
      message.flags.names.clear();
      for (const ImapValue& item : value.items)
        if (item.type == ImapValue::Type::kAtom) message.flags.names.push_back(item.text);
      message.hasFlags = true;
    } else if (name.IsAtom("RFC822.SIZE")) {
      auto size = value.type == ImapValue::Type::kAtom ? ParseDecimal<std::uint64_t>(value.text) : std::nullopt;
      if (!size) return false;
      message.size = *size;
      message.hasSize = true;
    } else if (name.IsAtom("BODY[HEADER]") || name.IsAtom("RFC822.HEADER")) {
      if (!isText) return false;
      message.header = value.text;
    } else if (NamesWholeMessage(name)) {
      if (!isText) return false;
      message.message = value.text;
    }
    // Anything else (MODSEQ, INTERNALDATE, ...) was not asked for and is skipped.
  }
  return true;
}

bool ReadPlainFetchLine(std::string_view text, FetchedMessage& message) {
  PlainLine line(text);
  if (!line.Skip("* ")) return false;
  const auto number = line.Decimal<std::uint32_t>();
  if (!number || !line.Skip(" FETCH (")) return false;
  ClearFetched(message, *number);
  for (;;) {
    if (line.Skip("UID ")) {
      const auto uid = line.Decimal<std::uint32_t>();
      if (!uid || *uid == 0) return false;
      message.uid = *uid;
    } else if (line.Skip("RFC822.SIZE ")) {
      const auto size = line.Decimal<std::uint64_t>();
      if (!size) return false;
      message.size = *size;
      message.hasSize = true;
    } else if (line.Skip("FLAGS (")) {
      if (!ReadPlainFlags(line, message.flags)) return false;
      message.hasFlags = true;
    } else {
      return false;
    }
    if (line.Skip(")\r\n")) return line.AtEnd();
    if (!line.Skip(" ")) return false;
  }
}

}  // namespace bf::mail
