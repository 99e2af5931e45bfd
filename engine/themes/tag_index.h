#pragma once
// Where each tag of a theme text occurs, so that the reader's "first occurrence of this tag from
// here on" questions cost a lookup instead of a scan: the reader asks one for every element, and
// answering by scanning made a theme's reading quadratic in its size.
//
// Every "<" that a ">" follows later is an occurrence of "<" + name + ">" for exactly one name:
// the text up to the next ">". The index keys each such "<" by a hash of that name; lookups check
// the bytes, so a hash collision costs time, never a wrong answer.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace ostrel::themes {

class TagIndex {
 public:
  // The text must outlive the index.
  explicit TagIndex(std::string_view text);

  // Position of the first "<" + name + ">" at or after from, or npos. The name must hold no ">".
  std::size_t FindTag(std::string_view name, std::size_t from) const;
  // Number of "<" in [begin, end).
  std::size_t CountOpenings(std::size_t begin, std::size_t end) const;

 private:
  struct Entry {
    std::uint64_t hash;
    std::uint32_t length;
    std::uint32_t position;
  };
  std::string_view m_text;
  std::vector<Entry> m_entries;              // sorted by hash, length, position
  std::vector<std::uint32_t> m_openings;     // every "<", ascending
};

}  // namespace ostrel::themes
