// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the sample data of WAV files, from files the test writes.
#include "platform/linux/sound/wav_sound.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "blocking_fifo.h"
#include "test_folder.h"

namespace tavo {
namespace {

std::string le(std::uint32_t value, int bytes) {
  std::string out;
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
  return out;
}

std::string chunk(const std::string& id, const std::string& body, std::uint32_t declared = 0) {
  std::string out =
      id + le(declared ? declared : static_cast<std::uint32_t>(body.size()), 4) + body;
  if (body.size() % 2) out += '\0';
  return out;
}

std::string fmt(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits) {
  const std::uint16_t align = static_cast<std::uint16_t>(channels * bits / 8);
  return le(tag, 2) + le(channels, 2) + le(rate, 4) + le(rate * align, 4) + le(align, 2) +
         le(bits, 2);
}

// The extensible form: the real format tag opens the sub-format.
std::string extensible(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate,
                       std::uint16_t bits) {
  return fmt(0xFFFE, channels, rate, bits) + le(22, 2) + le(bits, 2) + le(0, 4) + le(tag, 2) +
         std::string(14, 'g');
}

std::string riff(const std::string& chunks) {
  return "RIFF" + le(4 + chunks.size(), 4) + "WAVE" + chunks;
}

struct WavCase {
  const char* name;
  std::string file;
  bool readable;
  WavSound::Format format = WavSound::Format::S16LE;
  int channels = 0;
  std::uint32_t rate = 0;
  std::size_t bytes = 0;
};

void PrintTo(const WavCase& c, std::ostream* out) { *out << c.name; }

class ReadWav : public ::testing::TestWithParam<WavCase> {};

TEST_P(ReadWav, TakesPlayableFormatsAndWholeFramesOnly) {
  const WavCase& c = GetParam();
  TestFolder folder;
  const std::string path = folder.path() + "/sound.wav";
  std::ofstream(path, std::ios::binary) << c.file;
  const auto wav = readWav(path);
  ASSERT_EQ(wav.has_value(), c.readable);
  if (!wav) return;
  EXPECT_EQ(wav->format, c.format);
  EXPECT_EQ(wav->channels, c.channels);
  EXPECT_EQ(wav->rate, c.rate);
  EXPECT_EQ(wav->bytes.size(), c.bytes);
}

const std::string kFrames(400, 'a');

INSTANTIATE_TEST_SUITE_P(
    Files, ReadWav,
    ::testing::Values(
        WavCase{"Pcm16Mono", riff(chunk("fmt ", fmt(1, 1, 44100, 16)) + chunk("data", kFrames)),
                true, WavSound::Format::S16LE, 1, 44100, 400},
        WavCase{"Pcm8Stereo", riff(chunk("fmt ", fmt(1, 2, 8000, 8)) + chunk("data", kFrames)),
                true, WavSound::Format::U8, 2, 8000, 400},
        WavCase{"Float32", riff(chunk("fmt ", fmt(3, 1, 48000, 32)) + chunk("data", kFrames)), true,
                WavSound::Format::Float32LE, 1, 48000, 400},
        WavCase{"Extensible24",
                riff(chunk("fmt ", extensible(1, 2, 96000, 24)) + chunk("data", kFrames)), true,
                WavSound::Format::S24LE, 2, 96000, 396},
        // An odd-sized chunk before the format is padded to an even size.
        WavCase{"OddChunkFirst",
                riff(chunk("LIST", "abc") + chunk("fmt ", fmt(1, 1, 22050, 16)) +
                     chunk("data", kFrames)),
                true, WavSound::Format::S16LE, 1, 22050, 400},
        // Declared longer than the file, as a recording cut off: what is there, in whole frames.
        WavCase{"CutOff",
                riff(chunk("fmt ", fmt(1, 2, 44100, 16)) + chunk("data", kFrames + "xy", 99999)),
                true, WavSound::Format::S16LE, 2, 44100, 400},
        WavCase{"Adpcm", riff(chunk("fmt ", fmt(2, 1, 44100, 4)) + chunk("data", kFrames)), false},
        WavCase{"TwelveBits", riff(chunk("fmt ", fmt(1, 1, 44100, 12)) + chunk("data", kFrames)),
                false},
        WavCase{"NoData", riff(chunk("fmt ", fmt(1, 1, 44100, 16))), false},
        WavCase{"EmptyData", riff(chunk("fmt ", fmt(1, 1, 44100, 16)) + chunk("data", "")), false},
        WavCase{"NoFormat", riff(chunk("data", kFrames)), false},
        WavCase{"NotRiff", "this is no sound at all", false}, WavCase{"Empty", "", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReadWavFile, MissingFileIsNothing) {
  TestFolder folder;
  EXPECT_FALSE(readWav(folder.path() + "/missing.wav"));
}

// Chosen as the alert sound, a FIFO nobody writes to would hold the player's thread for ever, and
// the program's end with it.
TEST(ReadWavFile, WhatIsNoRegularFileIsNothingAndNeverWaitedFor) {
  TestFolder folder;
  const std::string fifo = folder.path() + "/sound.wav";
  ASSERT_TRUE(test::makeFifo(fifo));
  std::optional<WavSound> wav;
  EXPECT_TRUE(test::returnsWithoutAPeer(fifo, false, [&] { wav = readWav(fifo); }));
  EXPECT_FALSE(wav);
  EXPECT_FALSE(readWav(folder.path())) << "a folder";
  EXPECT_FALSE(readWav("/dev/zero")) << "an endless device";
}

}  // namespace
}  // namespace tavo
