// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <string>

#include "report/work_log.h"
#include "report/work_log_line.h"

namespace tavo::test {

// A work log of the project's own, dated back from `today` so that it fits any day the tests run:
// five periods in the last week, one before it, and two lines that cannot be read (3 and 8).
inline std::string fixtureLog(std::chrono::sys_days today) {
  const auto on = [&](int daysBack) { return formatLogDate(today - std::chrono::days(daysBack)); };
  return "120\t2:00:00 AM\t" + on(9) + "\tvb\r\n" + "60\t1:00:00 AM\t" + on(5) + "\tงานบ้าน\r\n" +
         "oops\r\n" + "12.5\t12:12:30 AM\t" + on(2) + "\txl\r\n" + "45 min\t12:45:00 AM\t" + on(1) +
         "\telec\r\n" + "90\t1:30:00 AM\t" + on(0) + "\telec\r\n" + "30\t12:30:00 AM\t" + on(0) +
         "\tvb\r\n" + "20\t12:20:00 AM\t13-45-2026\tvb\r\n";
}

}  // namespace tavo::test
