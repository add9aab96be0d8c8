// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tavo {

// The sample data of a WAV file, ready to hand to a sound server.
struct WavSound {
  enum class Format { U8, S16LE, S24LE, S32LE, Float32LE };
  Format format = Format::S16LE;
  std::uint32_t rate = 0;
  std::uint8_t channels = 0;
  std::vector<std::uint8_t> bytes;  // whole frames only, never empty
};

// Reads integer PCM (8 to 32 bits) or 32-bit float WAV; nothing when the file is missing, is no
// such WAV, or holds no sound.
std::optional<WavSound> readWav(const std::string& path);

}  // namespace tavo
