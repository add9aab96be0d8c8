#include "platform/linux/linux_system.h"

#include <sys/statvfs.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace tavo {

std::string chooseProgramFolder(const std::string& executableFolder,
                                const std::string& configHome) {
  if (!executableFolder.empty() && ::access(executableFolder.c_str(), W_OK) == 0)
    return executableFolder;
  const std::string folder = configHome + "/tavo";
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  return error ? std::string() : folder;
}

std::string LinuxSystem::programFolder() {
  if (folder_.empty()) {
    std::string configHome;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) {
      configHome = xdg;
    } else {
      configHome = QDir::homePath().toStdString() + "/.config";
    }
    folder_ = chooseProgramFolder(QCoreApplication::applicationDirPath().toStdString(), configHome);
  }
  return folder_;
}

bool LinuxSystem::appendLine(const std::string& path, const std::string& text,
                             std::string* reason) {
  std::FILE* file = std::fopen(path.c_str(), "ab");
  if (!file) {
    if (reason) *reason = std::strerror(errno);
    return false;
  }
  bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size() &&
                 std::fwrite("\r\n", 1, 2, file) == 2;
  int error = written ? 0 : errno;
  // A full disk may show only when the buffer is flushed at close.
  if (std::fclose(file) != 0 && written) {
    written = false;
    error = errno;
  }
  if (!written && reason) *reason = std::strerror(error);
  return written;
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

void LinuxSystem::endProgram() {
  std::fflush(nullptr);
  std::_Exit(0);
}

}  // namespace tavo
