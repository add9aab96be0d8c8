// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/work_log_follower.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "blocking_fifo.h"
#include "test_folder.h"

namespace tavo {
namespace {

using namespace std::chrono;

const sys_days kDay = sys_days(year(2026) / 12 / 22);

std::string line(int minutes, const char* type) {
  return std::to_string(minutes) + "\t\t12-22-2026\t" + type + "\r\n";
}

struct FollowerRig {
  void write(const std::string& content) { std::ofstream(path, std::ios::binary) << content; }
  void append(const std::string& content) {
    std::ofstream(path, std::ios::binary | std::ios::app) << content;
  }
  // Looks at the file; the minutes and periods summed, and the bytes the look read.
  std::tuple<double, int, off_t> look() {
    std::string error;
    EXPECT_TRUE(follower.update(error)) << error;
    const WorkSummary s = summarize(follower.totals(), kDay, 1);
    return {s.totalMinutes, s.totalPeriods, follower.lastRead()};
  }

  TestFolder folder;
  std::string path = folder.path() + "/tavo.log";
  WorkLogFollower follower{path, kDay - days(364)};
};

TEST(WorkLogFollower, ReadsOnlyWhatWasAppendedAndAllAgainWhenTheFileWasReplacedOrShrank) {
  using Look = std::tuple<double, int, off_t>;
  FollowerRig r;
  EXPECT_EQ(r.look(), (Look{0, 0, 0})) << "no file yet: an empty log";
  const std::string first = line(30, "vb") + line(15, "xl");
  r.write(first);
  EXPECT_EQ(r.look(), (Look{45, 2, static_cast<off_t>(first.size())}));
  EXPECT_EQ(r.look(), (Look{45, 2, 0})) << "nothing new, nothing read";
  r.append(line(10, "vb"));
  EXPECT_EQ(r.look(), (Look{55, 3, static_cast<off_t>(line(10, "vb").size())}));

  // A line caught half-written counts as it stands, and once, when it is finished.
  r.append("2");
  EXPECT_EQ(r.look(), (Look{55, 3, 1})) << "\"2\" alone is not yet a line with a date";
  r.append("0\t\t12-22-2026\tvb");
  EXPECT_EQ(std::get<1>(r.look()), 4) << "a last line without its line end is read";
  r.append("\r\n");
  EXPECT_EQ(r.look(), (Look{75, 4, 2}));

  // Written anew under the same name, shorter: read from the start.
  r.write(line(5, "xl"));
  EXPECT_EQ(r.look(), (Look{5, 1, static_cast<off_t>(line(5, "xl").size())}));
  // Written over in place, longer than before: the start differs, so all of it again.
  const std::string other = line(7, "xl") + line(8, "vb") + line(9, "vb");
  r.write(other);
  EXPECT_EQ(r.look(), (Look{24, 3, static_cast<off_t>(other.size())}));
  // Replaced by another file moved into its place.
  std::ofstream(r.path + ".new", std::ios::binary) << line(60, "elec") + line(1, "vb") + other;
  std::filesystem::rename(r.path + ".new", r.path);
  EXPECT_EQ(std::get<0>(r.look()), 85);
  std::filesystem::remove(r.path);
  EXPECT_EQ(r.look(), (Look{0, 0, 0})) << "removed: an empty log";
}

TEST(WorkLogFollower, AFileThatCannotBeReadSaysWhyAndTheNextLookStartsAfresh) {
  FollowerRig r;
  r.write(line(30, "vb"));
  ASSERT_EQ(std::get<0>(r.look()), 30);
  std::filesystem::remove(r.path);
  std::filesystem::create_directory(r.path);
  std::string error;
  EXPECT_FALSE(r.follower.update(error));
  EXPECT_NE(error.find(r.path), std::string::npos) << error;
  std::filesystem::remove(r.path);
  r.write(line(30, "vb") + line(1, "xl"));
  EXPECT_EQ(std::get<0>(r.look()), 31);

  // The window looks again whenever the log changes: a FIFO put in its place must not hold it.
  std::filesystem::remove(r.path);
  ASSERT_TRUE(test::makeFifo(r.path));
  bool read = true;
  EXPECT_TRUE(test::returnsWithoutAPeer(r.path, false, [&] { read = r.follower.update(error); }));
  EXPECT_FALSE(read);
  EXPECT_NE(error.find(r.path + ": it is not a regular file"), std::string::npos) << error;
}

}  // namespace
}  // namespace tavo
