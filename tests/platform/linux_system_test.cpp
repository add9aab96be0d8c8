/*
 * Runs LinuxSystem and chooseProgramFolder against the real file system, in temporary TestFolder
 * directories and on fixed paths, then compares what they return with what is on disk.
 */
#include "platform/linux/linux_system.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "test_folder.h"

namespace tavo {
namespace {

TEST(LinuxSystem, ProgramFolderIsTheExecutablesFolderWhenWritableElseTheConfigFolder) {
  TestFolder exe, config;
  EXPECT_EQ(chooseProgramFolder(exe.path(), config.path()), exe.path());

  // A folder that does not exist counts as not writable. The fallback gets "tavo" appended, and
  // its missing parent "nested" is created along with it.
  const std::string missing = exe.path() + "/not-there";
  EXPECT_EQ(chooseProgramFolder(missing, config.path() + "/nested"),
            config.path() + "/nested/tavo");
  EXPECT_TRUE(std::filesystem::is_directory(config.path() + "/nested/tavo")) << "created";
}

TEST(LinuxSystem, AppendLineAddsCrLfAndCreatesTheFile) {
  TestFolder folder;
  LinuxSystem system;
  const std::string path = folder.path() + "/tavo.log";
  EXPECT_TRUE(system.appendLine(path, "a\tb"));
  EXPECT_TRUE(system.appendLine(path, "c"));
  // Read back whole: both lines are present, so the second call appended and did not truncate.
  std::ifstream file(path, std::ios::binary);
  std::stringstream content;
  content << file.rdbuf();
  EXPECT_EQ(content.str(), "a\tb\r\nc\r\n");
  EXPECT_FALSE(system.appendLine(folder.path() + "/no/such/folder/x.log", "d"));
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
