#pragma once
// Long values kept in chunks cut where their content says.
//
// A value as long as a mailbox's UID list changes by a few items at its front or its end from
// one write to the next. Kept whole, every such write would store it all again; kept in chunks
// whose ends are chosen by the bytes around them (a rolling hash over the last 64 bytes, as in
// content-defined chunking), an insertion or removal changes only the chunks around it: the
// cuts before it stay where they were, and the cuts after it fall on the same bytes again as
// soon as the hash meets one of them. A write then stores only the chunks it does not find
// among the value's old ones.
//
// Chunks have a least and a greatest length: none is cut shorter (a run of cut points would
// make the value a crowd of tiny rows), and none grows longer (bytes where the hash never cuts,
// a long run of one byte say, still come in bounded chunks).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace bf::store {

// Shorter values are kept whole: chunks pay off only for values of many pages.
inline constexpr std::size_t kChunkedFromBytes = 32 * 1024;
inline constexpr std::size_t kLeastChunkBytes = 1024;
inline constexpr std::size_t kGreatestChunkBytes = 8 * 1024;

// Cuts a stream of bytes into chunks. Feed it the value's bytes in any portions; each whole
// chunk is handed to the callback in order, and Finish hands over the rest.
class ChunkCutter {
 public:
  template <class OnChunk>
  void Feed(std::string_view bytes, OnChunk&& onChunk) {
    for (const char byte : bytes) {
      m_pending.push_back(byte);
      m_hash = (m_hash << 1) + GearOf(static_cast<unsigned char>(byte));
      if (CutsHere()) {
        onChunk(std::string_view(m_pending));
        m_pending.clear();
      }
    }
  }
  template <class OnChunk>
  void Finish(OnChunk&& onChunk) {
    if (!m_pending.empty()) onChunk(std::string_view(m_pending));
    m_pending.clear();
  }

 private:
  static std::uint64_t GearOf(unsigned char byte);
  bool CutsHere() const;

  std::string m_pending;
  // Over every byte so far, never reset: shifted left once a byte, it holds only the last 64
  // bytes, so a cut depends on the bytes before it and not on where the chunk began.
  std::uint64_t m_hash = 0;
};

// A chunk's hash, to find an equal old chunk quickly; equality is then checked byte for byte.
std::uint64_t ChunkHash(std::string_view chunk);

}  // namespace bf::store
