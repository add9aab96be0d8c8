#include "report/work_log.h"

#include <gtest/gtest.h>

#include <fstream>

#include "test_folder.h"

namespace tavo {
namespace {

using namespace std::chrono;

sys_days date(int y, unsigned m, unsigned d) { return sys_days(year(y) / month(m) / day(d)); }

struct LineCase {
  const char* why;
  const char* line;
  bool read;
  double minutes = 0;
  const char* type = "";
};

TEST(WorkLogReader, ReadsEachLineLenientlyAndCountsWhatItCannotRead) {
  const LineCase cases[] = {
      {"as the program writes it", "90\t1:30:00 AM\t09-11-2026\telec", true, 90, "elec"},
      {"leading number of a typed time", "45 min\t0:45:00\t09-11-2026\tvb", true, 45, "vb"},
      {"blanks and a plus before it", "  +20\t0:20:00\t09-11-2026\tvb", true, 20, "vb"},
      {"fractional minutes", "12.5\t0:12:30\t09-11-2026\txl", true, 12.5, "xl"},
      {"a point with no whole part", ".5\t0:00:30\t09-11-2026\txl", true, 0.5, "xl"},
      {"zero", "0\t12:00:00 AM\t09-11-2026\trelax", true, 0, "relax"},
      {"both boxes cancelled: no work type", "5\t0:05:00\t09-11-2026\t", true, 5, ""},
      {"non-ASCII work type", "30\t0:30:00\t09-11-2026\tงานบ้าน", true, 30, "งานบ้าน"},
      {"Latin-1 work type kept as its letters", "30\t0:30:00\t09-11-2026\tcaf\xe9", true, 30,
       "caf\xc3\xa9"},
      {"blanks around the work type", "30\t0:30:00\t09-11-2026\t stock \t", true, 30, "stock"},
      {"a TAB typed into the work type", "30\t0:30:00\t09-11-2026\tread\tnews", true, 30,
       "read\tnews"},
      {"a TAB typed into the used time", "30\tmin\t0:30:00\t09-11-2026\tvb", true, 30, "vb"},
      {"short: three fields", "90\t1:30:00 AM\t09-11-2026", false},
      {"short: no TAB at all", "90 1:30:00 AM 09-11-2026 elec", false},
      {"negative minutes", "-30\t12:00:00 AM\t09-11-2026\telec", false},
      {"no leading number", "abc\t12:00:00 AM\t09-11-2026\telec", false},
      {"empty used time", "\t12:00:00 AM\t09-11-2026\telec", false},
      {"not a number but inf", "inf\t12:00:00 AM\t09-11-2026\telec", false},
      {"more than a year in one period", "600000\t1/1/1900\t09-11-2026\telec", false},
      {"month 13", "90\t1:30:00 AM\t13-11-2026\telec", false},
      {"30 February", "90\t1:30:00 AM\t02-30-2026\telec", false},
      {"29 February of a leap year", "90\t1:30:00 AM\t02-29-2028\telec", true, 90, "elec"},
      {"another date order", "90\t1:30:00 AM\t2026-09-11\telec", false},
      {"one-digit month", "90\t1:30:00 AM\t9-11-2026\telec", false},
  };
  for (const LineCase& c : cases) {
    for (const auto& [ending, endingName] :
         {std::pair{"\r\n", "CR LF"}, std::pair{"\n", "LF"}, std::pair{"", "none"}}) {
      const WorkLog log = readWorkLog(std::string(c.line) + ending);
      const std::string context = std::string(c.why) + " / line end " + endingName;
      if (!c.read) {
        EXPECT_TRUE(log.periods.empty()) << context;
        EXPECT_EQ(log.unreadLines, std::vector<std::size_t>{1}) << context;
        continue;
      }
      ASSERT_EQ(log.periods.size(), 1u) << context;
      EXPECT_TRUE(log.unreadLines.empty()) << context;
      EXPECT_DOUBLE_EQ(log.periods[0].minutes, c.minutes) << context;
      EXPECT_EQ(log.types.at(log.periods[0].type), c.type) << context;
    }
  }
}

TEST(WorkLogReader, NumbersTheLinesItSkipsAndKeepsTheRestWhateverTheLineEnds) {
  const std::string content =
      "90\t1:30:00 AM\t09-11-2026\telec\r\n"
      "broken line\r\n"
      "\r\n"
      "30\t0:30:00\t09-12-2026\tvb\n"
      "-5\t0:00:00\t09-12-2026\tvb\r\n"
      "15\t0:15:00\t09-13-2026\telec";
  const WorkLog log = readWorkLog(content);
  EXPECT_EQ(log.unreadLines, (std::vector<std::size_t>{2, 5})) << "the empty line 3 is no loss";
  ASSERT_EQ(log.periods.size(), 3u);
  EXPECT_EQ(log.types, (std::vector<std::string>{"elec", "vb"}));
  EXPECT_EQ(log.periods[0].date, date(2026, 9, 11));
  EXPECT_EQ(log.periods[1].date, date(2026, 9, 12));
  EXPECT_EQ(log.periods[2].date, date(2026, 9, 13));
  EXPECT_EQ(log.periods[2].type, log.periods[0].type);
}

TEST(WorkLogReader, AMissingFileIsAnEmptyLogAndAnUnreadableOneSaysWhy) {
  TestFolder folder;
  std::string error;
  const auto missing = readWorkLogFile(folder.path() + "/tavo.log", error);
  ASSERT_TRUE(missing.has_value());
  EXPECT_TRUE(missing->periods.empty() && missing->unreadLines.empty());

  std::ofstream(folder.path() + "/tavo.log", std::ios::binary)
      << "90\t1:30:00 AM\t09-11-2026\telec\r\n";
  const auto present = readWorkLogFile(folder.path() + "/tavo.log", error);
  ASSERT_TRUE(present.has_value());
  EXPECT_EQ(present->periods.size(), 1u);

  // A folder where the file should be cannot be read as one.
  const auto unreadable = readWorkLogFile(folder.path(), error);
  EXPECT_FALSE(unreadable.has_value());
  EXPECT_NE(error.find(folder.path()), std::string::npos) << error;
}

TEST(WorkLogSummary, SumsTheRangesDaysPerTypeAndLeavesOutTheDaysBeforeAndAfter) {
  const WorkLog log = readWorkLog(
      "60\t\t12-15-2026\tvb\r\n"    // one day before a 7-day range ending 12-22
      "90\t\t12-16-2026\telec\r\n"  // first day of the range
      "30\t\t12-16-2026\tvb\r\n"
      "15.5\t\t12-16-2026\telec\r\n"
      "45\t\t12-22-2026\txl\r\n"      // today
      "20\t\t12-23-2026\telec\r\n");  // tomorrow: a clock set wrong
  const WorkSummary s = summarize(log, date(2026, 12, 22), 7);
  EXPECT_EQ(s.first, date(2026, 12, 16));
  EXPECT_EQ(s.last, date(2026, 12, 22));
  ASSERT_EQ(s.days.size(), 7u);
  ASSERT_EQ(s.types.size(), 3u);
  EXPECT_EQ(s.types[0].type, "elec");
  EXPECT_EQ(s.types[1].type, "vb");
  EXPECT_EQ(s.types[2].type, "xl");
  EXPECT_EQ(s.types[0].periods, 2);
  EXPECT_DOUBLE_EQ(s.types[0].minutes, 105.5);
  EXPECT_DOUBLE_EQ(s.types[1].minutes, 30);
  EXPECT_DOUBLE_EQ(s.types[2].minutes, 45);
  EXPECT_DOUBLE_EQ(s.totalMinutes, 180.5);
  EXPECT_EQ(s.totalPeriods, 4);
  EXPECT_NEAR(s.types[0].sharePercent, 100 * 105.5 / 180.5, 1e-9);

  EXPECT_EQ(s.days[0].date, date(2026, 12, 16));
  EXPECT_EQ(s.days[0].minutes, (std::vector<double>{105.5, 30, 0}));
  EXPECT_EQ(s.days[0].periods, (std::vector<int>{2, 1, 0}));
  EXPECT_DOUBLE_EQ(s.days[0].totalMinutes, 135.5);
  for (int d = 1; d < 6; ++d) EXPECT_EQ(s.days[d].totalPeriods, 0) << d;
  EXPECT_EQ(s.days[6].minutes, (std::vector<double>{0, 0, 45}));
}

TEST(WorkLogSummary, ARangeWithoutWorkHasEveryDayAndNoTypes) {
  const WorkLog log = readWorkLog("60\t\t01-15-2025\tvb\r\n");
  const WorkSummary s = summarize(log, date(2026, 3, 1), 30);
  EXPECT_TRUE(s.types.empty());
  ASSERT_EQ(s.days.size(), 30u);
  EXPECT_EQ(s.days.front().date, date(2026, 1, 31));
  EXPECT_EQ(s.totalMinutes, 0);
}

}  // namespace
}  // namespace tavo
