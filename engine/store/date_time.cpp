/*
 * Converts between calendar time and the store's day count, a double whose whole part is the day
 * and whose fraction is the time. Both directions pass through days since 1970-01-01, shifted by
 * kEpochOffset, and reckon in years that begin in March and in eras of 400 years.
 */
#include "engine/store/date_time.h"

#include <chrono>
#include <cmath>
#include <cstdio>

namespace ostrel::store {

namespace {

// Days from 1970-01-01 to the given civil date (proleptic Gregorian).
long DaysFromCivil(long year, unsigned month, unsigned day) {
  // January and February count as the end of the previous year, which puts a leap day last.
  year -= month <= 2;
  // Division truncates towards zero, so the 399 makes negative years round down: -1 falls in era
  // -1, not 0.
  const long era = (year >= 0 ? year : year - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(year - era * 400);
  const unsigned doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long>(doe) - 719468;
}

// Comes to -25569, so 1970-01-01 12:00 is stored as 25569.5.
const long kEpochOffset = DaysFromCivil(1899, 12, 30);

}  // namespace

DateTime ToDateTime(const std::tm& local, int milliseconds) {
  const long days = DaysFromCivil(local.tm_year + 1900, static_cast<unsigned>(local.tm_mon + 1),
                                  static_cast<unsigned>(local.tm_mday)) - kEpochOffset;
  const double seconds = local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + milliseconds / 1000.0;
  return static_cast<double>(days) + seconds / 86400.0;
}

DateTime Now() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm local{};
  localtime_r(&seconds, &local);
  return ToDateTime(local, static_cast<int>(ms));
}

std::tm FromDateTime(DateTime value) {
  // Rounding down keeps the fraction from going negative before the epoch: -0.25 is day -1 at
  // 18:00.
  double days = std::floor(value);
  long z = static_cast<long>(days) + kEpochOffset + 719468;
  const long era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned day = doy - (153 * mp + 2) / 5 + 1;
  const unsigned month = mp < 10 ? mp + 3 : mp - 9;
  const long year = static_cast<long>(yoe) + era * 400 + (month <= 2);
  // To the millisecond, then whole seconds cut off: 14:07:59.6 is still minute 7, second 59.
  long long milliseconds = std::llround((value - days) * 86400000.0);
  // A fraction just short of midnight can round up to a full day, which would give hour 24; it is
  // held at the same day's last millisecond.
  if (milliseconds >= 86400000) milliseconds = 86399999;
  const long seconds = static_cast<long>(milliseconds / 1000);
  std::tm out{};
  out.tm_year = static_cast<int>(year - 1900);
  out.tm_mon = static_cast<int>(month - 1);
  out.tm_mday = static_cast<int>(day);
  out.tm_hour = static_cast<int>(seconds / 3600);
  out.tm_min = static_cast<int>(seconds / 60 % 60);
  out.tm_sec = static_cast<int>(seconds % 60);
  // Leaves it to mktime to work out whether daylight saving time applies.
  out.tm_isdst = -1;
  return out;
}

std::string FormatDateForPeople(DateTime value) {
  const std::tm t = FromDateTime(value);
  char text[80];
  std::snprintf(text, sizeof text, "%02d.%02d.%04d %02d:%02d", t.tm_mday, t.tm_mon + 1, t.tm_year + 1900, t.tm_hour,
                t.tm_min);
  return text;
}

}  // namespace ostrel::store
