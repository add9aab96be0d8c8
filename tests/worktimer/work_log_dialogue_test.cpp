// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "worktimer/work_log_dialogue.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "comma_locale.h"
#include "worktimer/number_forms.h"
#include "worktimer/timer_rig.h"

namespace tavo {
namespace {

// Checks the dialogue that ends a work period and logs it, together with the clock and number
// texts. A stop asks whether to log; on Yes it prompts for the work type, unless one is picked in
// the list, and for the time used, then appends a line to tavo.log. The line holds the typed time,
// its clock time, the date and the work type, parted by tabs and ended by CR LF. Either way the
// total goes back to "0". The tests queue answers and inputs on the fakes first, then click and
// read the file or the boxes.
struct LogRig : TimerRig {
  std::string logPath() const { return folder.path() + "/tavo.log"; }
  // Binary mode keeps the CR LF visible to the comparisons. A file that does not exist reads as
  // "", so a test for its absence has to ask the file system.
  std::string log() const {
    std::ifstream in(logPath(), std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
  }
  // Ends a work period through "stop" of the count-up, which runs the dialogue.
  void stop() { form.Command9[2].click(); }
};

TEST(WorkLog, NoWritesNothingAndClearsTheTotal) {
  LogRig r;
  // A total other than "0", so that the reset can be seen.
  r.form.Label1_7.caption = "45";
  r.answer({BoxAnswer::No});
  r.stop();
  EXPECT_FALSE(std::filesystem::exists(r.logPath()));
  EXPECT_TRUE(r.fd.dialogs.prompts.empty());
  EXPECT_EQ(r.form.Label1_7.caption, "0");
  ASSERT_EQ(r.fd.dialogs.boxes.size(), 1u);
  EXPECT_EQ(r.fd.dialogs.boxes[0].request.text, "want to generate loging?");
  EXPECT_EQ(r.fd.dialogs.boxes[0].request.style, BoxStyle::YesNo);
  EXPECT_FALSE(r.fd.dialogs.boxes[0].request.systemModal);
}

TEST(WorkLog, BothBoxesCancelledFromNothingCountedStillAppendALine) {
  LogRig r;
  ASSERT_EQ(r.form.Label1_7.caption, "count");
  r.stop();  // Yes; both input boxes give ""
  EXPECT_EQ(r.fd.dialogs.prompts,
            (std::vector<std::string>{"pls specific work type", "time that use [12:00:00 AM]"}));
  EXPECT_EQ(r.fd.dialogs.defaults, (std::vector<std::string>{"", "0"}))
      << "\"count\" became \"0\" before the time prompt";
  // An empty time counts as 0 minutes and gives 12:00:00 AM, while the first field stays empty. A
  // cancelled box is thus logged like an empty one.
  EXPECT_EQ(r.log(), "\t12:00:00 AM\t12-22-2026\t\r\n");
  EXPECT_EQ(r.form.Label1_7.caption, "0");
}

TEST(WorkLog, TypedTimeAgainstTheTotalWithTheWorkTypeFromTheList) {
  LogRig r;
  r.form.Combo2.pick(0);       // "elec"
  r.form.Command5[0].click();  // total 60
  // One input is enough, since the picked work type leaves just the time prompt. The prompt shows
  // the clock time of the total, 60 minutes, and the log that of the typed 45.
  r.fd.dialogs.inputs = {"45"};
  r.answer({BoxAnswer::Yes});
  r.form.Command5[4].click();  // "reset"
  EXPECT_EQ(r.fd.dialogs.prompts, std::vector<std::string>{"time that use [1:00:00 AM]"});
  EXPECT_EQ(r.fd.dialogs.defaults, std::vector<std::string>{"60"});
  EXPECT_EQ(r.log(), "45\t12:45:00 AM\t12-22-2026\telec\r\n");
}

TEST(WorkLog, ExistingLogKeepsItsLinesAndGetsTheNewOneAtTheEnd) {
  LogRig r;
  std::ofstream(r.logPath(), std::ios::binary) << "90\t1:30:00 AM\t09-11-2026\telec\r\n";
  r.fd.dialogs.inputs = {"vb", "90"};
  r.stop();
  EXPECT_EQ(r.log(), "90\t1:30:00 AM\t09-11-2026\telec\r\n90\t1:30:00 AM\t12-22-2026\tvb\r\n");
}

TEST(WorkLog, TabsAndLineBreaksTypedIntoAFieldBecomeBlanks) {
  LogRig r;
  r.fd.dialogs.inputs = {"a\tb\r\nc", "30\tmin"};
  r.stop();
  // Each character is replaced on its own, so CR LF leaves two blanks. The clock time comes from
  // the leading 30 and the word after it is ignored.
  EXPECT_EQ(r.log(), "30 min\t12:30:00 AM\t12-22-2026\ta b  c\r\n");
}

// The used time is logged as typed; its clock time reads a comma as the decimal mark, in every
// locale.
TEST(WorkLog, AUsedTimeWithADecimalCommaCountsItsFraction) {
  CommaDecimalLocale german;
  ASSERT_TRUE(german.active()) << "no de_DE.UTF-8: run the tests through scripts/test";
  for (const char* typed : {"2,5", "2.5"}) {
    // A fresh rig per text gives each its own folder, so the log holds a single line. 2.5 minutes
    // are 2 minutes 30 seconds past midnight.
    LogRig r;
    r.fd.dialogs.inputs = {"vb", typed};
    r.stop();
    EXPECT_EQ(r.log(), std::string(typed) + "\t12:02:30 AM\t12-22-2026\tvb\r\n");
  }
}

TEST(WorkLog, ALineThatCannotBeWrittenIsShownWithTheReason) {
  LogRig r;
  // A directory of that name makes opening the file fail with a reason known in advance. The box
  // must carry the line, which is in no file, and the total is cleared all the same.
  std::filesystem::create_directory(r.logPath());  // in the way of the file
  r.fd.dialogs.inputs = {"xl", "15"};
  r.stop();
  ASSERT_EQ(r.fd.dialogs.boxes.size(), 2u);
  const MessageBoxRequest& box = r.fd.dialogs.boxes[1].request;
  EXPECT_TRUE(box.errorIcon);
  EXPECT_NE(box.text.find(r.logPath()), std::string::npos) << box.text;
  EXPECT_NE(box.text.find("Is a directory"), std::string::npos) << box.text;
  EXPECT_NE(box.text.find("15\t12:15:00 AM\t12-22-2026\txl"), std::string::npos) << box.text;
  EXPECT_EQ(r.form.Label1_7.caption, "0");
}

TEST(WorkLog, NoProgramFolderIsReportedAndNothingIsWrittenElsewhere) {
  LogRig r;
  // Cleared only now, after the rig has already loaded the form with a valid folder.
  r.fd.system.folder.clear();
  r.fd.system.folderProblem = "/opt/tavo is not writable";
  r.fd.dialogs.inputs = {"xl", "15"};
  r.stop();
  EXPECT_TRUE(r.fd.system.appended.empty());
  ASSERT_EQ(r.fd.dialogs.boxes.size(), 2u);
  const MessageBoxRequest& box = r.fd.dialogs.boxes[1].request;
  EXPECT_TRUE(box.errorIcon);
  EXPECT_NE(box.text.find("/opt/tavo is not writable"), std::string::npos) << box.text;
  EXPECT_NE(box.text.find("15\t12:15:00 AM"), std::string::npos) << box.text;
}

struct ClockCase {
  double minutes;
  const char* text;
};

// Day 0 is 12/30/1899, and for that day the date is left out. So 1530 minutes, 1440 + 90, is the
// next day at 1:30. For -1800, or -1.25 days, the whole part gives 12/29 and the fraction's size,
// 0.25, gives 6:00:00 AM.
TEST(ClockTime, TimeBelowADayDateFromOneDayOnDateAloneAtWholeDays) {
  VirtualRuntime runtime;  // a US-English desktop
  const ClockCase cases[] = {
      {0, "12:00:00 AM"},
      {90, "1:30:00 AM"},
      {0.5, "12:00:30 AM"},
      {780, "1:00:00 PM"},
      {1439, "11:59:00 PM"},
      {1440, "12/31/1899"},
      {1530, "12/31/1899 1:30:00 AM"},
      {2 * 1440 + 720, "1/1/1900 12:00:00 PM"},
      // Before the epoch the time of day is the fraction's size.
      {-30, "12:30:00 AM"},
      {-1440 - 360, "12/29/1899 6:00:00 AM"},
      {1e12, ""},  // past the year 9999
  };
  for (const ClockCase& c : cases) EXPECT_EQ(clockTime(runtime, c.minutes), c.text) << c.minutes;
}

// At most 15 significant digits are kept, so 2/3 ends in a rounded 7. 1e15 would need 16 digits
// and switches to an exponent, which has at least two digits, as in 1E-07.
TEST(GeneralNumber, ShortestFormWithoutSeparatorsOrLeadingZeros) {
  const std::pair<double, const char*> cases[] = {
      {31, "31"},      {0, "0"},
      {-0.0, "0"},     {-30, "-30"},
      {30.5, "30.5"},  {0.25, "0.25"},
      {1e15, "1E+15"}, {123456789012345, "123456789012345"},
      {1e-7, "1E-07"}, {2.0 / 3, "0.666666666666667"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(generalNumber(value), text) << value;
  // Set after the first pass, so the same table is checked before and under the comma locale.
  CommaDecimalLocale german;
  ASSERT_TRUE(german.active()) << "no de_DE.UTF-8: run the tests through scripts/test";
  for (const auto& [value, text] : cases)
    EXPECT_EQ(generalNumber(value), text) << value << " in de_DE.UTF-8";
}

}  // namespace
}  // namespace tavo
