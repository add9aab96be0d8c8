// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/file_storage.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/linux/linux_system.h"
#include "test_files.h"
#include "test_folder.h"

namespace tavo {
namespace {

namespace fs = std::filesystem;

// Runs LinuxSystem's file operations and chooseProgramFolder() on real files and checks three
// things: the outcome, the exact reason text, and what is left on the disk. Each test works in a
// TestFolder of its own and sets up modes, links, owners or leftovers before the call. Comparing
// the folder's names afterwards shows up temporary files that a replace forgot. Some cases depend
// on the rights of the user running them: where a file cannot be given away, the case is skipped
// or uses another file. The umask and the current folder belong to the whole process, so tests
// that touch them tidy up after themselves.
TEST(LinuxStorage, ReplacesTheFileAndKeepsItsPermissions) {
  TestFolder folder;
  const std::string path = folder.path() + "/tavo.ini";
  // Longer than the new text, so that writing over it without cutting it would leave a tail. The
  // mode 0640 set next differs from the 0600 a new file gets, so it can only come from the old
  // file.
  writeFile(path, "old contents, longer than the new");
  ::chmod(path.c_str(), 0640);

  std::string error;
  ASSERT_TRUE(LinuxSystem().replaceFile(path, "new", &error)) << error;
  EXPECT_EQ(readFile(path), "new");
  EXPECT_EQ(fs::status(path).permissions(), fs::perms(0640));
  EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"tavo.ini"});
}

// The folder stays writable, so a rename over the file would succeed; the refusal has to come from
// looking at the file's own mode.
TEST(LinuxStorage, WriteProtectedFileIsNotReplaced) {
  TestFolder folder;
  const std::string path = folder.path() + "/tavo.ini";
  writeFile(path, "old");
  ::chmod(path.c_str(), 0444);
  std::string error;
  EXPECT_FALSE(LinuxSystem().replaceFile(path, "new", &error));
  EXPECT_EQ(error, "it is write-protected");
  EXPECT_EQ(readFile(path), "old");
}

// Killed in the middle of writing, as by kill -9 during close.
void interruptedWrite(const std::string& path) {
  const pid_t child = ::fork();
  // A failed ASSERT here returns from this helper only; the calling test goes on with a failure
  // recorded.
  ASSERT_NE(child, -1);
  if (child == 0) {
    // SIGXFSZ dumps core by default; a limit of 0 keeps a core file from turning up among the
    // names the test counts.
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    // Of the 1000 bytes written below, 16 fit. The write that tries to go on past them raises
    // SIGXFSZ, and its default action ends the child with the temporary file half written.
    const rlimit small{16, 16};
    ::setrlimit(RLIMIT_FSIZE, &small);
    ::signal(SIGXFSZ, SIG_DFL);
    LinuxSystem().replaceFile(path, std::string(1000, 'x'));
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // Had replaceFile() returned, the child would have left through _exit(0) and not by a signal,
  // and nothing would have been interrupted.
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
}

TEST(LinuxStorage, NextReplaceRemovesWhatAnInterruptedOneLeftAndOnlyThat) {
  TestFolder folder;
  const std::string path = folder.path() + "/tavo.ini";
  writeFile(path, "old");
  interruptedWrite(path);
  interruptedWrite(path);
  EXPECT_EQ(readFile(path), "old");
  const std::vector<std::string> debris = namesIn(folder.path());
  // The untouched tavo.ini and one leftover from each of the two killed writes: the second did not
  // reuse or remove the first one's file.
  ASSERT_EQ(debris.size(), 3u);

  // Each name misses "tavo.ini.tavo-tmp." plus six letters or digits in one way: another file's
  // name, no marker, five characters, seven, a dash among the six, or an extra letter in front. A
  // looser match in the clean-up would delete one of them.
  const std::vector<std::string> others = {
      "other.ini.tavo-tmp.AbC123", "tavo.ini.AbC123",          "tavo.ini.tavo-tmp.AbC12",
      "tavo.ini.tavo-tmp.AbC1234", "tavo.ini.tavo-tmp.AbC-23", "xtavo.ini.tavo-tmp.AbC123"};
  for (const std::string& name : others) writeFile(folder.path() + "/" + name, "keep");
  // The name fits the pattern in full, so only its being a folder can save it.
  fs::create_directory(folder.path() + "/tavo.ini.tavo-tmp.Dir123");

  std::string error;
  ASSERT_TRUE(LinuxSystem().replaceFile(path, "new", &error)) << error;
  EXPECT_EQ(readFile(path), "new");
  std::vector<std::string> expected = others;
  expected.push_back("tavo.ini");
  expected.push_back("tavo.ini.tavo-tmp.Dir123");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(namesIn(folder.path()), expected);
}

TEST(LinuxStorage, ReadGivesTheWholeRegularFileOrSaysWhyNot) {
  TestFolder folder;
  ::chmod(folder.path().c_str(), 0755);
  const std::string path = folder.path() + "/tavo.ini";
  constexpr std::size_t kLimit = 4 * 1024 * 1024;
  // `prepare` returns the path to read because it is not always `path`: the second case asks for a
  // name below a regular file.
  struct Case {
    const char* name;
    std::function<std::string()> prepare;  // the path to read
    FileRead::Outcome outcome;
    std::string reason;
    std::size_t maxBytes = kLimit;
    bool unprivileged = false;
  };
  const std::vector<Case> cases = {
      {"missing", [&] { return path; }, FileRead::Missing, std::strerror(ENOENT)},
      {"in a folder that is a file",
       [&] {
         writeFile(path, "x");
         return path + "/tavo.ini";
       },
       FileRead::Missing, std::strerror(ENOTDIR)},
      {"no read permission",
       [&] {
         writeFile(path, "abc");
         ::chmod(path.c_str(), 0200);
         return path;
       },
       FileRead::Unreadable, std::strerror(EACCES), kLimit, true},
      {"a FIFO nobody writes to",
       [&] {
         ::mkfifo(path.c_str(), 0600);
         // A plain open for reading would wait here for a writer that never comes, and the test
         // would hang.
         return path;
       },
       FileRead::Unreadable, "it is not a regular file"},
      {"a folder",
       [&] {
         fs::create_directory(path);
         return path;
       },
       FileRead::Unreadable, "it is not a regular file"},
      {"a link to an endless device",
       [&] {
         // Reading /dev/zero never reaches an end, so the type of what the link leads to has to be
         // looked at before its contents.
         fs::create_symlink("/dev/zero", path);
         return path;
       },
       FileRead::Unreadable, "it is not a regular file"},
      {"a read that fails",
       [&] {
         // This one counts as a regular file, so it passes the type check; nothing is mapped at
         // address 0, and the first read fails with EIO.
         fs::create_symlink("/proc/self/mem", path);
         return path;
       },
       FileRead::Unreadable, std::strerror(EIO)},
      {"over the limit",
       [&] {
         // One byte over: 4194305 where 4194304 is still allowed, as the last part of this test
         // shows.
         writeFile(path, std::string(kLimit + 1, ' '));
         return path;
       },
       FileRead::Unreadable, "it is larger than 4 MiB"},
      {"another user's file",
       [&] {
         writeFile(path, "theirs");
         // Where the test may not give a file away, one it cannot own stands in.
         if (::chown(path.c_str(), 65534, 65534) == 0) return path;
         fs::remove(path);
         fs::create_symlink("/etc/passwd", path);
         return path;
       },
       FileRead::OthersFile, "it belongs to another user"},
      {"over a limit in bytes",
       [&] {
         // 257 bytes against a limit of 256, which the reason gives in bytes, not in MiB.
         writeFile(path, std::string(257, ' '));
         return path;
       },
       FileRead::Unreadable, "it is larger than 256 bytes", 256},
  };
  for (const Case& c : cases) {
    // The case before may have left a file, a FIFO, a folder or a link at `path`. A link is
    // removed itself, not what it leads to.
    fs::remove_all(path);
    const std::string target = c.prepare();
    FileRead read;
    const auto readIt = [&] { read = LinuxSystem().readFile(target, c.maxBytes); };
    // Root may read a file whatever its mode, so the case with mode 0200 gives EACCES only when
    // that right is laid down.
    if (c.unprivileged) {
      withoutOverride(readIt);
    } else {
      readIt();
    }
    EXPECT_EQ(read.outcome, c.outcome) << c.name;
    EXPECT_EQ(read.reason, c.reason) << c.name;
    // A read that fails hands over no bytes at all, not even the part below the limit.
    EXPECT_EQ(read.bytes, "") << c.name;
  }

  fs::remove_all(path);
  // Exactly the limit, and all zero bytes, so that code treating the contents as a C string would
  // lose them. EXPECT_TRUE keeps 4 MiB out of a failure message.
  const std::string full(kLimit, '\0');
  writeFile(path, full);
  const FileRead read = LinuxSystem().readFile(path, kLimit);
  EXPECT_EQ(read.outcome, FileRead::Read);
  EXPECT_TRUE(read.bytes == full) << "the file of the limit, to its end";
}

// A link where the file should be is never written through, nor replaced: in a folder others
// could write it would lead the write to any file of the user's. Neither is another user's file.
TEST(LinuxStorage, ReplaceNeverFollowsALinkNorReplacesAnotherUsersFile) {
  TestFolder folder;
  const std::string path = folder.path() + "/tavo.restore";
  const std::string victim = folder.path() + "/victim";
  struct Case {
    const char* name;
    std::function<bool()> prepare;  // false: cannot be made here
    std::string reason;
  };
  const std::vector<Case> cases = {
      {"a link to a file",
       [&] {
         fs::create_symlink(victim, path);
         return true;
       },
       "it is a symbolic link"},
      {"a link to a file not yet there",
       [&] {
         fs::remove(victim);
         fs::create_symlink(victim, path);
         return true;
       },
       "it is a symbolic link"},
      {"another user's file",
       [&] {
         writeFile(path, "theirs");
         return ::chown(path.c_str(), 65534, 65534) == 0;
       },
       "it belongs to another user"},
  };
  for (const Case& c : cases) {
    fs::remove(path);
    writeFile(victim, "the user's");
    if (!c.prepare()) continue;
    // symlink_status looks at the link itself, so a link replaced by a regular file shows as a
    // changed type.
    const fs::file_status before = fs::symlink_status(path);
    std::string error;
    EXPECT_FALSE(LinuxSystem().replaceFile(path, "new", &error)) << c.name;
    EXPECT_EQ(error, c.reason) << c.name;
    // The question asked beforehand has to give the same reason as the replace itself.
    EXPECT_EQ(LinuxSystem().whyNotReplaceable(path), c.reason) << c.name;
    EXPECT_EQ(fs::symlink_status(path).type(), before.type()) << c.name;
    // In the second case the victim is gone before the call. A write through the link would create
    // it with "new" in it, and this check would then run and fail.
    if (fs::exists(victim)) {
      EXPECT_EQ(readFile(victim), "the user's") << c.name;
    }
    // The path and the victim make two, or one where the victim was removed; a temporary file left
    // behind would add another.
    EXPECT_EQ(namesIn(folder.path()).size(), fs::exists(victim) ? 2u : 1u) << c.name;
  }
}

// Where a record beside an unusable, empty program folder would go.
TEST(LinuxStorage, ReplaceAndRemoveNeverTouchTheRootFolderOrARelativePath) {
  TestFolder folder;
  LinuxSystem system;
  // Taken from the test folder's own name, so that it is unlikely to meet a real file in the root
  // folder or the current one.
  const std::string name = fs::path(folder.path()).filename().string() + ".restore";
  // In "/" the relative name would mean the root folder too, and the last case would test nothing
  // of its own.
  ASSERT_TRUE(fs::current_path().string() != "/");
  for (const std::string& path : {"/" + name, "//" + name, "/./" + name, name}) {
    std::string reason;
    EXPECT_FALSE(system.replaceFile(path, "x", &reason)) << path;
    EXPECT_EQ(reason, "not a file in a folder of its own") << path;
    EXPECT_FALSE(fs::exists(path)) << path;
    // Clears away what a failing replace may have made, since these places lie outside the test
    // folder.
    fs::remove(path);
  }
  writeFile(name, "kept");
  system.removeFile(name);
  EXPECT_EQ(readFile(name), "kept");
  fs::remove(name);
}

TEST(LinuxStorage, ExistsWriteProtectedAndRemove) {
  TestFolder folder;
  LinuxSystem system;
  const std::string path = folder.path() + "/tavo.restore";
  EXPECT_FALSE(system.fileExists(path));
  EXPECT_EQ(system.whyNotReplaceable(path), std::nullopt) << "a missing file can be written";
  system.removeFile(path);

  writeFile(path, "x");
  EXPECT_TRUE(system.fileExists(path));
  EXPECT_EQ(system.whyNotReplaceable(path), std::nullopt);
  ::chmod(path.c_str(), 0444);
  // Root passes an access check for writing on any mode, so the answer has to come from the mode
  // bits.
  EXPECT_EQ(system.whyNotReplaceable(path), "it is write-protected") << "even for root";
  // Deleting needs write permission on the folder, not on the file, so mode 0444 does not stop it.
  system.removeFile(path);
  EXPECT_FALSE(fs::exists(fs::symlink_status(path)));

  fs::create_symlink("nowhere", path);
  EXPECT_TRUE(system.fileExists(path)) << "a link that leads nowhere stands there";
  system.removeFile(path);
  EXPECT_FALSE(fs::exists(fs::symlink_status(path))) << "the link itself goes";
}

// A new file is the user's alone, whoever else could read the folder.
// The settings, the log, the record and the folders made for them are the user's alone, whatever
// the umask lets others have; a command that only reads makes nothing.
TEST(LinuxStorage, NewFilesAndFoldersAreTheUsersAloneWhateverTheUmask) {
  // With 022 a file made with mode 0666 would end as 0644 and with 002 as 0664; the 0600 and 0700
  // expected below hold under both only if the modes are asked for outright.
  for (const mode_t mask : {022, 002}) {
    const mode_t before = ::umask(mask);
    TestFolder home;
    ::chmod(home.path().c_str(), 0755);
    const std::string config = home.path() + "/.config", folder = config + "/tavo";
    EXPECT_EQ(chooseProgramFolder("", "/usr/bin", "", home.path(), /*create=*/false).folder,
              folder);
    EXPECT_FALSE(fs::exists(config)) << "reading makes no folder";
    ASSERT_EQ(chooseProgramFolder("", "/usr/bin", "", home.path()).folder, folder);
    LinuxSystem system;
    ASSERT_TRUE(system.replaceFile(folder + "/tavo.ini", "x"));
    ASSERT_TRUE(system.replaceFile(folder + "/tavo.restore", "x"));
    ASSERT_TRUE(system.appendLine(folder + "/tavo.log", "x"));
    ::umask(before);
    for (const std::string& made : {config, folder})
      EXPECT_EQ(fs::status(made).permissions(), fs::perms(0700)) << made << " umask " << mask;
    for (const char* name : {"/tavo.ini", "/tavo.restore", "/tavo.log"})
      EXPECT_EQ(fs::status(folder + name).permissions(), fs::perms(0600))
          << name << " umask " << mask;
  }
}

}  // namespace
}  // namespace tavo
