// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/sound/wav_sound.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/file_storage.h"

namespace tavo {

namespace {

constexpr std::uint16_t kPcm = 1;
constexpr std::uint16_t kFloat = 3;
constexpr std::uint16_t kExtensible = 0xFFFE;
// Larger files are no alert sounds; reading stops here.
constexpr std::size_t kMaxFileBytes = 64 * 1024 * 1024;

std::uint32_t le(const std::uint8_t* p, int bytes) {
  std::uint32_t value = 0;
  for (int i = bytes - 1; i >= 0; --i) value = value << 8 | p[i];
  return value;
}

std::optional<WavSound::Format> formatOf(std::uint16_t tag, std::uint16_t bits) {
  if (tag == kFloat) return bits == 32 ? std::optional(WavSound::Format::Float32LE) : std::nullopt;
  if (tag != kPcm) return std::nullopt;
  switch (bits) {
    case 8:
      return WavSound::Format::U8;
    case 16:
      return WavSound::Format::S16LE;
    case 24:
      return WavSound::Format::S24LE;
    case 32:
      return WavSound::Format::S32LE;
    default:
      return std::nullopt;
  }
}

// The file's first kMaxFileBytes; nothing when it is no regular file: a FIFO chosen as the sound
// would hold the player's thread, and with it the program's end, until someone wrote to it.
std::optional<std::vector<std::uint8_t>> readHead(const std::string& path) {
  std::string reason;
  const int fd = openRegularFile(path, O_RDONLY, reason);
  if (fd < 0) return std::nullopt;
  struct stat info {};
  std::optional<std::vector<std::uint8_t>> file;
  if (::fstat(fd, &info) == 0 && info.st_size > 0) {
    file.emplace(std::min(static_cast<std::size_t>(info.st_size), kMaxFileBytes));
    std::size_t got = 0;
    while (got < file->size()) {
      const ssize_t n = ::read(fd, file->data() + got, file->size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
    file->resize(got);
  }
  ::close(fd);
  return file;
}

}  // namespace

std::optional<WavSound> readWav(const std::string& path) {
  const std::optional<std::vector<std::uint8_t>> head = readHead(path);
  if (!head) return std::nullopt;
  const std::vector<std::uint8_t>& file = *head;
  if (file.size() < 12 || std::memcmp(file.data(), "RIFF", 4) != 0 ||
      std::memcmp(file.data() + 8, "WAVE", 4) != 0)
    return std::nullopt;

  std::optional<WavSound> sound;
  std::uint16_t blockAlign = 0;
  const std::uint8_t* data = nullptr;
  std::size_t dataSize = 0;
  for (std::size_t at = 12; at + 8 <= file.size();) {
    const std::uint8_t* chunk = file.data() + at;
    const std::size_t declared = le(chunk + 4, 4);
    // A chunk cut off by the end of the file keeps what is there.
    const std::size_t size = std::min(declared, file.size() - at - 8);
    const std::uint8_t* body = chunk + 8;
    if (std::memcmp(chunk, "fmt ", 4) == 0 && size >= 16) {
      std::uint16_t tag = static_cast<std::uint16_t>(le(body, 2));
      const auto bits = static_cast<std::uint16_t>(le(body + 14, 2));
      // The extensible form names the real format in the first two bytes of its sub-format.
      if (tag == kExtensible && size >= 26) tag = static_cast<std::uint16_t>(le(body + 24, 2));
      const auto format = formatOf(tag, bits);
      const auto channels = le(body + 2, 2);
      const auto rate = le(body + 4, 4);
      blockAlign = static_cast<std::uint16_t>(le(body + 12, 2));
      if (!format || channels == 0 || channels > 32 || rate == 0 || rate > 384000 ||
          blockAlign != channels * (bits / 8))
        return std::nullopt;
      sound.emplace();
      sound->format = *format;
      sound->channels = static_cast<std::uint8_t>(channels);
      sound->rate = rate;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      data = body;
      dataSize = size;
    }
    at += 8 + size + (size & 1);  // chunks are padded to an even size
  }
  if (!sound || data == nullptr) return std::nullopt;
  dataSize -= dataSize % blockAlign;
  if (dataSize == 0) return std::nullopt;
  sound->bytes.assign(data, data + dataSize);
  return sound;
}

}  // namespace tavo
