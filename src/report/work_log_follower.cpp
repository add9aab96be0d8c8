// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/work_log_follower.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/file_storage.h"

namespace tavo {

namespace {

constexpr std::size_t kCheckedBytes = 64;

// Reads up to `size` bytes at `offset`; -1 on an error.
ssize_t readAt(int fd, char* buffer, std::size_t size, off_t offset) {
  ssize_t got;
  do got = ::pread(fd, buffer, size, offset);
  while (got < 0 && errno == EINTR);
  return got;
}

}  // namespace

void WorkLogFollower::restart() {
  reader_ = WorkLogReader(keepFrom_);
  unended_.reset();
  offset_ = 0;
  bytesBefore_.clear();
}

bool WorkLogFollower::update(std::string& error) {
  lastRead_ = 0;
  std::string reason;
  bool missing = false;
  const int fd = openOwnFile(path_, O_RDONLY, reason, &missing);
  if (fd < 0) {
    if (!missing) {
      error = "cannot read " + path_ + ": " + reason;
      return false;
    }
    restart();
    return true;
  }
  struct stat info {};
  bool same = ::fstat(fd, &info) == 0 && info.st_dev == device_ && info.st_ino == inode_ &&
              info.st_size >= offset_;
  // The same file of at least the same size may still have been written over from the start.
  if (same && !bytesBefore_.empty()) {
    std::string now(bytesBefore_.size(), '\0');
    const off_t at = offset_ - static_cast<off_t>(bytesBefore_.size());
    same = readAt(fd, now.data(), now.size(), at) == static_cast<ssize_t>(now.size()) &&
           now == bytesBefore_;
  }
  if (!same) restart();
  device_ = info.st_dev;
  inode_ = info.st_ino;

  std::vector<char> buffer(1 << 16);
  ssize_t got;
  while ((got = readAt(fd, buffer.data(), buffer.size(), offset_)) > 0) {
    const std::string_view piece(buffer.data(), static_cast<std::size_t>(got));
    reader_.feed(piece);
    offset_ += got;
    lastRead_ += got;
    bytesBefore_ += piece.substr(piece.size() - std::min(piece.size(), kCheckedBytes));
    bytesBefore_.erase(0, bytesBefore_.size() - std::min(bytesBefore_.size(), kCheckedBytes));
  }
  const int readError = errno;
  ::close(fd);
  if (reader_.endsInsideALine()) {
    unended_ = reader_.finished();
  } else {
    unended_.reset();
  }
  if (got < 0) {
    error = "cannot read " + path_ + ": " + std::strerror(readError);
    inode_ = 0;  // the next look starts again from the beginning
    return false;
  }
  return true;
}

}  // namespace tavo
