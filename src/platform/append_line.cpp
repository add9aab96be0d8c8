#include "platform/append_line.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/file_storage.h"

namespace tavo {

bool appendLineToFile(const std::string& path, const std::string& text, std::string* reason) {
  std::string refused;
  const int fd = openOwnFile(path, O_WRONLY | O_APPEND | O_CREAT, refused);
  if (fd < 0) {
    if (reason) *reason = refused;
    return false;
  }
  std::FILE* file = ::fdopen(fd, "ab");
  if (!file) {
    if (reason) *reason = std::strerror(errno);
    ::close(fd);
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
  if (!written && reason) *reason = describeFileError(error);
  return written;
}

}  // namespace tavo
