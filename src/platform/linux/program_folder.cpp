// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/program_folder.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>

namespace tavo {

namespace {

bool isAbsolute(const std::string& path) { return !path.empty() && path.front() == '/'; }

std::string withoutTrailingSlashes(std::string path) {
  while (!path.empty() && path.back() == '/') path.pop_back();
  return path;
}

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// A group of the user's alone, as a user private group is: named after the user, no other member.
bool isOwnGroup(gid_t gid) {
  if (gid != ::getegid()) return false;
  const passwd* user = ::getpwuid(::geteuid());
  if (user == nullptr) return false;
  const std::string name = user->pw_name;
  const group* found = ::getgrgid(gid);
  if (found == nullptr || name != found->gr_name) return false;
  for (char** member = found->gr_mem; *member != nullptr; ++member)
    if (name != *member) return false;
  return true;
}

// Why the folder is not the user's to keep files in: files there could be planted or replaced
// by others. Nothing when it is the user's.
std::optional<std::string> whyNotTrusted(const std::string& folder) {
  struct stat info {};
  if (::stat(folder.c_str(), &info) != 0) return std::string(std::strerror(errno));
  if (info.st_uid != ::geteuid()) return std::string("it belongs to another user");
  if ((info.st_mode & S_IWOTH) || ((info.st_mode & S_IWGRP) && !isOwnGroup(info.st_gid)))
    return std::string("other users may write in it");
  return std::nullopt;
}

// The mode bits too: they are the user's word even where access() lets root through.
bool isWritableFolder(const std::string& folder) {
  struct stat info {};
  return ::stat(folder.c_str(), &info) == 0 && (info.st_mode & 0200) != 0 &&
         ::access(folder.c_str(), W_OK) == 0;
}

}  // namespace

ProgramFolderChoice chooseProgramFolder(const std::string& executableFolder,
                                        const std::string& installFolder,
                                        const std::string& xdgConfigHome, const std::string& home,
                                        bool create) {
  const bool installed = !installFolder.empty() && executableFolder == installFolder;
  if (!installed && !executableFolder.empty() && !whyNotTrusted(executableFolder) &&
      isWritableFolder(executableFolder))
    return {executableFolder, {}};
  std::string configHome;
  if (isAbsolute(xdgConfigHome)) {
    configHome = withoutTrailingSlashes(xdgConfigHome);
  } else if (isAbsolute(home)) {
    configHome = withoutTrailingSlashes(home) + "/.config";
  } else {
    return {{},
            (installed ? "the program is installed in " + executableFolder
                       : "the program folder " + executableFolder + " is not usable") +
                " and neither HOME nor XDG_CONFIG_HOME names a home folder"};
  }
  const std::string folder = configHome + "/tavo";
  std::error_code error;
  // Nothing to read there yet, and nothing is made for reading.
  if (!create && !std::filesystem::exists(folder, error)) return {folder, {}};
  // A folder made here is the user's alone, the config folder too where it is made for it.
  if (!std::filesystem::exists(configHome, error)) {
    std::filesystem::create_directories(std::filesystem::path(configHome).parent_path(), error);
    if (!error && ::mkdir(configHome.c_str(), 0700) != 0 && errno != EEXIST)
      error = std::error_code(errno, std::generic_category());
  }
  if (!error && ::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
    error = std::error_code(errno, std::generic_category());
  if (error) return {{}, folder + " could not be created: " + error.message()};
  if (const std::optional<std::string> why = whyNotTrusted(folder))
    return {{}, folder + " is not used: " + *why};
  // What it holds is still read; only saving is lost.
  if (!isWritableFolder(folder)) return {folder, "the folder " + folder + " is not writable"};
  return {folder, {}};
}

ProgramFolderChoice chooseThisUsersProgramFolder(const std::string& executableFolder, bool create) {
  return chooseProgramFolder(executableFolder, TAVO_INSTALL_PROGRAM_FOLDER,
                             environment("XDG_CONFIG_HOME"), environment("HOME"), create);
}

}  // namespace tavo
