// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/linux_system.h"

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
#include "platform/linux/program_folder.h"

namespace tavo {

namespace {

// Serves the program's requests to a Linux system: its folder, its files, opening documents, and
// the identity of its process. The program folder and the process stamp are each worked out at the
// first request and kept in the object, so later changes to the environment go unnoticed.
// Appending, replacing and removing check the path before they touch the disk. A stamp from
// thisProcess can be given to stillRuns later, which compares it with the current one.
std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// `text` when it is one word of letters, digits and . _ -, as ids are; else empty.
std::string asWord(const std::string& text) {
  constexpr std::size_t kLongest = 64;
  // An overlong word is dropped whole rather than cut, since a shortened id could equal another
  // one.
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
  // Normalizing catches detours to the root: the parent of "/a/../x" is "/a/..", which becomes "/"
  // and is refused.
  if (name.is_absolute() && name.parent_path().lexically_normal() != "/") return true;
  if (reason) *reason = "not a file in a folder of its own";
  return false;
}

}  // namespace

const ProgramFolderChoice& LinuxSystem::choice() {
  // Choosing may create the folder, so it happens once; the folder and its problem then come from
  // the same choice.
  if (!choice_) {
    choice_ = chooseThisUsersProgramFolder(executableFolder(), createsFolder_);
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
  // An existing file wins over an address of the same spelling. A relative name is made absolute
  // against the current directory.
  const QUrl url = QFileInfo::exists(target)
                       ? QUrl::fromLocalFile(QFileInfo(target).absoluteFilePath())
                       : QUrl::fromUserInput(target);
  QDesktopServices::openUrl(url);
}

std::optional<std::uint32_t> LinuxSystem::volumeSerial(const std::string& root) {
  struct statvfs info {};
  if (::statvfs(root.c_str(), &info) != 0) return std::nullopt;
  // Keeps the low 32 bits of the file system id: 0x1122334455667788 gives 0x55667788.
  return static_cast<std::uint32_t>(info.f_fsid & 0xFFFFFFFFu);
}

ProcessStamp LinuxSystem::thisProcess() {
  if (!stamp_) {
    ProcessStamp stamp;
    stamp.pid = ::getpid();
    // 0 stands for a start time that could not be read.
    stamp.started = startTimeOf(stamp.pid).value_or(0);
    stamp.boot = firstWordOf("/proc/sys/kernel/random/boot_id");
    stamp.machine = firstWordOf("/etc/machine-id");
    if (stamp.machine.empty()) stamp.machine = firstWordOf("/var/lib/dbus/machine-id");
    if (stamp.machine.empty()) {
      char host[256] = {};
      // The last byte stays zero, so the name is terminated even if gethostname cuts it off.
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
  // The start time tells a process from a later one that got the same number; with no process
  // there, the empty result equals no start time and gives false.
  return startTimeOf(process.pid) == process.started;
}

void LinuxSystem::endProgram() {
  // _Exit runs no destructors or exit handlers, so C streams are flushed here first.
  std::fflush(nullptr);
  std::_Exit(0);
}

}  // namespace tavo
