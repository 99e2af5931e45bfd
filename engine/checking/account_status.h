#pragma once
// The values of an account's Status: how the queue and the check see each other's work.
#include <cstdint>
#include <string_view>

#include "engine/store/engine_store.h"

namespace ostrel::checking {

inline constexpr std::int32_t kStatusIdle = 0;      // idle, the last check was good
inline constexpr std::int32_t kStatusQueued = 1;    // waiting in the queue
inline constexpr std::int32_t kStatusChecking = 2;  // being checked (stale after Settings\Timeout)
inline constexpr std::int32_t kStatusFailed = 3;    // the last check failed

// Beside each busy mark the engine that set it is recorded (host, boot, process id, start
// time): the queue's mark in Settings, an account's "being checked" in the account.
inline constexpr std::u16string_view kQueueHolder = u"RetrievingEngine";
inline constexpr std::u16string_view kCheckHolder = u"CheckingEngine";

// A holder belongs to the mark it was recorded with and goes when that mark is released: a
// mark set later by a writer that names no holder is then judged by the Timeout rule, not by
// whether the engine of an earlier, finished check still runs. An empty holder is no holder.
inline void ReleaseHolder(std::u16string_view holderValue, std::u16string_view key1, std::u16string_view key2 = {}) {
  if (store::ValueExists(holderValue, key1, key2)) store::WriteAsciiString(holderValue, "", key1, key2);
}

}  // namespace ostrel::checking
