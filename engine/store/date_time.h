#pragma once
// The store's date-time: days since 1899-12-30 00:00 local time, the fraction of a day for the time.
#include <ctime>
#include <string>

namespace ostrel::store {

using DateTime = double;

DateTime Now();
DateTime ToDateTime(const std::tm& local, int milliseconds = 0);
std::tm FromDateTime(DateTime value);
// "dd.mm.yyyy hh:mm", for people reading the store (tools, messages).
std::string FormatDateForPeople(DateTime value);

}  // namespace ostrel::store
