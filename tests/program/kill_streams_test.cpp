// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The shipped program set to dim only the programs it drives, with a player's shell as its
// target, killed at each of its stream writes in turn, just before and just after it, through the
// fault point of its test build: the next start of the real program must give the player's stream
// its own volume back, and leave alone a volume the user set since.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "program/program_rig.h"

extern char** environ;

namespace tavo {
namespace {

using namespace std::chrono_literals;
using test::ProgramRig;

constexpr long kOwnVolume = 39322;    // 60 %: the player's stream before the dim
constexpr long kUsersVolume = 19661;  // 30 %: what the user sets while the program is down

// A shell that plays silence through paplay, its child, until it is ended: the target task, whose
// descendant plays.
class Player {
 public:
  Player() {
    const char* argv[] = {"sh", "-c",
                          "paplay --raw --rate=8000 --channels=2 /dev/zero; :", nullptr};
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // A group of its own, so that the player ends with the shell.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    if (posix_spawnp(&shell_, "sh", nullptr, &attributes, const_cast<char**>(argv), environ) != 0)
      shell_ = 0;
    posix_spawnattr_destroy(&attributes);
  }
  ~Player() {
    if (shell_ == 0) return;
    ::kill(-shell_, SIGTERM);
    ::waitpid(shell_, nullptr, 0);
  }
  Player(const Player&) = delete;
  Player& operator=(const Player&) = delete;
  pid_t shell() const { return shell_; }

 private:
  pid_t shell_ = 0;
};

pid_t parentOf(long pid) {
  std::istringstream stat(test::readText("/proc/" + std::to_string(pid) + "/stat"));
  std::string field;
  // "pid (name) state ppid ...": the name has no blank here.
  for (int i = 0; i < 4 && stat >> field; ++i) {
  }
  return static_cast<pid_t>(std::strtol(field.c_str(), nullptr, 10));
}

struct Stream {
  long index = -1;
  long volume = -1;  // of the first channel
};

// The stream that a child of `shell` plays, if the server shows one.
std::optional<Stream> streamOfChildOf(pid_t shell) {
  std::istringstream in(test::run("pactl list sink-inputs").output);
  Stream current;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("Sink Input #", 0) == 0) current = {std::strtol(line.c_str() + 12, nullptr, 10)};
    // "\tVolume: front-left: 39322 /  60% / -13.31 dB,   front-right: ..."
    if (line.rfind("\tVolume: ", 0) == 0)
      current.volume = std::strtol(line.c_str() + line.find(": ", 9) + 2, nullptr, 10);
    const auto p = line.find("application.process.id = \"");
    if (p != std::string::npos &&
        parentOf(std::strtol(line.c_str() + p + 26, nullptr, 10)) == shell)
      return current;
  }
  return std::nullopt;
}

bool setStream(long index, long volume) {
  return test::pactl("set-sink-input-volume " + std::to_string(index) + " " +
                     std::to_string(volume));
}

// Starts the program from `binary` off screen and waits until its service answers with the mixer
// open; kills it there, and waits until the sound server has let go of it.
bool startAndKill(ProgramRig& rig, const std::string& binary) {
  const bool ready = rig.start({}, binary);
  const pid_t program = rig.pid();
  rig.killHard();
  return test::waitUntil([&] { return !test::soundServerServes(program); }, 10s) && ready;
}

TEST(KillAtEachStreamWrite, TheNextStartGivesThePlayerItsOwnVolumeBack) {
  if (std::getenv("TAVO_TEST_PULSE") == nullptr)
    GTEST_SKIP() << "TAVO_TEST_PULSE is not set: no PulseAudio server may be started here";
  ProgramRig killed(TAVO_KILL_BINARY);
  if (const auto problem = killed.problem()) FAIL() << *problem;
  const std::string restart = killed.folder() + "/tavo-restart";
  copyProgram(TAVO_BINARY, restart);
  const std::string streamRecord = killed.folder() + "/tavo-streams.restore";

  // The program writes its whole settings file as it closes; the choice is its last line.
  killed.settings("0.02", "0");
  ASSERT_TRUE(killed.start());
  killed.stop();
  std::ofstream(killed.folder() + "/tavo.ini", std::ios::binary | std::ios::app)
      << "\"dim only the programs:0/1\",1\r\n";

  Player player;
  ASSERT_NE(player.shell(), 0);
  std::optional<Stream> stream;
  ASSERT_TRUE(test::waitUntil(
      [&] {
        stream = streamOfChildOf(player.shell());
        return stream.has_value();
      },
      10s))
      << "paplay plays no stream";
  const std::vector<std::string> target = {"TAVO_TEST_FLYTV_ID=" + std::to_string(player.shell())};

  struct Round {
    std::string point;
    bool userSets;  // the user sets the stream's volume before the next start
  };
  struct Outcome {
    std::string point;
    bool userSets;
    long leftByKill, afterRestart;
  };
  std::vector<Outcome> outcomes;
  int writes = 0;
  const auto playRound = [&](const Round& round) -> bool {
    SCOPED_TRACE("killed " + round.point);
    EXPECT_TRUE(setStream(stream->index, kOwnVolume));
    std::filesystem::remove(streamRecord);
    std::vector<std::string> environment = target;
    environment.push_back("TAVO_KILL_AT_STREAM_WRITE=" + round.point);
    EXPECT_TRUE(killed.start(environment));
    const std::string status = killed.tavo("--status").output;
    EXPECT_NE(status.find("dim lowers: only the programs Tavo drives"), std::string::npos)
        << status;
    // It may die before it answers.
    killed.tavo("--dim");
    const pid_t program = killed.pid();
    const std::optional<int> end = killed.waitForEnd(10s);
    if (!end) {
      killed.killHard();
      return false;
    }
    EXPECT_TRUE(WIFSIGNALED(*end) && WTERMSIG(*end) == SIGKILL) << "ended otherwise";
    EXPECT_TRUE(test::waitUntil([&] { return !test::soundServerServes(program); }, 10s));
    const long left = streamOfChildOf(player.shell()).value_or(Stream{}).volume;
    EXPECT_EQ(test::sinkPercent(), 40) << "the master is not touched";
    if (round.userSets) {
      EXPECT_TRUE(setStream(stream->index, kUsersVolume));
    }
    EXPECT_TRUE(startAndKill(killed, restart)) << "the restart did not come up";
    outcomes.push_back({round.point, round.userSets, left,
                        streamOfChildOf(player.shell()).value_or(Stream{}).volume});
    EXPECT_FALSE(std::filesystem::exists(streamRecord)) << "the restart kept the record";
    return true;
  };
  // Kill points in turn until one is past the last write; then one kill while the stream is held
  // low, after which the user sets his own level.
  for (int at = 1; writes == 0 && !HasFailure(); ++at) {
    for (const char* when : {"before", "after"}) {
      if (!playRound({std::to_string(at) + " " + when, false})) {
        writes = at - 1;
        break;
      }
    }
  }
  ASSERT_GE(writes, 2) << "a dim down and back writes the stream at least twice";
  playRound({"1 after", true});

  int heldLow = 0;
  for (const Outcome& o : outcomes) {
    if (o.leftByKill != kOwnVolume) ++heldLow;
    EXPECT_EQ(o.afterRestart, o.userSets ? kUsersVolume : kOwnVolume)
        << "killed " << o.point << " of " << writes << " writes, which left " << o.leftByKill
        << (o.userSets ? ", and the user set " + std::to_string(kUsersVolume) : std::string());
  }
  EXPECT_GE(heldLow, 2) << "the kills left the stream low in a few rounds";
  std::printf(
      "killed at each of %d stream writes, before and after, and once more: %zu rounds, "
      "%d left the stream low\n",
      writes, outcomes.size(), heldLow);
}

}  // namespace
}  // namespace tavo
