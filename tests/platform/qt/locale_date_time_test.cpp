// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop's rendering of a date-time value, in the locales of two desktops.
#include <gtest/gtest.h>

#include <QLocale>

#include "platform/qt/qt_runtime.h"

namespace tavo {
namespace {

// One rendering to check: the chosen parts of value, written the way locale does, must equal text
// exactly.
struct LocaleCase {
  QLocale locale;
  CalendarTime value;
  DateTimeParts parts;
  const char* text;
};

TEST(LocaleDateTime, TimeWithSecondsAndShortDateWithFourDigitYear) {
  const QLocale us(QLocale::English, QLocale::UnitedStates);
  const QLocale spain(QLocale::Spanish, QLocale::Spain);  // 24 hours, no leading zero
  const QLocale germany(QLocale::German, QLocale::Germany);
  const CalendarTime at0130{1899, 12, 30, 1, 30, 0};
  // The hour after midnight tells the clocks apart: 12:45 AM on the 12-hour one, 0:45 on the
  // 24-hour one.
  const CalendarTime at0045{1899, 12, 30, 0, 45, 0};
  // Single digits throughout except the hour: minutes and seconds keep their leading zero (05:09),
  // while day and month stay unpadded (1/1). Day and month are equal here, so it is the 31
  // December rows that show their order.
  const CalendarTime evening{1900, 1, 1, 18, 5, 9};
  const LocaleCase cases[] = {
      {us, at0130, DateTimeParts::Time, "1:30:00 AM"},
      {us, at0045, DateTimeParts::Time, "12:45:00 AM"},
      {us, evening, DateTimeParts::DateAndTime, "1/1/1900 6:05:09 PM"},
      {us, {1899, 12, 31}, DateTimeParts::Date, "12/31/1899"},
      {spain, at0045, DateTimeParts::Time, "0:45:00"},
      {spain, evening, DateTimeParts::DateAndTime, "1/1/1900 18:05:09"},
      {germany, at0130, DateTimeParts::Time, "01:30:00"},
      {germany, {1899, 12, 31}, DateTimeParts::Date, "31.12.1899"},
  };
  for (const LocaleCase& c : cases)
    EXPECT_EQ(localeDateTime(c.locale, c.value, c.parts), c.text) << c.locale.name().toStdString();
}

}  // namespace
}  // namespace tavo
