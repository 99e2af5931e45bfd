#pragma once
// What store operations answered, seen by a test: a failure fails the test with the store's
// own reason, so that a broken store shows why instead of as a wrong value.
#include <gtest/gtest.h>

#include <utility>

#include "platform/base/status.h"
#include "platform/store/registry.h"

namespace bf::testing {

// For ASSERT_TRUE / EXPECT_TRUE: success, or the failure's message.
inline ::testing::AssertionResult Succeeded(const bf::Status& outcome) {
  if (outcome.ok()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << outcome.message();
}

// What a read or write found; fallback (and a failed test) when it failed.
template <class T>
T Found(bf::Result<T> answer, T fallback = T()) {
  if (answer.ok()) return std::move(answer).value();
  ADD_FAILURE() << answer.message();
  return fallback;
}

// Whether the look found its key or value; a failed look fails the test and found nothing.
inline bool Present(bf::Result<bf::store::Presence> look) {
  return Found(std::move(look), bf::store::Presence::kMissing) == bf::store::Presence::kPresent;
}

}  // namespace bf::testing
