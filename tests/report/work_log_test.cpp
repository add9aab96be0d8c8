// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/work_log.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <fstream>

#include "child_deadline.h"
#include "report/work_log_line.h"
#include "test_folder.h"
#include "worktimer/timer_rig.h"

namespace tavo {
namespace {

using namespace std::chrono;

// Checks how the text of a work log becomes totals and how totals become the summary of a range of
// days. The reader is given single lines, whole strings, small pieces and files, and the lines the
// real dialogue writes; its totals hold one cell per day and work type, with the type as an index
// into a list of names, plus the count and first numbers of unread lines. The summary tests build
// such totals from short logs and pass them to summarize() with the last day and the number of
// days, then check sums, shares and the entries per day.
sys_days date(int y, unsigned m, unsigned d) { return sys_days(year(y) / month(m) / day(d)); }

// The one cell of a log of one period.
std::pair<sys_days, std::pair<std::string, WorkCell>> onlyCell(const WorkTotals& log) {
  // The log must hold at least one cell, so callers check the size first. The name is returned as
  // a copy, so the result does not depend on the log.
  const auto& [number, day] = *log.cells.days().begin();
  const WorkCell& cell = day.front();
  return {sys_days(days(number)), {log.types.at(cell.type), cell}};
}

// A case whose line is not read stops after `read`; its minutes and type keep their defaults and
// are not looked at.
struct LineCase {
  const char* why;
  const char* line;
  bool read;
  double minutes = 0;
  const char* type = "";
};

TEST(WorkLogReader, ReadsEachLineLenientlyAndCountsWhatItCannotRead) {
  // A used time that is no number counts as 0 minutes, while a negative one, or one of 600000
  // minutes where a leap year has 527040, makes the line unread. A TAB may be typed into the used
  // time or the work type, so the date is not always the third field and the type may go on past
  // the next TAB. The byte E9 alone is not valid UTF-8 and comes back as the two bytes of é.
  const LineCase cases[] = {
      {"as the program writes it", "90\t1:30:00 AM\t09-11-2026\telec", true, 90, "elec"},
      {"leading number of a typed time", "45 min\t0:45:00\t09-11-2026\tvb", true, 45, "vb"},
      {"blanks and a plus before it", "  +20\t0:20:00\t09-11-2026\tvb", true, 20, "vb"},
      {"fractional minutes", "12.5\t0:12:30\t09-11-2026\txl", true, 12.5, "xl"},
      {"a point with no whole part", ".5\t0:00:30\t09-11-2026\txl", true, 0.5, "xl"},
      {"zero", "0\t12:00:00 AM\t09-11-2026\trelax", true, 0, "relax"},
      {"a cancelled time box: 0 minutes", "\t12:00:00 AM\t09-11-2026\telec", true, 0, "elec"},
      {"a typed word: 0 minutes", "abc\t12:00:00 AM\t09-11-2026\telec", true, 0, "elec"},
      {"inf is a word too", "inf\t12:00:00 AM\t09-11-2026\telec", true, 0, "elec"},
      {"a decimal comma", "7,5\t12:07:30 AM\t09-11-2026\tvb", true, 7.5, "vb"},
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
      {"more than a year in one period", "600000\t1/1/1900\t09-11-2026\telec", false},
      {"too large for a number", "1e999\t\t09-11-2026\telec", false},
      {"month 13", "90\t1:30:00 AM\t13-11-2026\telec", false},
      {"30 February", "90\t1:30:00 AM\t02-30-2026\telec", false},
      {"29 February of a leap year", "90\t1:30:00 AM\t02-29-2028\telec", true, 90, "elec"},
      {"another date order", "90\t1:30:00 AM\t2026-09-11\telec", false},
      {"one-digit month", "90\t1:30:00 AM\t9-11-2026\telec", false},
  };
  for (const LineCase& c : cases) {
    // Each case runs with all three line ends; the last one leaves the line unended, so it has to
    // be taken in when the input stops.
    for (const auto& [ending, endingName] :
         {std::pair{"\r\n", "CR LF"}, std::pair{"\n", "LF"}, std::pair{"", "none"}}) {
      const WorkTotals log = readWorkLog(std::string(c.line) + ending);
      const std::string context = std::string(c.why) + " / line end " + endingName;
      if (!c.read) {
        EXPECT_TRUE(log.cells.empty()) << context;
        EXPECT_EQ(log.unreadCount, 1u) << context;
        // Line numbers count from 1.
        EXPECT_EQ(log.firstUnreadLines, std::vector<std::size_t>{1}) << context;
        continue;
      }
      ASSERT_EQ(log.cells.size(), 1u) << context;
      EXPECT_EQ(log.unreadCount, 0u) << context;
      const auto typeAndCell = onlyCell(log).second;
      EXPECT_EQ(typeAndCell.first, c.type) << context;
      EXPECT_DOUBLE_EQ(typeAndCell.second.minutes, c.minutes) << context;
      EXPECT_EQ(typeAndCell.second.periods, 1) << context;
    }
  }
}

// Every used time a user can type or cancel, through the real dialogue into the file and back.
TEST(WorkLogReader, ReadsEveryLineTheDialogueWritesAsAPeriodOfItsMinutes) {
  TimerRig rig;
  // The minutes add up to 45 + 12.5 + 100 + 7 = 164.5 in seven periods. The TAB before the 7 lands
  // in the file as typed and shifts the fields after it.
  const std::pair<const char*, double> typed[] = {
      {"45", 45}, {"", 0}, {"abc", 0}, {"12.5 min", 12.5}, {"1e2", 100}, {"\t7", 7}, {"0", 0},
  };
  for (const auto& [usedTime, minutes] : typed) {
    // The answers are used in this order: the work type first, then the used time.
    rig.fd.dialogs.inputs = {"vb", usedTime};
    rig.form.Command9[2].click();  // "stop" of the count-up: Yes, a work type, the used time
  }
  std::string error;
  const std::optional<WorkTotals> log = readWorkLogFile(workLogPath(rig.folder.path()), error);
  ASSERT_TRUE(log) << error;
  // The message is evaluated only when the check fails, and then the list has a first entry to
  // show.
  EXPECT_EQ(log->unreadCount, 0u) << "first: " << log->firstUnreadLines.front();
  // One day is enough, but it must be the rig's own today, as that is the day the clicks are
  // logged under.
  const WorkSummary s = summarize(*log, rig.fd.runtime.today(), 1);
  // Periods of 0 minutes count too, so a cancelled or mistyped time still shows up as a period.
  EXPECT_EQ(s.totalPeriods, static_cast<int>(std::size(typed)));
  double minutes = 0;
  for (const auto& t : typed) minutes += t.second;
  EXPECT_DOUBLE_EQ(s.totalMinutes, minutes);
}

TEST(WorkLogReader, ReadInPiecesItSumsTheSameAndNumbersOnlyTheFirstUnreadLines) {
  // A UTF-8 byte order mark, three bytes, which some editors put at the start of a text file.
  std::string content = "\xEF\xBB\xBF";
  // Good lines have the odd numbers 1 to 29 and broken ones the even numbers 2 to 30: 15 of each,
  // and 15 x 10 = 150 minutes.
  for (int i = 0; i < 30; ++i)
    content += i % 2 ? "broken line\r\n" : "10\t0:10:00\t09-11-2026\tvb\r\n";
  content += "\r\n15\t0:15:00\t09-13-2026\telec";  // an empty line, then no line end at the end
  const WorkTotals whole = readWorkLog(content);
  // Pieces of 1 and 2 bytes cut the three-byte mark apart, and single bytes also part each CR from
  // its LF; 64 bytes bring more than one line at once.
  for (const std::size_t piece : {1u, 2u, 7u, 64u}) {
    WorkLogReader reader;
    for (std::size_t at = 0; at < content.size(); at += piece)
      reader.feed(std::string_view(content).substr(at, piece));
    // Ends the input: the last line has no line end, so only now is it known to be complete.
    const WorkTotals log = reader.finished();
    // Types are numbered in the order they first appear, so vb is 0 and elec 1, the numbers used
    // in the keys below.
    EXPECT_EQ(log.types, (std::vector<std::string>{"vb", "elec"})) << piece;
    EXPECT_EQ(log.cells.size(), 2u) << piece;
    EXPECT_EQ(log.cells.at(WorkTotals::key(date(2026, 9, 11), 0)).periods, 15) << piece;
    EXPECT_DOUBLE_EQ(log.cells.at(WorkTotals::key(date(2026, 9, 11), 0)).minutes, 150) << piece;
    EXPECT_EQ(log.cells.at(WorkTotals::key(date(2026, 9, 13), 1)).periods, 1) << piece;
    EXPECT_EQ(log.unreadCount, 15u) << piece;
    ASSERT_EQ(log.firstUnreadLines.size(), 15u) << piece;
    EXPECT_EQ(log.firstUnreadLines.front(), 2u) << "the mark before the first line is no line";
  }
  EXPECT_EQ(whole.unreadCount, 15u);

  std::string many;
  for (int i = 0; i < 1000; ++i) many += "broken\n";
  const WorkTotals broken = readWorkLog(many);
  EXPECT_EQ(broken.unreadCount, 1000u);
  // The count goes on to 1000 while the list stops at its limit, so a log full of garbage costs
  // little memory. As every line here is broken, the last number kept equals the limit.
  ASSERT_EQ(broken.firstUnreadLines.size(), kShownUnreadLines);
  EXPECT_EQ(broken.firstUnreadLines.back(), kShownUnreadLines);
}

// A last line without a line end, fed in many small pieces as a file is read, costs time in its
// length, not in its square: 8 MB in 16-byte pieces takes milliseconds, where searching all that
// waits on each piece would take minutes. A line longer than any the program writes is counted as
// unread, not held; one just short of that is read.
TEST(WorkLogReader, ALongUnendedLastLineIsReadInLinearTime) {
  const std::string head = "15\t0:15:00\t09-13-2026\t";
  const std::string first = "10\t0:10:00\t09-11-2026\tvb\r\n";
  // The reading runs in a child process that is given 30 seconds, so a slow reader fails this test
  // instead of holding up the whole run.
  const std::optional<int> read = test::exitCodeInChild(
      [&] {
        const auto readInPieces = [&](const std::string& last) {
          const std::string content = first + last;
          WorkLogReader reader;
          for (std::size_t at = 0; at < content.size(); at += 16)
            reader.feed(std::string_view(content).substr(at, 16));
          return reader.finished();
        };
        // Head and type together come to exactly kMaxLineBytes, the longest line still read.
        const std::string longest(WorkLogReader::kMaxLineBytes - head.size(), 'w');
        const WorkTotals kept = readInPieces(head + longest);
        // 8 << 20 is 8388608 bytes, over half a million pieces of 16. The line before it must
        // survive: vb stays the only type, and the overlong line is reported as number 2.
        const WorkTotals overlong = readInPieces(head + std::string(8 << 20, 'w'));
        const bool right = kept.types == std::vector<std::string>{"vb", longest} &&
                           kept.unreadCount == 0 && overlong.types.size() == 1 &&
                           overlong.unreadCount == 1 &&
                           overlong.firstUnreadLines == std::vector<std::size_t>{2};
        // Only an exit code comes back from the child, so the totals are judged in there: 0 for
        // right, 1 for wrong.
        return right ? 0 : 1;
      },
      std::chrono::seconds(30));
  EXPECT_EQ(read, 0) << "nothing: still reading after 30 s";
}

TEST(WorkLogReader, AMissingFileIsAnEmptyLogAndAnUnreadableOneSaysWhy) {
  TestFolder folder;
  std::string error;
  const auto missing = readWorkLogFile(folder.path() + "/tavo.log", error);
  ASSERT_TRUE(missing.has_value());
  // Missing means nothing was logged yet, so the caller gets empty totals and not the nothing that
  // stands for a failure.
  EXPECT_TRUE(missing->cells.empty() && missing->unreadCount == 0);

  std::ofstream(folder.path() + "/tavo.log", std::ios::binary)
      << "90\t1:30:00 AM\t09-11-2026\telec\r\n";
  const auto present = readWorkLogFile(folder.path() + "/tavo.log", error);
  ASSERT_TRUE(present.has_value());
  EXPECT_EQ(present->cells.size(), 1u);

  // A folder where the file should be cannot be read as one.
  const auto unreadable = readWorkLogFile(folder.path(), error);
  EXPECT_FALSE(unreadable.has_value());
  EXPECT_NE(error.find(folder.path()), std::string::npos) << error;
}

TEST(WorkLogSummary, SumsTheRangesDaysPerTypeAndLeavesOutTheDaysBeforeAndAfter) {
  // The vb line comes first, so the reader numbers vb 0 and elec 1, while the summary sorts by
  // name and has elec at 0. The two elec lines of 12-16 fall into one cell.
  const WorkTotals log = readWorkLog(
      "60\t\t12-15-2026\tvb\r\n"    // one day before a 7-day range ending 12-22
      "90\t\t12-16-2026\telec\r\n"  // first day of the range
      "30\t\t12-16-2026\tvb\r\n"
      "15.5\t\t12-16-2026\telec\r\n"
      "45\t\t12-22-2026\txl\r\n"      // today
      "20\t\t12-23-2026\telec\r\n");  // tomorrow: a clock set wrong
  // The given day is itself the last of the range, so 7 days go back 6: 12-22 to 12-16.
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
  // 90 + 15.5 + 30 + 45: neither the 60 minutes of the day before nor the 20 of the day after are
  // in it.
  EXPECT_DOUBLE_EQ(s.totalMinutes, 180.5);
  EXPECT_EQ(s.totalPeriods, 4);
  // 58.45, 16.62 and 24.93 %, which rounded one by one would add up to 99.9.
  EXPECT_DOUBLE_EQ(s.types[0].sharePercent, 58.5);
  EXPECT_DOUBLE_EQ(s.types[1].sharePercent, 16.6);
  EXPECT_DOUBLE_EQ(s.types[2].sharePercent, 24.9);

  EXPECT_EQ(s.days[0].date, date(2026, 12, 16));
  ASSERT_EQ(s.days[0].byType.size(), 2u) << "only the types with work that day";
  // This is an index into the summary's own types, where 0 is elec, and not into the log's, where
  // 0 is vb.
  EXPECT_EQ(s.days[0].byType[0].type, 0u);
  EXPECT_DOUBLE_EQ(s.days[0].byType[0].minutes, 105.5);
  EXPECT_EQ(s.days[0].byType[0].periods, 2);
  EXPECT_EQ(s.days[0].byType[1].type, 1u);
  EXPECT_DOUBLE_EQ(s.days[0].byType[1].minutes, 30);
  EXPECT_DOUBLE_EQ(s.days[0].totalMinutes, 135.5);
  // Days without work keep their place in the list, so the index is the distance from the first
  // day.
  for (int d = 1; d < 6; ++d) EXPECT_TRUE(s.days[d].byType.empty()) << d;
  ASSERT_EQ(s.days[6].byType.size(), 1u);
  EXPECT_EQ(s.days[6].byType[0].type, 2u);
}

// Each share to a tenth, taken down, and the tenths left over to the largest remainders: the
// column adds up to 100.0 and no share is off by a tenth or more.
TEST(WorkLogSummary, SharesAddUpToAHundredByTheLargestRemainders) {
  struct Case {
    std::vector<double> minutes;  // of the types "a", "b", ... in turn
    std::vector<double> shares;
  };
  // Seven equal types have 14.2857 % each: cut to 14.2 they make 99.4, and the six missing tenths
  // go to the first six by name, leaving the last at 14.2. Six types cut to 16.6 make 99.6, so
  // four of them get a tenth.
  const Case cases[] = {
      {{1, 1, 1}, {33.4, 33.3, 33.3}},  // equal remainders: the first by name
      {{2, 1}, {66.7, 33.3}},
      {{1, 1, 1, 1, 1, 1}, {16.7, 16.7, 16.7, 16.7, 16.6, 16.6}},
      {{1, 2, 3, 4, 90}, {1.0, 2.0, 3.0, 4.0, 90.0}},
      // 14.29 % each, rounded one by one 100.1 in all.
      {{1, 1, 1, 1, 1, 1, 1}, {14.3, 14.3, 14.3, 14.3, 14.3, 14.3, 14.2}},
      {{45}, {100.0}},
      {{0, 30}, {0.0, 100.0}},
  };
  for (const Case& c : cases) {
    std::string log;
    for (std::size_t i = 0; i < c.minutes.size(); ++i) {
      char number[32];
      // std::to_chars writes a point whatever the locale and adds no terminating zero, so the
      // string is built up to the end it returns.
      const auto end = std::to_chars(number, number + sizeof number, c.minutes[i]).ptr;
      log += std::string(number, end) + "\t\t12-22-2026\t" + static_cast<char>('a' + i) + "\r\n";
    }
    const WorkSummary s = summarize(readWorkLog(log), date(2026, 12, 22), 1);
    ASSERT_EQ(s.types.size(), c.shares.size()) << log;
    double sum = 0;
    for (std::size_t i = 0; i < c.shares.size(); ++i) {
      EXPECT_DOUBLE_EQ(s.types[i].sharePercent, c.shares[i]) << log << " type " << i;
      // A share is cut down by less than a tenth and raised again by at most one, so it stays
      // within a tenth of the exact value.
      EXPECT_LT(std::fabs(s.types[i].sharePercent - 100 * c.minutes[i] / s.totalMinutes), 0.1);
      sum += s.types[i].sharePercent;
    }
    // Tenths such as 14.3 have no exact binary form, so the sum is compared with a tolerance.
    EXPECT_NEAR(sum, 100.0, 1e-9) << log;
  }
}

TEST(WorkLogSummary, ARangeWithoutWorkHasEveryDayAndNoTypes) {
  const WorkTotals log = readWorkLog("60\t\t01-15-2025\tvb\r\n");
  const WorkSummary s = summarize(log, date(2026, 3, 1), 30);
  EXPECT_TRUE(s.types.empty());
  ASSERT_EQ(s.days.size(), 30u);
  // Thirty days back from 1 March 2026: that day, the 28 of February and 31 January.
  EXPECT_EQ(s.days.front().date, date(2026, 1, 31));
  EXPECT_EQ(s.totalMinutes, 0);
}

}  // namespace
}  // namespace tavo
