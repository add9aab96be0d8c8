// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "worktimer/number_forms.h"

#include <cctype>
#include <charconv>
#include <chrono>
#include <cmath>

namespace tavo {

std::string generalNumber(double value) {
  if (value == 0) return "0";  // also -0
  char buffer[40];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
  std::string text(buffer, result.ptr);
  // The exponent keeps at least two digits, as the general form of printf writes it: "1E+15".
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

std::string clockTime(Runtime& runtime, double minutes) {
  using namespace std::chrono;
  constexpr double kSecondsPerDay = 86400;
  // Whole days from the epoch back to 1 January 100 and on to 31 December 9999.
  constexpr double kDaysBack = 657434, kDaysOn = 2958465;
  const double seconds = std::round(std::fabs(minutes) * 60);
  if (!(seconds / kSecondsPerDay < (minutes < 0 ? kDaysBack : kDaysOn) + 1)) return {};

  // The whole days count from the epoch towards the sign; the time of day is the fraction's size.
  const auto wholeDays = static_cast<long>(std::floor(seconds / kSecondsPerDay));
  const auto timeOfDay =
      static_cast<int>(seconds - static_cast<double>(wholeDays) * kSecondsPerDay);
  const long dayNumber = minutes < 0 ? -wholeDays : wholeDays;

  const year_month_day date{sys_days{year{1899} / December / 30} + days{dayNumber}};
  CalendarTime value;
  value.year = static_cast<int>(date.year());
  value.month = static_cast<int>(static_cast<unsigned>(date.month()));
  value.day = static_cast<int>(static_cast<unsigned>(date.day()));
  value.hour = timeOfDay / 3600;
  value.minute = timeOfDay / 60 % 60;
  value.second = timeOfDay % 60;

  DateTimeParts parts = DateTimeParts::DateAndTime;
  if (dayNumber == 0)
    parts = DateTimeParts::Time;
  else if (timeOfDay == 0)
    parts = DateTimeParts::Date;
  return runtime.localeDateTime(value, parts);
}

}  // namespace tavo
