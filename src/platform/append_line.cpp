// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/append_line.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/file_storage.h"

namespace tavo {

namespace {

// Whether the file's last byte ends a line; an empty file counts as ended.
bool endsWithLineEnd(int fd, off_t size) {
  char last = '\n';
  return size == 0 || ::pread(fd, &last, 1, size - 1) != 1 || last == '\n';
}

}  // namespace

bool appendLineToFile(const std::string& path, const std::string& text, std::string* reason) {
  std::string refused;
  // Read too, to see how the file ends; a file the user may only write is appended to all the same.
  int fd = openOwnFile(path, O_RDWR | O_APPEND | O_CREAT, refused);
  if (fd < 0 && refused == describeFileError(EACCES))
    fd = openOwnFile(path, O_WRONLY | O_APPEND | O_CREAT, refused);
  if (fd < 0) {
    if (reason) *reason = refused;
    return false;
  }
  struct stat info {};
  const off_t before = ::fstat(fd, &info) == 0 ? info.st_size : -1;
  // A line cut short earlier (or typed without its end) is ended first: this one must not join it.
  std::string line = before > 0 && !endsWithLineEnd(fd, before) ? "\r\n" : "";
  line += text;
  line += "\r\n";
  // On a full disk the line goes in whole or not at all: what part of it got in is taken back.
  const bool written = writeAll(fd, line.data(), line.size()) && ::fsync(fd) == 0;
  const int error = errno;
  if (!written && before >= 0) ::ftruncate(fd, before);
  ::close(fd);
  if (!written && reason) *reason = describeFileError(error);
  return written;
}

}  // namespace tavo
