// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The programs' streams on a PulseAudio server of the test's own: players started as a call button
// starts them, an unrelated one, and this program's own alert. Without TAVO_TEST_PULSE they skip;
// with TAVO_TEST_PIPEWIRE they run on the PipeWire that PULSE_SERVER names instead.
#include "platform/linux/sound/pulse_streams.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/linux/sound/pulse_sound.h"
#include "private_pulse.h"
#include "sink_recording.h"
#include "test_folder.h"
#include "volume/program_streams.h"

extern char** environ;

namespace tavo {
namespace {

using test::SinkRecording;

// A mono 16-bit tone, or silence, of `seconds`.
void writeTone(const std::string& path, double seconds, double amplitude) {
  const std::uint32_t rate = 8000;
  const auto count = static_cast<std::uint32_t>(seconds * rate);
  std::ofstream out(path, std::ios::binary);
  auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  out.write("RIFF", 4);
  u32(36 + count * 2);
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(1);
  u16(1);
  u32(rate);
  u32(rate * 2);
  u16(2);
  u16(16);
  out.write("data", 4);
  u32(count * 2);
  for (std::uint32_t i = 0; i < count; ++i)
    u16(static_cast<std::uint16_t>(
        static_cast<std::int16_t>(amplitude * 32767 * std::sin(2 * M_PI * 440.0 * i / rate))));
}

// A process of the test's own; its standard input is a pipe the test holds.
struct Spawned {
  Spawned(const std::vector<std::string>& args) {
    int fds[2];
    if (pipe(fds) != 0) return;
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // A group of its own, so that its players end with it.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    if (posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), environ) != 0) pid = 0;
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[0]);
    input = fds[1];
  }
  ~Spawned() {
    if (input >= 0) close(input);
    if (pid == 0) return;
    kill(-pid, SIGTERM);
    waitpid(pid, nullptr, 0);
  }
  void say() const { [[maybe_unused]] auto n = write(input, "\n", 1); }
  pid_t pid = 0;
  int input = -1;
};

// The first channel's volume of each sink input, by the process that plays it.
std::multimap<long, long> volumesByProcess() {
  std::multimap<long, long> result;
  std::istringstream in(test::run("pactl list sink-inputs").output);
  long volume = -1;
  for (std::string line; std::getline(in, line);) {
    // "\tVolume: mono: 65536 / 100% / 0.00 dB", or one figure per channel.
    if (line.rfind("\tVolume: ", 0) == 0)
      volume = std::strtol(line.c_str() + line.find(": ", 9) + 2, nullptr, 10);
    const auto p = line.find("application.process.id = \"");
    if (p != std::string::npos)
      result.emplace(std::strtol(line.c_str() + p + 26, nullptr, 10), volume);
  }
  return result;
}

std::vector<long> volumesOf(long pid) {
  std::vector<long> volumes;
  const auto all = volumesByProcess();
  for (auto [it, end] = all.equal_range(pid); it != end; ++it) volumes.push_back(it->second);
  return volumes;
}

bool isChildOf(long pid, pid_t parent) {
  return std::atol(test::run("ps -o ppid= -p " + std::to_string(pid)).output.c_str()) == parent;
}

// The server's number of the first sink input a child of `parent` plays.
long sinkInputBelow(pid_t parent) {
  std::istringstream in(test::run("pactl list sink-inputs").output);
  long id = -1;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("Sink Input #", 0) == 0) id = std::atol(line.c_str() + 12);
    const auto p = line.find("application.process.id = \"");
    if (p != std::string::npos && isChildOf(std::atol(line.c_str() + p + 26), parent)) return id;
  }
  return -1;
}

std::vector<long> volumesBelow(pid_t parent) {
  std::vector<long> volumes;
  for (const auto& [pid, volume] : volumesByProcess())
    if (isChildOf(pid, parent)) volumes.push_back(volume);
  return volumes;
}

bool onPipeWire() { return std::getenv("TAVO_TEST_PIPEWIRE") != nullptr; }

class PulseStreamsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Run once by hand on PipeWire's PulseAudio service, which then serves the sink "tavo_mixer".
    if (onPipeWire()) {
      ASSERT_TRUE(test::pactl("info"));
    } else {
      if (std::getenv("TAVO_TEST_PULSE") == nullptr)
        GTEST_SKIP() << "TAVO_TEST_PULSE is not set: no PulseAudio server may be started here";
      ASSERT_TRUE(server.start()) << "pulseaudio did not start";
    }
    writeTone(folder.path() + "/tone.wav", 60, 0.5);
    writeTone(folder.path() + "/quiet.wav", 60, 0);
  }

  test::PrivatePulseServer server;
  TestFolder folder;
};

TEST_F(PulseStreamsTest, TheDrivenProgramsStreamsGoToTheDimLevelAndBackAndNothingElseMoves) {
  SinkRecording recording("tavo_mixer");
  ASSERT_TRUE(recording.started());
  const std::string tone = folder.path() + "/tone.wav";
  // As "call flyTV" starts it: a shell whose player plays, and opens another on a word.
  Spawned tv({"sh", "-c", "paplay \"$0\" & read x; paplay \"$0\"", tone});
  Spawned unrelated({"paplay", folder.path() + "/quiet.wav"});
  ASSERT_TRUE(test::waitUntil(
      [&] { return volumesBelow(tv.pid).size() == 1 && volumesOf(unrelated.pid).size() == 1; }));
  // A level of its own that is no round figure, to come back exactly.
  ASSERT_TRUE(
      test::pactl("set-sink-input-volume " + std::to_string(sinkInputBelow(tv.pid)) + " 52345"));
  PulseStreams real;
  ProgramStreams streams(real, [&] { return std::vector<std::int32_t>{tv.pid}; });
  const std::vector<long> tvBefore = volumesBelow(tv.pid);
  const long unrelatedBefore = volumesOf(unrelated.pid).at(0);

  std::size_t mark = recording.mark();
  ASSERT_TRUE(test::waitUntil([&] { return recording.mark() > mark + SinkRecording::seconds(1); }));
  const double tvFull = recording.loudest(mark, recording.mark());

  ASSERT_TRUE(streams.setLevel(5));
  EXPECT_EQ(tvBefore, std::vector<long>{52345});
  EXPECT_EQ(volumesBelow(tv.pid), std::vector<long>{std::lround(52345 * 0.05)});
  EXPECT_EQ(volumesOf(unrelated.pid).at(0), unrelatedBefore);

  mark = recording.mark();
  ASSERT_TRUE(test::waitUntil([&] { return recording.mark() > mark + SinkRecording::seconds(1); }));
  const double tvDimmed = recording.loudest(mark + SinkRecording::seconds(0.3), recording.mark());

  // The alert during the dim keeps its level.
  PulseSound alert;
  alert.play(TAVO_CHIME, true);
  ASSERT_TRUE(test::waitUntil([&] { return volumesOf(getpid()).size() == 1; }));
  mark = recording.mark();
  ASSERT_TRUE(
      test::waitUntil([&] { return recording.mark() > mark + SinkRecording::seconds(1.5); }));
  const double withAlert = recording.loudest(mark, recording.mark());
  EXPECT_EQ(volumesOf(getpid()), std::vector<long>{65536});
  alert.stop();

  // A stream the driven program opens mid-dim is lowered as it appears.
  tv.say();
  ASSERT_TRUE(test::waitUntil([&] { return volumesBelow(tv.pid).size() == 2; }));
  // A new stream's own level: full on a server that remembers none; PipeWire's session manager
  // starts it at the level last set for the program, the held one, whose own is the first's.
  const long second = onPipeWire() ? 52345 : 65536;
  std::vector<long> dimmed = {std::lround(second * 0.05), std::lround(52345 * 0.05)};
  std::sort(dimmed.begin(), dimmed.end());
  EXPECT_TRUE(test::waitUntil([&] {
    std::vector<long> v = volumesBelow(tv.pid);
    std::sort(v.begin(), v.end());
    return v == dimmed;
  })) << "the new stream is dimmed";

  ASSERT_TRUE(streams.setLevel(100));
  std::vector<long> after = volumesBelow(tv.pid);
  std::sort(after.begin(), after.end());
  std::vector<long> expected = {tvBefore.at(0), second};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(after, expected);
  EXPECT_EQ(volumesOf(unrelated.pid).at(0), unrelatedBefore);
  EXPECT_FALSE(streams.holding());

  std::cout << "monitor loudness (RMS, full scale 1): target at full " << tvFull
            << ", target dimmed to 5 % " << tvDimmed << ", alert during the dim " << withAlert
            << "\n";
  EXPECT_LT(tvDimmed, tvFull * 0.1);
  EXPECT_GT(withAlert, SinkRecording::kChimeHeard);
}

TEST_F(PulseStreamsTest, AStreamHeldWhenTheServerStopsAnsweringIsGivenBackOnceItAnswers) {
  if (onPipeWire()) GTEST_SKIP() << "the test stops only a server of its own";
  Spawned tv({"sh", "-c", "paplay \"$0\"; :", folder.path() + "/tone.wav"});
  ASSERT_TRUE(test::waitUntil([&] { return volumesBelow(tv.pid).size() == 1; }));
  PulseStreams real;
  ProgramStreams streams(real, [&] { return std::vector<std::int32_t>{tv.pid}; });
  ASSERT_TRUE(streams.setLevel(5));
  server.signal(SIGSTOP);
  EXPECT_FALSE(streams.setLevel(100));
  EXPECT_TRUE(streams.holding());
  server.signal(SIGCONT);
  // Told through the event loop once the late call has ended.
  EXPECT_TRUE(test::waitUntil([&] { return !streams.holding(); }));
  EXPECT_EQ(volumesBelow(tv.pid), std::vector<long>{65536});
}

TEST(PulseStreamsTasks, AProcessPlaysForItsTaskButATaskAboveThisProgramStandsForNone) {
  Spawned task({"sh", "-c", "sleep 30 & read x"});
  pid_t child = 0;
  ASSERT_TRUE(test::waitUntil([&] {
    child = static_cast<pid_t>(
        std::atol(test::run("pgrep -P " + std::to_string(task.pid) + " sleep").output.c_str()));
    return child > 0;
  }));
  PulseStreams real;
  EXPECT_TRUE(real.playsFor(child, {0, static_cast<std::int32_t>(task.pid)}));
  EXPECT_FALSE(real.playsFor(child, {static_cast<std::int32_t>(getppid())}));
  EXPECT_FALSE(real.playsFor(child, {1}));
  EXPECT_FALSE(real.playsFor(getpid(), {static_cast<std::int32_t>(task.pid)}));
}

TEST_F(PulseStreamsTest, AStoppedServerFailsTheCallAfterTheDeadlineAndTheNextAtOnce) {
  if (onPipeWire()) GTEST_SKIP() << "the test stops only a server of its own";
  PulseStreams real;
  ASSERT_TRUE(real.streams());
  server.signal(SIGSTOP);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(real.streams());
  EXPECT_FALSE(real.setVolume(1, {65536, 65536}));
  const double took =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_LT(took, 3 * std::chrono::duration<double>(PulseStreams::kDeadline).count());
  server.signal(SIGCONT);
  EXPECT_TRUE(test::waitUntil([&] { return real.streams().has_value(); }));
}

}  // namespace
}  // namespace tavo
