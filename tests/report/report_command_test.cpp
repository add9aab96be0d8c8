// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/report_command.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <tuple>

#include "blocking_fifo.h"
#include "comma_locale.h"
#include "report/fixture_log.h"
#include "test_folder.h"

namespace tavo {
namespace {

using namespace std::chrono;

// Checks the text and exit codes of the report command against a work log in a temporary folder. A
// test keeps the log the fixture wrote or writes its own, then as a rule calls run(), which turns
// option values into a request and passes it on with a fixed day as today. The report lands in one
// string stream and the messages in another, so each can be compared on its own. Exit code 0 means
// a report came out, 1 a log that could not be read, 2 a refused option value. With today fixed,
// the expected dates hold whenever the tests run.
const sys_days kToday = sys_days(year(2026) / 12 / 22);

class ReportCommandTest : public ::testing::Test {
 protected:
  // The stream is a temporary that closes at the end of the statement, so the whole log is on disk
  // before the test body reads it. A test that needs other lines opens the same path again, which
  // empties the file first.
  void SetUp() override { std::ofstream(logPath, std::ios::binary) << test::fixtureLog(kToday); }

  // The values given to --days and --format; nothing: not given.
  int run(std::optional<std::string> days, std::optional<std::string> format = std::nullopt) {
    // A test may call run() several times; emptying both streams leaves in them only what the
    // latest call wrote.
    out.str(""), err.str("");
    ReportRequest request;
    std::optional<std::string> wrong;
    if (days) wrong = readReportDays(*days, request);
    // The format is looked at only once the days were accepted, so err names the first refused
    // value and no second one.
    if (format && !wrong) wrong = readReportFormat(*format, request);
    // A refused value ends the call before the log is opened, which is why out stays empty with
    // exit code 2.
    if (wrong) {
      err << *wrong;
      return 2;
    }
    return runReportCommand(request, logPath, kToday, out, err);
  }

  // Must stay above logPath: members are initialised in the order they are declared, and logPath
  // is built from the folder's path.
  TestFolder folder;
  std::string logPath = folder.path() + "/tavo.log";
  std::ostringstream out, err;
};

TEST_F(ReportCommandTest, TableShowsTheTypesTheirSharesTheDaysWithWorkAndTheUnreadLines) {
  ASSERT_EQ(run("7"), 0) << err.str();
  // Seven days ending on 12-22 begin on 12-16, so the 120 minutes of 12-13 stay out and 60 + 12.5
  // + 45 + 90 + 30 = 237.5 remain. The shares cut to a tenth are 56.8, 12.6, 5.2 and 25.2,
  // together 99.8; the two missing tenths go to xl and งานบ้าน, which have the largest remainders.
  // Days without work get no row.
  EXPECT_EQ(out.str(),
            "Work log, last 7 days (12-16-2026 to 12-22-2026)\n"
            "\n"
            "work type  periods  minutes    share\n"
            "elec             2      135   56.8 %\n"
            "vb               1       30   12.6 %\n"
            "xl               1     12.5    5.3 %\n"
            "งานบ้าน           1       60   25.3 %\n"
            "total            5    237.5  100.0 %\n"
            "\n"
            "day         elec  vb    xl  งานบ้าน  total\n"
            "12-17-2026     0   0     0      60     60\n"
            "12-20-2026     0   0  12.5       0   12.5\n"
            "12-21-2026    45   0     0       0     45\n"
            "12-22-2026    90  30     0       0    120\n"
            "\n"
            "2 lines could not be read: 3, 8\n");
  EXPECT_EQ(err.str(), "");
}

TEST_F(ReportCommandTest, CsvHasARowPerDayAndTypeAndNamesTheUnreadLinesApart) {
  ASSERT_EQ(run("10", "csv"), 0);
  // Ten days reach back to 12-13, so the 120 minutes left out of the 7-day reports are the first
  // row here.
  EXPECT_EQ(out.str(),
            "date,work type,periods,minutes\n"
            "2026-12-13,vb,1,120\n"
            "2026-12-17,งานบ้าน,1,60\n"
            "2026-12-20,xl,1,12.5\n"
            "2026-12-21,elec,1,45\n"
            "2026-12-22,elec,1,90\n"
            "2026-12-22,vb,1,30\n");
  // The unread lines go to err, so that out holds nothing but rows and can be piped into another
  // program.
  EXPECT_EQ(err.str(), "tavo: 2 lines could not be read in " + logPath + ": 3, 8\n");
}

TEST_F(ReportCommandTest, JsonHoldsTotalsTypesDaysAndUnreadLines) {
  ASSERT_EQ(run("7", "json"), 0);
  // The figures are those of the 7-day table. Here the unread lines are part of the document
  // itself, and a day's byType names only the types worked on that day.
  EXPECT_EQ(out.str(),
            "{\n"
            "  \"from\": \"2026-12-16\",\n"
            "  \"to\": \"2026-12-22\",\n"
            "  \"days\": 7,\n"
            "  \"periods\": 5,\n"
            "  \"minutes\": 237.5,\n"
            "  \"types\": [\n"
            "    {\"type\": \"elec\", \"periods\": 2, \"minutes\": 135, \"share\": 56.8},\n"
            "    {\"type\": \"vb\", \"periods\": 1, \"minutes\": 30, \"share\": 12.6},\n"
            "    {\"type\": \"xl\", \"periods\": 1, \"minutes\": 12.5, \"share\": 5.3},\n"
            "    {\"type\": \"งานบ้าน\", \"periods\": 1, \"minutes\": 60, \"share\": 25.3}\n"
            "  ],\n"
            "  \"perDay\": [\n"
            "    {\"date\": \"2026-12-17\", \"periods\": 1, \"minutes\": 60, \"byType\": "
            "{\"งานบ้าน\": 60}},\n"
            "    {\"date\": \"2026-12-20\", \"periods\": 1, \"minutes\": 12.5, \"byType\": "
            "{\"xl\": 12.5}},\n"
            "    {\"date\": \"2026-12-21\", \"periods\": 1, \"minutes\": 45, \"byType\": "
            "{\"elec\": 45}},\n"
            "    {\"date\": \"2026-12-22\", \"periods\": 2, \"minutes\": 120, \"byType\": "
            "{\"elec\": 90, \"vb\": 30}}\n"
            "  ],\n"
            "  \"unreadLineCount\": 2,\n"
            "  \"unreadLines\": [3, 8]\n"
            "}\n");
}

TEST_F(ReportCommandTest, TheTableAlignsWideLettersAndTellsTheEmptyTypeFromOneNamedLikeIt) {
  std::ofstream(logPath, std::ios::binary) << "30\t\t12-22-2026\tvb\r\n"
                                           << "20\t\t12-22-2026\t日本語\r\n"
                                           << "10\t\t12-22-2026\t🍅\r\n"
                                           << "5\t\t12-22-2026\t\r\n"
                                           << "5\t\t12-22-2026\t(no work type)\r\n";
  ASSERT_EQ(run("1"), 0);
  // Padding has to count screen columns, not bytes or code points: 日本語 is 9 bytes and 3 code
  // points but 6 columns, 🍅 is 4 bytes and 2 columns. The quotes keep the type really called "(no
  // work type)" apart from the label of the empty one; both have 5 of 70 minutes and stay separate
  // rows.
  EXPECT_EQ(out.str(),
            "Work log, last 1 day (12-22-2026 to 12-22-2026)\n"
            "\n"
            "work type         periods  minutes    share\n"
            "(no work type)          1        5    7.1 %\n"
            "\"(no work type)\"        1        5    7.1 %\n"
            "vb                      1       30   42.9 %\n"
            "日本語                  1       20   28.6 %\n"
            "🍅                      1       10   14.3 %\n"
            "total                   5       70  100.0 %\n"
            "\n"
            "day         (no work type)  \"(no work type)\"  vb  日本語  🍅  total\n"
            "12-22-2026               5                 5  30      20  10     70\n");
}

TEST_F(ReportCommandTest, ManyTypesShareAnOtherColumnAndManyUnreadLinesAreCountedWithTheFirst) {
  std::string log;
  // Type t gets t minutes, 55 in all, so the order by minutes is known and differs from the order
  // by name.
  for (int t = 1; t <= 10; ++t)
    log += std::to_string(t) + "\t\t12-22-2026\ttype" + std::to_string(t) + "\r\n";
  for (int i = 0; i < 59895; ++i) log += "?\r\n";
  std::ofstream(logPath, std::ios::binary) << log;
  ASSERT_EQ(run("1"), 0);
  const std::string table = out.str();
  // The eight types with the most minutes keep a column, in order of name, which puts type10
  // before type3. The two smallest, type1 and type2, are summed as "other": 1 + 2 = 3.
  EXPECT_NE(table.find("day         type10  type3  type4  type5  type6  type7  type8  type9  "
                       "other  total\n"
                       "12-22-2026      10      3      4      5      6      7      8      9      "
                       "3     55\n"),
            std::string::npos)
      << table;
  EXPECT_NE(table.find("type1            1        1    1.8 %\n"), std::string::npos)
      << "the type table still has them all: " << table;
  // On failure only the last 300 characters are printed, since the message looked for stands at
  // the end.
  EXPECT_TRUE(table.ends_with(
      "\n59895 lines could not be read: 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, "
      "24, 25, 26, 27, 28, 29, 30 and 59875 more\n"))
      << table.substr(table.size() - std::min<std::size_t>(table.size(), 300));
  ASSERT_EQ(run("1", "json"), 0);
  EXPECT_NE(out.str().find("\"unreadLineCount\": 59895,\n  \"unreadLines\": [11, 12, 13"),
            std::string::npos);
}

// The process's address space, in bytes.
std::size_t addressSpace() {
  std::ifstream status("/proc/self/status");
  std::string line;
  // The kernel gives the figure in kB after the 7 characters of "VmSize:". std::stoul skips the
  // blanks before the number and stops at the unit; the factor 1024 makes it bytes.
  while (std::getline(status, line))
    if (line.rfind("VmSize:", 0) == 0) return std::stoul(line.substr(7)) * 1024;
  return 0;
}

// The table and the JSON of a century, with 256 MiB more address space than the process has: 0
// when both came out whole.
int reportACenturyInLittleMemory(const std::string& logPath) {
  // The limit is set relative to what the process already has mapped, because that differs from
  // build to build; a fixed limit could be used up before the report starts.
  const rlimit limit{addressSpace() + (std::size_t{256} << 20), RLIM_INFINITY};
  ::setrlimit(RLIMIT_AS, &limit);
  std::ostringstream table, json, ignored;
  if (runReportCommand({36525, ReportFormat::Table}, logPath, kToday, table, ignored) != 0)
    return 1;
  if (runReportCommand({36525, ReportFormat::Json}, logPath, kToday, json, ignored) != 0) return 2;
  // Each step that can fail has its own return value, 1 to 4, so the exit code tells which one it
  // was. 10000 periods of 30 minutes make the 300000.
  if (table.str().find("total        10000   300000  100.0 %") == std::string::npos) return 3;
  return json.str().find("\"periods\": 10000,") == std::string::npos ? 4 : 0;
}

// Ten thousand types on one day, reported over a century: memory for the entries, not for every
// day times every type (that would be gigabytes).
TEST_F(ReportCommandTest, ManyTypesOverManyDaysFitInTheMemoryOfTheirEntries) {
  std::ofstream log(logPath, std::ios::binary);
  for (int t = 0; t < 10000; ++t) log << "30\t\t12-22-2026\ttype" << t << "\r\n";
  // The log must be closed before the report reads it, or the last lines could still be in the
  // stream's buffer.
  log.close();
  // EXPECT_EXIT runs the statement in a child process, so the lowered memory limit ends with it
  // and does not reach the tests that follow. A full grid would be 36525 x 10000 = 365 million
  // cells.
  EXPECT_EXIT(std::exit(reportACenturyInLittleMemory(logPath)), ::testing::ExitedWithCode(0), "");
}

TEST_F(ReportCommandTest, NumbersKeepTheirPointUnderACommaDecimalLocale) {
  CommaDecimalLocale german;
  // Without this check the test would pass on a machine lacking the locale, where the point was
  // never at risk.
  ASSERT_TRUE(german.active()) << "no de_DE.UTF-8: run the tests through scripts/test";
  ASSERT_EQ(run("7", "json"), 0);
  EXPECT_NE(out.str().find("\"minutes\": 237.5,"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("\"share\": 56.8}"), std::string::npos) << out.str();
  ASSERT_EQ(run("7"), 0);
  EXPECT_NE(out.str().find("elec             2      135   56.8 %"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("12-20-2026     0   0  12.5"), std::string::npos) << out.str();
}

TEST_F(ReportCommandTest, ThirtyDaysUnlessToldAndEmptyRangesSaySo) {
  // With no value given, the request keeps the days it was created with. Thirty days ending on
  // 12-22 begin on 11-23 and take in the 120 minutes of 12-13: 237.5 + 120 = 357.5.
  ASSERT_EQ(run(std::nullopt), 0);
  EXPECT_NE(out.str().find("last 30 days (11-23-2026 to 12-22-2026)"), std::string::npos);
  EXPECT_NE(out.str().find("total            6    357.5  100.0 %"), std::string::npos) << out.str();

  std::filesystem::remove(logPath);
  ASSERT_EQ(run("1"), 0) << "nothing logged yet is no error";
  EXPECT_EQ(out.str(),
            "Work log, last 1 day (12-22-2026 to 12-22-2026)\n\n"
            "No work periods logged in these days.\n");
  ASSERT_EQ(run("1", "json"), 0);
  EXPECT_NE(
      out.str().find(
          "\"types\": [],\n  \"perDay\": [],\n  \"unreadLineCount\": 0,\n  \"unreadLines\": []"),
      std::string::npos)
      << out.str();
}

TEST_F(ReportCommandTest, BadValuesAreNamed) {
  // One value is wrong in each case and the other is good or not given, so the message can only
  // come from the wrong one. The empty string counts as given, unlike std::nullopt.
  const std::tuple<std::optional<std::string>, std::optional<std::string>, const char*> cases[] = {
      {"0", std::nullopt, "not \"0\""},
      {"-3", std::nullopt, "not \"-3\""},
      {"7x", std::nullopt, "not \"7x\""},
      {"99999999999", std::nullopt, "not \"99999999999\""},
      {"", std::nullopt, "--days needs a whole number of days from 1 to 36525, not \"\""},
      {std::nullopt, "xml", "--format is table, csv or json, not \"xml\""},
      {"7", "", "not \"\""},
  };
  for (const auto& [days, format, message] : cases) {
    EXPECT_EQ(run(days, format), 2) << message;
    EXPECT_EQ(out.str(), "") << message;
    EXPECT_NE(err.str().find(message), std::string::npos) << err.str();
  }
}

TEST_F(ReportCommandTest, ALogThatCannotBeReadIsExitCodeOneAtOnce) {
  const struct {
    const char* name;
    std::function<bool()> make;
    const char* why;
  } cases[] = {
      {"a folder", [&] { return std::filesystem::create_directory(logPath); },
       "it is not a regular file"},
      {"a FIFO nobody writes to", [&] { return test::makeFifo(logPath); },
       "it is not a regular file"},
      // Where the test may not give a file away, one it cannot own stands in.
      {"another user's log",
       [&] {
         // Changing the owner normally takes root. Where it fails, the log becomes a link to a
         // file that belongs to root, so the owner that counts must be that of the link's target.
         std::ofstream(logPath) << "90\t1:30:00\t09-11-2026\telec\r\n";
         if (::chown(logPath.c_str(), 65534, 65534) == 0) return true;
         std::filesystem::remove(logPath);
         std::filesystem::create_symlink("/etc/passwd", logPath);
         return true;
       },
       "it belongs to another user"},
  };
  for (const auto& c : cases) {
    // Clears what the fixture or the previous case left at the path, a folder included, as
    // create_directory and the others need the name free.
    std::filesystem::remove_all(logPath);
    ASSERT_TRUE(c.make()) << c.name;
    // Starts at a value run() does not return, so that a call that never finished cannot pass for
    // exit code 1.
    int exitCode = -1;
    EXPECT_TRUE(test::returnsWithoutAPeer(logPath, false, [&] { exitCode = run(std::nullopt); }))
        << c.name;
    EXPECT_EQ(exitCode, 1) << c.name;
    EXPECT_EQ(out.str(), "") << c.name;
    EXPECT_NE(err.str().find("cannot read " + logPath + ": " + c.why), std::string::npos)
        << c.name << ": " << err.str();
  }
}

}  // namespace
}  // namespace tavo
