// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/linux_system.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/append_line.h"
#include "platform/file_storage.h"
#include "platform/linux/process_tree.h"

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

// `text` when it is one word of letters, digits and . _ -, as ids are; else empty.
std::string asWord(const std::string& text) {
  constexpr std::size_t kLongest = 64;
  if (text.size() > kLongest) return {};
  for (const char c : text)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '_' && c != '-') return {};
  return text;
}

// The first word of a small file of the system's, as an id; empty when there is none.
std::string firstWordOf(const char* path) {
  std::ifstream in(path);
  std::string word;
  in >> word;
  return asWord(word);
}

// Where a file in an unusable, empty program folder would land: never written.
bool isInAFolderOfItsOwn(const std::string& path, std::string* reason) {
  const std::filesystem::path name(path);
  if (name.is_absolute() && name.parent_path().lexically_normal() != "/") return true;
  if (reason) *reason = "not a file in a folder of its own";
  return false;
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

const ProgramFolderChoice& LinuxSystem::choice() {
  if (!choice_) {
    choice_ = chooseProgramFolder(executableFolder(), TAVO_INSTALL_PROGRAM_FOLDER,
                                  environment("XDG_CONFIG_HOME"), environment("HOME"),
                                  createsFolder_);
  }
  return *choice_;
}

std::string LinuxSystem::programFolder() { return choice().folder; }

std::string LinuxSystem::programFolderProblem() { return choice().problem; }

std::string LinuxSystem::executableFolder() {
  return QCoreApplication::applicationDirPath().toStdString();
}

bool LinuxSystem::appendLine(const std::string& path, const std::string& text,
                             std::string* reason) {
  return isInAFolderOfItsOwn(path, reason) && appendLineToFile(path, text, reason);
}

FileRead LinuxSystem::readFile(const std::string& path, std::size_t maxBytes) {
  return readWholeFile(path, maxBytes);
}

bool LinuxSystem::fileExists(const std::string& path) { return fileExistsAt(path); }

std::optional<std::string> LinuxSystem::whyNotReplaceable(const std::string& path) {
  return tavo::whyNotReplaceable(path);
}

bool LinuxSystem::replaceFile(const std::string& path, const std::string& bytes,
                              std::string* reason) {
  return isInAFolderOfItsOwn(path, reason) && replaceFileAtomically(path, bytes, reason);
}

void LinuxSystem::removeStaleTemporaries(const std::string& path) {
  removeStaleTemporariesOf(path);
}

void LinuxSystem::removeFile(const std::string& path) {
  if (isInAFolderOfItsOwn(path, nullptr)) std::remove(path.c_str());
}

void LinuxSystem::openDocument(const std::string& pathOrAddress) {
  const QString target = QString::fromStdString(pathOrAddress);
  const QUrl url = QFileInfo::exists(target)
                       ? QUrl::fromLocalFile(QFileInfo(target).absoluteFilePath())
                       : QUrl::fromUserInput(target);
  QDesktopServices::openUrl(url);
}

std::optional<std::uint32_t> LinuxSystem::volumeSerial(const std::string& root) {
  struct statvfs info {};
  if (::statvfs(root.c_str(), &info) != 0) return std::nullopt;
  return static_cast<std::uint32_t>(info.f_fsid & 0xFFFFFFFFu);
}

ProcessStamp LinuxSystem::thisProcess() {
  if (!stamp_) {
    ProcessStamp stamp;
    stamp.pid = ::getpid();
    stamp.started = startTimeOf(stamp.pid).value_or(0);
    stamp.boot = firstWordOf("/proc/sys/kernel/random/boot_id");
    stamp.machine = firstWordOf("/etc/machine-id");
    if (stamp.machine.empty()) stamp.machine = firstWordOf("/var/lib/dbus/machine-id");
    if (stamp.machine.empty()) {
      char host[256] = {};
      if (::gethostname(host, sizeof host - 1) == 0) stamp.machine = asWord(host);
    }
    stamp.session = asWord(environment("XDG_SESSION_ID"));
    stamp_ = stamp;
  }
  return *stamp_;
}

std::optional<bool> LinuxSystem::stillRuns(const ProcessStamp& process) {
  const ProcessStamp self = thisProcess();
  if (process.machine != self.machine) return std::nullopt;
  // Started again since: every process of then has ended.
  if (process.boot != self.boot) return false;
  return startTimeOf(process.pid) == process.started;
}

void LinuxSystem::endProgram() {
  std::fflush(nullptr);
  std::_Exit(0);
}

}  // namespace tavo
