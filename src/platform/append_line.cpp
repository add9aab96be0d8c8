#include "platform/append_line.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace tavo {

bool appendLineToFile(const std::string& path, const std::string& text, std::string* reason) {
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

}  // namespace tavo
