#include "platform/store/value_chunks.h"

#include <array>

namespace bf::store {

namespace {

// Cut where the hash's top 11 bits are zero: once in about 2 KB past the least length.
constexpr std::uint64_t kCutMask = 0x7FFull << 53;

constexpr std::uint64_t SplitMix(std::uint64_t& state) {
  std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// A fixed random number per byte value: the same cuts in every run and on every machine, so
// that chunks written by one engine are found again by the next.
constexpr std::array<std::uint64_t, 256> kGear = [] {
  std::array<std::uint64_t, 256> gear{};
  std::uint64_t state = 0x42465247;
  for (auto& entry : gear) entry = SplitMix(state);
  return gear;
}();

}  // namespace

std::uint64_t ChunkCutter::GearOf(unsigned char byte) { return kGear[byte]; }

bool ChunkCutter::CutsHere() const {
  if (m_pending.size() < kLeastChunkBytes) return false;
  return m_pending.size() >= kGreatestChunkBytes || (m_hash & kCutMask) == 0;
}

std::uint64_t ChunkHash(std::string_view chunk) {
  std::uint64_t hash = 14695981039346656037ull;
  for (const char byte : chunk) hash = (hash ^ static_cast<unsigned char>(byte)) * 1099511628211ull;
  return hash;
}

}  // namespace bf::store
