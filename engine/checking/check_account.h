#pragma once
// One complete check of one account and the error status it leaves.
//
// Status values of the account key: Status 0 after a good check, 3 after an error; StatusInfo
// "severity_code_message" (severity always 1); ErrorCount counts consecutive failures up to
// 1000; PermanentError is 1 from the second failure in a row on, so a passing hiccup can be
// told from a lasting problem.
#include <cstdint>
#include <string_view>

#include "engine/run/run.h"

namespace ostrel::checking {

inline constexpr std::int32_t kMaxErrorCount = 1000;

class ConnectionAhead;

// Connect, scan and record the outcome. Never throws: an unexpected failure is recorded as
// "Mail retrieval exception." and releases the run's mail clients.
// A connection opened ahead for the account (see ConnectionAhead) is taken when it fits.
void CheckAccount(run::Run& run, std::u16string_view account, ConnectionAhead* ahead = nullptr);

// Does nothing for an account that does not exist.
void RecordCheckError(std::u16string_view account, std::u16string_view message, std::int32_t code,
                      std::int32_t severity = 1);

}  // namespace ostrel::checking
