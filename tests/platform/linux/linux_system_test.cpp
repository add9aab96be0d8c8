// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/linux_system.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "blocking_fifo.h"
#include "test_files.h"
#include "test_folder.h"

namespace tavo {
namespace {

TEST(LinuxSystem, ProgramFolderIsTheExecutablesFolderWhenWritableElseTheConfigFolder) {
  TestFolder exe, config;
  const std::string missing = exe.path() + "/not-there";
  const std::string installed = "/usr/bin";
  const struct {
    const char* name;
    std::string executable, install, xdg, home, folder;
  } cases[] = {
      {"writable executable folder", exe.path(), installed, config.path(), config.path(),
       exe.path()},
      {"XDG_CONFIG_HOME", missing, installed, config.path() + "/xdg/", "",
       config.path() + "/xdg/tavo"},
      {"HOME", missing, installed, "", config.path() + "/home",
       config.path() + "/home/.config/tavo"},
      {"relative XDG_CONFIG_HOME is ignored", missing, installed, "relative", config.path() + "/h",
       config.path() + "/h/.config/tavo"},
      {"installed, in a folder root may write to", exe.path(), exe.path(), config.path() + "/r", "",
       config.path() + "/r/tavo"},
  };
  for (const auto& c : cases) {
    const ProgramFolderChoice choice = chooseProgramFolder(c.executable, c.install, c.xdg, c.home);
    EXPECT_EQ(choice.folder, c.folder) << c.name;
    EXPECT_EQ(choice.problem, "") << c.name;
    EXPECT_TRUE(std::filesystem::is_directory(c.folder)) << c.name << ": created";
  }
}

// Files in a folder others can write could be planted or replaced by them (another user's tavo.ini
// would name the command lines Tavo runs): such a folder is not the program's, whatever its mode
// lets this user do.
TEST(LinuxSystem, AFolderOthersCanWriteIsNotTheProgramFolder) {
  TestFolder exe, config;
  const std::string xdg = config.path() + "/xdg";
  const struct {
    const char* name;
    mode_t mode;
    uid_t owner;  // 0: the test's own user
  } cases[] = {
      {"writable by everyone, as /tmp", 01777, 0},
      {"writable by a group of others", 0775, 0},
      {"another user's, writable by this one", 0777, 65534},
  };
  for (const auto& c : cases) {
    const std::string folder = exe.path() + "/" + std::to_string(c.mode);
    std::filesystem::create_directory(folder);
    ::chmod(folder.c_str(), c.mode);
    // The group of the folder is the test's own; it counts as the user's alone only when it is a
    // group of the user's alone.
    if (c.mode == 0775 && ::chown(folder.c_str(), -1, 65534) != 0) continue;
    if (c.owner != 0 && ::chown(folder.c_str(), c.owner, -1) != 0) continue;
    const ProgramFolderChoice choice = chooseProgramFolder(folder, "/usr/bin", xdg, "");
    EXPECT_EQ(choice.folder, xdg + "/tavo") << c.name;
    EXPECT_EQ(choice.problem, "") << c.name;
  }
  EXPECT_EQ(std::filesystem::status(xdg + "/tavo").permissions(), std::filesystem::perms(0700))
      << "made for the user alone";

  // Nor a config folder: with nothing else to use, no folder.
  const std::string shared = config.path() + "/shared";
  std::filesystem::create_directories(shared + "/tavo");
  ::chmod((shared + "/tavo").c_str(), 0777);
  const ProgramFolderChoice none = chooseProgramFolder(exe.path() + "/missing", "", shared, "");
  EXPECT_EQ(none.folder, "");
  EXPECT_EQ(none.problem, shared + "/tavo is not used: other users may write in it");
}

// A read-only config folder is still read: only saving is lost, and the problem says why.
TEST(LinuxSystem, AReadOnlyConfigFolderIsTheProgramFolderForReading) {
  TestFolder exe, config;
  ::chmod(exe.path().c_str(), 0555);
  std::filesystem::create_directory(config.path() + "/tavo");
  ::chmod((config.path() + "/tavo").c_str(), 0555);
  const ProgramFolderChoice choice = chooseProgramFolder(exe.path(), "", config.path(), "");
  EXPECT_EQ(choice.folder, config.path() + "/tavo");
  EXPECT_EQ(choice.problem, "the folder " + config.path() + "/tavo is not writable");
  ::chmod((config.path() + "/tavo").c_str(), 0700);
  ::chmod(exe.path().c_str(), 0700);
}

TEST(LinuxSystem, NoProgramFolderRatherThanTheRootFolder) {
  TestFolder exe, config;
  const std::string missing = exe.path() + "/not-there";
  std::ofstream(config.path() + "/file") << "x";
  const struct {
    const char* name;
    std::string xdg, home, problem;
  } cases[] = {
      {"no home at all", "", "",
       "the program folder " + missing +
           " is not usable and neither HOME nor XDG_CONFIG_HOME names a home folder"},
      {"relative names only", "xdg", "home",
       "the program folder " + missing +
           " is not usable and neither HOME nor XDG_CONFIG_HOME names a home folder"},
      {"config folder cannot be created", config.path() + "/file", "",
       config.path() + "/file/tavo could not be created: Not a directory"},
  };
  for (const auto& c : cases) {
    const ProgramFolderChoice choice = chooseProgramFolder(missing, "/usr/bin", c.xdg, c.home);
    EXPECT_EQ(choice.folder, "") << c.name;
    EXPECT_EQ(choice.problem, c.problem) << c.name;
  }
  const ProgramFolderChoice installed = chooseProgramFolder(exe.path(), exe.path(), "", "");
  EXPECT_EQ(installed.folder, "");
  EXPECT_EQ(installed.problem, "the program is installed in " + exe.path() +
                                   " and neither HOME nor XDG_CONFIG_HOME names a home folder");
}

TEST(LinuxSystem, ExecutableFolderIsWhereTheProgramStands) {
  LinuxSystem system;
  EXPECT_EQ(system.executableFolder(),
            std::filesystem::canonical("/proc/self/exe").parent_path().string());
  // The build folder is writable.
  EXPECT_EQ(system.programFolder(), system.executableFolder());
  EXPECT_EQ(system.programFolderProblem(), "");
}

TEST(LinuxSystem, AppendLineAddsCrLfAndCreatesTheFile) {
  TestFolder folder;
  LinuxSystem system;
  const std::string path = folder.path() + "/tavo.log";
  EXPECT_TRUE(system.appendLine(path, "a\tb"));
  EXPECT_TRUE(system.appendLine(path, "c"));
  std::ifstream file(path, std::ios::binary);
  std::stringstream content;
  content << file.rdbuf();
  EXPECT_EQ(content.str(), "a\tb\r\nc\r\n");
  EXPECT_FALSE(system.appendLine(folder.path() + "/no/such/folder/x.log", "d"));

  // The work-log dialogue appends on the window's thread: a FIFO as the log must not freeze it.
  const std::string fifo = folder.path() + "/fifo.log";
  ASSERT_TRUE(test::makeFifo(fifo));
  bool appended = true;
  std::string reason;
  EXPECT_TRUE(test::returnsWithoutAPeer(fifo, true,
                                        [&] { appended = system.appendLine(fifo, "e", &reason); }));
  EXPECT_FALSE(appended);
  EXPECT_EQ(reason, "it is not a regular file");
}

// A line that cannot be written whole, as on a full disk, is taken back: no fragment is left for
// the next line to join, which the report would count as a period of the wrong length. A
// fragment an earlier program left is ended before the next line.
TEST(LinuxSystem, AppendLineWritesTheLineWholeOrNotAtAll) {
  TestFolder folder;
  const std::string path = folder.path() + "/tavo.log";
  const std::string first = "60\t1:00:00\t09-11-2026\tvb\r\n";
  writeFile(path, first);
  // The limit on the file's size stands in for a full disk, in a child of its own.
  const pid_t child = ::fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit small{first.size() + 10, first.size() + 10};
    ::setrlimit(RLIMIT_FSIZE, &small);
    std::string reason;
    const bool appended = LinuxSystem().appendLine(path, "45\t0:45:00\t09-11-2026\telec", &reason);
    ::_exit(!appended && reason == std::strerror(EFBIG) ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "it said it was written";
  EXPECT_EQ(readFile(path), first) << "a fragment was left";

  writeFile(path, first + "45\t0:45:0");
  ASSERT_TRUE(LinuxSystem().appendLine(path, "30\t0:30:00\t09-11-2026\tvb"));
  EXPECT_EQ(readFile(path), first + "45\t0:45:0\r\n30\t0:30:00\t09-11-2026\tvb\r\n");
}

TEST(LinuxSystem, AppendLineRefusesAnotherUsersLog) {
  TestFolder folder;
  const std::string path = folder.path() + "/tavo.log";
  writeFile(path, "theirs\r\n");
  if (::chown(path.c_str(), 65534, 65534) != 0) GTEST_SKIP() << "no file can be given away here";
  std::string reason;
  EXPECT_FALSE(LinuxSystem().appendLine(path, "mine", &reason));
  EXPECT_EQ(reason, "it belongs to another user");
  EXPECT_EQ(readFile(path), "theirs\r\n");
}

// Where a log beside an unusable, empty program folder would go.
TEST(LinuxSystem, AppendLineNeverWritesIntoTheRootFolderOrARelativePath) {
  TestFolder folder;
  LinuxSystem system;
  const std::string name = std::filesystem::path(folder.path()).filename().string() + ".log";
  ASSERT_TRUE(std::filesystem::current_path().string() != "/");
  for (const std::string& path : {"/" + name, "//" + name, "/./" + name, name}) {
    EXPECT_FALSE(system.appendLine(path, "x")) << path;
    EXPECT_FALSE(std::filesystem::exists(path)) << path;
    std::filesystem::remove(path);
  }
}

// A record names the process that wrote it; whether that one still runs is told by its number and
// start time, on this machine since this boot, and not at all for another machine.
TEST(LinuxSystem, AProcessIsToldToRunByItsNumberStartTimeMachineAndBoot) {
  LinuxSystem system;
  const ProcessStamp self = system.thisProcess();
  EXPECT_EQ(self.pid, ::getpid());
  EXPECT_GT(self.started, 0u);
  EXPECT_EQ(self.boot.size(), 36u) << self.boot;
  EXPECT_FALSE(self.machine.empty());
  EXPECT_EQ(system.stillRuns(self), true);

  ProcessStamp later = self;
  later.started += 1;  // another process that got the same number since
  EXPECT_EQ(system.stillRuns(later), false);
  ProcessStamp beforeTheBoot = self;
  beforeTheBoot.boot = "0";
  EXPECT_EQ(system.stillRuns(beforeTheBoot), false);
  ProcessStamp elsewhere = self;
  elsewhere.machine = "another-machine";
  EXPECT_EQ(system.stillRuns(elsewhere), std::nullopt);

  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ASSERT_EQ(::waitpid(child, nullptr, 0), child);
  ProcessStamp ended = self;
  ended.pid = child;
  EXPECT_EQ(system.stillRuns(ended), false);
}

TEST(LinuxSystem, VolumeSerialOfTheRootFileSystemIsStable) {
  LinuxSystem system;
  const auto first = system.volumeSerial("/");
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(system.volumeSerial("/"), first);
  EXPECT_FALSE(system.volumeSerial("/no/such/root").has_value());
}

}  // namespace
}  // namespace tavo
