#pragma once
// QTest's QTRY_ macros tell a timeout to QTest's own log and return from the function: under
// GoogleTest the test then passes. These wait the same way and tell GoogleTest. Include this
// after <QTest>.
#include <gtest/gtest.h>

#include <QTest>

#undef QTRY_VERIFY
#undef QTRY_COMPARE
#undef QTRY_COMPARE_WITH_TIMEOUT

#define QTRY_VERIFY(expression) \
  EXPECT_TRUE(QTest::qWaitFor([&] { return static_cast<bool>(expression); })) << #expression
#define QTRY_COMPARE_WITH_TIMEOUT(actual, expected, timeout)                               \
  do {                                                                                     \
    static_cast<void>(QTest::qWaitFor([&] { return (actual) == (expected); }, timeout)); \
    EXPECT_EQ(actual, expected);                                                           \
  } while (false)
#define QTRY_COMPARE(actual, expected) QTRY_COMPARE_WITH_TIMEOUT(actual, expected, 5000)
