#pragma once
// The bytes a reply parser has been given and not yet consumed, shared by the IMAP and POP3
// parsers. Bytes are appended at the back and consumed from the front by a cursor; the consumed
// front is dropped only when everything is consumed or it has grown past a bound, so that a
// burst of short replies in one read is not copied down once per reply.
#include <cstddef>
#include <string>
#include <string_view>

namespace bf::mail {

class ParseBuffer {
 public:
  void Append(std::string_view bytes) { m_bytes.append(bytes); }
  bool Empty() const { return m_offset == m_bytes.size(); }
  std::size_t Size() const { return m_bytes.size() - m_offset; }
  // The unconsumed bytes; valid until the next Append or Compact.
  std::string_view Rest() const { return std::string_view(m_bytes).substr(m_offset); }
  char Front() const { return m_bytes[m_offset]; }
  void Consume(std::size_t count) { m_offset += count; }
  // Empties a wholly consumed buffer, or drops a consumed front longer than bound.
  void Compact(std::size_t bound) {
    if (Empty()) {
      m_bytes.clear();
      m_offset = 0;
    } else if (m_offset > bound) {
      m_bytes.erase(0, m_offset);
      m_offset = 0;
    }
  }

 private:
  std::string m_bytes;
  std::size_t m_offset = 0;
};

}  // namespace bf::mail
