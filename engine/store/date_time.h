#pragma once
// The store's date-time: days since 1899-12-30 00:00 local time, the fraction of a day for the time.
#include <ctime>
#include <string>

namespace ostrel::store {

using DateTime = double;

DateTime Now();
DateTime ToDateTime(const std::tm& local, int milliseconds = 0);
std::tm FromDateTime(DateTime value);
// "day.month.year hours:minutes" as the stored lists and data file show dates (two-digit fields,
// four-digit year).
std::string FormatListDate(DateTime value);

}  // namespace ostrel::store
