#include "worktimer/number_forms.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace tavo {

std::string generalNumber(double value) {
  if (value == 0) return "0";  // also -0
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.15G", value);
  std::string text = buffer;
  // "1E+015" on some C libraries, "1E+15" here: the exponent keeps at least two digits.
  const auto e = text.find('E');
  if (e != std::string::npos) {
    const std::string mantissa = text.substr(0, e);
    const int exponent = std::atoi(text.c_str() + e + 1);
    std::snprintf(buffer, sizeof buffer, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    text = mantissa + buffer;
  }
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
