/*
 * Provides the program's folder, file access and a few desktop services on Linux. The folder is
 * chosen once, on first use, and kept in choice_ together with the reason when there is none.
 * Appending, replacing and removing first pass isInAFolderOfItsOwn(), because a path built on an
 * empty folder would land in the root; reading goes straight to the shared file helpers.
 */
#include "platform/linux/linux_system.h"

#include <sys/statvfs.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/append_line.h"
#include "platform/file_storage.h"

namespace tavo {

namespace {

bool isAbsolute(const std::string& path) { return !path.empty() && path.front() == '/'; }

// "/home/user//" becomes "/home/user", and "/" becomes empty, so that appending "/.config" never
// doubles the slash.
std::string withoutTrailingSlashes(std::string path) {
  while (!path.empty() && path.back() == '/') path.pop_back();
  return path;
}

// An unset variable reads as empty, which isAbsolute() turns down like a relative path.
std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// Where a file in an unusable, empty program folder would land: never written.
bool isInAFolderOfItsOwn(const std::string& path, std::string* reason) {
  // Judged by the text alone, without following links: "/tavo.log" and "/a/../tavo.log" both have
  // the root as parent and are refused, as is the relative "tavo.log".
  const std::filesystem::path name(path);
  if (name.is_absolute() && name.parent_path().lexically_normal() != "/") return true;
  if (reason) *reason = "not a file in a folder of its own";
  return false;
}

}  // namespace

ProgramFolderChoice chooseProgramFolder(const std::string& executableFolder,
                                        const std::string& installFolder,
                                        const std::string& xdgConfigHome, const std::string& home) {
  // An exact comparison of text; an empty `installFolder` means not installed.
  const bool installed = !installFolder.empty() && executableFolder == installFolder;
  // access() lets root write nearly anywhere, so being installed has to rule the folder out by
  // itself.
  if (!installed && !executableFolder.empty() && ::access(executableFolder.c_str(), W_OK) == 0)
    return {executableFolder, {}};
  std::string configHome;
  if (isAbsolute(xdgConfigHome)) {
    configHome = withoutTrailingSlashes(xdgConfigHome);
  } else if (isAbsolute(home)) {
    configHome = withoutTrailingSlashes(home) + "/.config";
  } else {
    return {{},
            (installed ? "the program is installed in " + executableFolder
                       : "the program folder " + executableFolder + " is not writable") +
                " and neither HOME nor XDG_CONFIG_HOME names a home folder"};
  }
  const std::string folder = configHome + "/tavo";
  std::error_code error;
  // A folder that already exists is no error here, so whether it can be written to is tested
  // separately below.
  std::filesystem::create_directories(folder, error);
  if (error) return {{}, folder + " could not be created: " + error.message()};
  if (::access(folder.c_str(), W_OK) != 0)
    return {{}, folder + " is not writable: " + std::strerror(errno)};
  return {folder, {}};
}

// Folder and problem come from the same decision, and later changes of the environment do not
// alter it. The first call needs the QCoreApplication to exist, since executableFolder() asks it
// for the path.
const ProgramFolderChoice& LinuxSystem::choice() {
  if (!choice_) {
    choice_ = chooseProgramFolder(executableFolder(), TAVO_INSTALL_PROGRAM_FOLDER,
                                  environment("XDG_CONFIG_HOME"), environment("HOME"));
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
  // `reason` is filled by the step that failed; a refused path never reaches the write.
  return isInAFolderOfItsOwn(path, reason) && appendLineToFile(path, text, reason);
}

FileRead LinuxSystem::readFile(const std::string& path, std::size_t maxBytes) {
  return readWholeFile(path, maxBytes);
}

bool LinuxSystem::fileExists(const std::string& path) { return fileExistsAt(path); }

bool LinuxSystem::isWriteProtected(const std::string& path) { return isFileWriteProtected(path); }

bool LinuxSystem::replaceFile(const std::string& path, const std::string& bytes,
                              std::string* reason) {
  return isInAFolderOfItsOwn(path, reason) && replaceFileAtomically(path, bytes, reason);
}

void LinuxSystem::removeStaleTemporaries(const std::string& path) {
  removeStaleTemporariesOf(path);
}

void LinuxSystem::removeFile(const std::string& path) {
  // A refused path or a failed removal passes silently, as the caller gets no result.
  if (isInAFolderOfItsOwn(path, nullptr)) std::remove(path.c_str());
}

void LinuxSystem::openDocument(const std::string& pathOrAddress) {
  const QString target = QString::fromStdString(pathOrAddress);
  // An existing file wins over an address of the same spelling. Its path is made absolute, since a
  // local file URL must not depend on the working folder; fromUserInput() adds a scheme where one
  // is lacking.
  const QUrl url = QFileInfo::exists(target)
                       ? QUrl::fromLocalFile(QFileInfo(target).absoluteFilePath())
                       : QUrl::fromUserInput(target);
  QDesktopServices::openUrl(url);
}

std::optional<std::uint32_t> LinuxSystem::volumeSerial(const std::string& root) {
  struct statvfs info {};
  if (::statvfs(root.c_str(), &info) != 0) return std::nullopt;
  // Keeps the low 32 bits: 0x1234567890 becomes 0x34567890.
  return static_cast<std::uint32_t>(info.f_fsid & 0xFFFFFFFFu);
}

void LinuxSystem::endProgram() {
  // _Exit() runs no destructors or exit handlers and need not flush C streams, so their buffers
  // are written here first.
  std::fflush(nullptr);
  std::_Exit(0);
}

}  // namespace tavo
