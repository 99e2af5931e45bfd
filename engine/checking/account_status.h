#pragma once
// The values of an account's Status: how the queue and the check see each other's work.
#include <cstdint>

namespace ostrel::checking {

inline constexpr std::int32_t kStatusIdle = 0;      // idle, the last check was good
inline constexpr std::int32_t kStatusQueued = 1;    // waiting in the queue
inline constexpr std::int32_t kStatusChecking = 2;  // being checked (stale after Settings\Timeout)
inline constexpr std::int32_t kStatusFailed = 3;    // the last check failed

}  // namespace ostrel::checking
