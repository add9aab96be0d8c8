// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/file_storage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>

namespace tavo {

namespace {

namespace fs = std::filesystem;

// Reads a user's files whole, up to a size limit, and replaces them so that the path leads to
// either the old content or the new, never to half of it. Opening goes through two layers:
// openRegularFile() turns away anything but a regular file, and openOwnFile() adds the check of
// the owner. Replacing first asks whyNotReplaceable(), then writes and syncs a temporary file
// beside the target, renames it over the target and clears away leftovers of earlier attempts.
// Failures come back as short texts for a message, not as exceptions of the file calls.
constexpr std::size_t kMiB = 1024 * 1024;

std::string tooLarge(std::size_t maxBytes) {
  // Only whole multiples are shown in MiB: 2097152 gives "2 MiB", while 1500000 stays in bytes.
  if (maxBytes >= kMiB && maxBytes % kMiB == 0)
    return "it is larger than " + std::to_string(maxBytes / kMiB) + " MiB";
  return "it is larger than " + std::to_string(maxBytes) + " bytes";
}

// No file there: writing one loses nothing.
bool isMissing(int error) { return error == ENOENT || error == ENOTDIR; }

std::string reasonFor(int error) { return describeFileError(error); }

// Also serves as a signal: readWholeFile() compares the reason with this text to recognise another
// user's file.
constexpr const char* kOthersFile = "it belongs to another user";

constexpr std::string_view kTemporaryMark = ".tavo-tmp.";
constexpr std::size_t kTemporaryUniqueChars = 6;  // the XXXXXX of mkstemp

bool isOwnTemporary(const std::string& name, const std::string& target) {
  // For the target "notes.txt", "notes.txt.tavo-tmp.aB3xY9" matches. The exact length comes first,
  // as it guarantees that the last six characters looked at below exist and that nothing else
  // stands between the parts.
  if (name.size() != target.size() + kTemporaryMark.size() + kTemporaryUniqueChars) return false;
  if (name.compare(0, target.size(), target) != 0) return false;
  if (name.compare(target.size(), kTemporaryMark.size(), kTemporaryMark) != 0) return false;
  return std::all_of(name.end() - kTemporaryUniqueChars, name.end(),
                     [](unsigned char c) { return std::isalnum(c); });
}

// Returns false so that a caller can set the reason and fail in one statement; `reason` may be
// null.
bool failWith(std::string* reason, const std::string& text) {
  if (reason) *reason = text;
  return false;
}

}  // namespace

std::string describeFileError(int error) {
  switch (error) {
    case ENOSPC:
      return "the disk is full";
    case EDQUOT:
      return "the disk quota is used up";
    default:
      return std::strerror(error);
  }
}

// Continues after partial writes until everything is taken. When it returns false, errno holds the
// cause, which callers turn into a message. A size of 0 succeeds without a write.
bool writeAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) {  // a write that takes nothing would be asked again for ever
      // A result of 0 sets no errno, so one is supplied for the caller's message.
      errno = EIO;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// Returns a descriptor that the caller must close, or -1 with `reason` set. O_NONBLOCK keeps the
// opening of a FIFO from waiting for its other end. `missing` becomes true only if the path leads
// to no file, so callers can tell absence from other failures.
int openRegularFile(const std::string& path, int flags, std::string& reason, bool* missing) {
  constexpr const char* kNotRegular = "it is not a regular file";
  if (missing) *missing = false;
  // A file made here is the user's alone.
  const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, 0600);
  if (fd < 0) {
    // A FIFO opened for writing without a reader.
    reason = errno == ENXIO ? kNotRegular : reasonFor(errno);
    if (missing) *missing = isMissing(errno);
    return -1;
  }
  struct stat info {};
  // Asks the descriptor, not the path, so the answer concerns the very file that was opened even
  // if the path changes meanwhile.
  const bool statted = ::fstat(fd, &info) == 0;
  if (!statted || !S_ISREG(info.st_mode)) {
    reason = statted ? kNotRegular : reasonFor(errno);
    ::close(fd);
    return -1;
  }
  // Reads and writes of a regular file do not block anyway; the flag is put back for those that
  // follow the descriptor through a FILE.
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

int openOwnFile(const std::string& path, int flags, std::string& reason, bool* missing) {
  const int fd = openRegularFile(path, flags, reason, missing);
  struct stat info {};
  // Passes on both a failed opening, whose reason is already set, and a file of the effective
  // user. A file whose owner cannot be read is treated as another user's.
  if (fd < 0 || (::fstat(fd, &info) == 0 && info.st_uid == ::geteuid())) return fd;
  reason = kOthersFile;
  ::close(fd);
  return -1;
}

FileRead readWholeFile(const std::string& path, std::size_t maxBytes) {
  FileRead result;
  bool missing = false;
  const int fd = openOwnFile(path, O_RDONLY, result.reason, &missing);
  if (fd < 0) {
    result.outcome = missing                        ? FileRead::Missing
                     : result.reason == kOthersFile ? FileRead::OthersFile
                                                    : FileRead::Unreadable;
    return result;
  }
  struct stat info {};
  // The size known beforehand rejects a large file without reading it; a file of exactly
  // `maxBytes` is accepted.
  if (::fstat(fd, &info) != 0) {
    result.reason = reasonFor(errno);
  } else if (static_cast<std::uintmax_t>(info.st_size) > maxBytes) {
    result.reason = tooLarge(maxBytes);
  } else {
    char chunk[4096];
    for (;;) {
      const ssize_t n = ::read(fd, chunk, sizeof chunk);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        result.reason = reasonFor(errno);
        break;
      }
      if (n == 0) {
        // Reaching the end is the only way to success; the other ways out of the loop set a
        // reason.
        result.outcome = FileRead::Read;
        break;
      }
      // It grew while being read.
      if (result.bytes.size() + static_cast<std::size_t>(n) > maxBytes) {
        result.reason = tooLarge(maxBytes);
        break;
      }
      result.bytes.append(chunk, static_cast<std::size_t>(n));
    }
  }
  ::close(fd);
  // A failure halfway hands no partial content to the caller.
  if (result.outcome != FileRead::Read) result.bytes.clear();
  return result;
}

// Looks at the entry itself, so a symbolic link counts as existing even if its target is gone.
bool fileExistsAt(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

std::optional<std::string> whyNotReplaceable(const std::string& path) {
  struct stat info {};
  // Nothing there means nothing stands in the way; other trouble with the path shows up when the
  // temporary file is made.
  if (::lstat(path.c_str(), &info) != 0) return std::nullopt;
  if (S_ISLNK(info.st_mode)) return "it is a symbolic link";
  if (info.st_uid != ::geteuid()) return kOthersFile;
  // The mode bits too: they are the user's word even where access() lets root through.
  if ((info.st_mode & 0222) == 0 || ::access(path.c_str(), W_OK) != 0)
    return "it is write-protected";
  return std::nullopt;
}

// Works by best effort: errors end the search or skip an entry, and none is reported. A bare name
// such as "notes.txt" has no parent path, so the current folder is searched.
void removeStaleTemporariesOf(const std::string& path) {
  const fs::path target = path;
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  const std::string name = target.filename().string();
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    if (!isOwnTemporary(it->path().filename().string(), name)) continue;
    std::error_code ignored;
    // The entry's own type is asked for, so a link or folder with a matching name stays.
    if (it->symlink_status(ignored).type() == fs::file_type::regular)
      fs::remove(it->path(), ignored);
  }
}

bool replaceFileAtomically(const std::string& path, const std::string& bytes, std::string* reason) {
  // A link planted after this look is replaced itself by the rename, which follows no link.
  if (const std::optional<std::string> why = whyNotReplaceable(path)) return failWith(reason, *why);

  // Placed in the target's folder because rename() cannot move a file across file systems.
  // mkstemp() writes the unique characters into this string, which then holds the real name.
  std::string temp = path + std::string(kTemporaryMark) + "XXXXXX";
  int fd = ::mkstemp(temp.data());
  if (fd < 0) return failWith(reason, reasonFor(errno));
  // Takes the error by value, so the cleanup's own calls cannot change the cause that is reported.
  auto fail = [&](int err) {
    if (fd >= 0) ::close(fd);
    ::unlink(temp.c_str());
    return failWith(reason, reasonFor(err));
  };

  // Keep the old file's permissions; a new one stays as private as mkstemp makes it.
  struct stat old {};
  if (::lstat(path.c_str(), &old) == 0) ::fchmod(fd, old.st_mode & 07777);

  // The sync comes before the rename, so that the name does not come to point at content that has
  // not reached the disk.
  if (!writeAll(fd, bytes.data(), bytes.size()) || ::fsync(fd) != 0) return fail(errno);
  const int closed = ::close(fd);
  // Marked as closed even if close() failed, so fail() does not close the same number a second
  // time.
  fd = -1;
  if (closed != 0) return fail(errno);
  if (::rename(temp.c_str(), path.c_str()) != 0) return fail(errno);
  // Runs after the rename, when this call's own temporary file no longer exists under its old
  // name.
  removeStaleTemporariesOf(path);
  return true;
}

}  // namespace tavo
