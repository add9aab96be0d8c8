// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
// How long a `tavo --stop` takes to bring the volume back during an ad-break dim: from just before
// the command line starts to the sink reading the level from before the dim. The dim handles
// events once a second, so a click of STOP takes effect within a second.
// Then the command line itself: `tavo --stop` from its start to its end against `playerctl pause`
// to an MPRIS player (when playerctl is installed), interleaved; `tavo --version` and its peak
// memory; and how long a question about the state takes during a dim, on the bus (GetAll) and as
// `tavo --status`.
//
//   remote_stop_bench [--runs N] PROGRAM
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "program/program_rig.h"

extern char** environ;

namespace {

struct Figures {
  std::vector<double> values;
  void add(double v) { values.push_back(v); }
  // "min 1.2, median 3.4, max 5.6" in milliseconds.
  std::string text() {
    std::sort(values.begin(), values.end());
    char line[128];
    std::snprintf(line, sizeof line, "min %6.2f  median %6.2f  max %6.2f ms", 1000 * values.front(),
                  1000 * values[values.size() / 2], 1000 * values.back());
    return line;
  }
};

// Runs the command, its output discarded, and gives the seconds from its start to its end.
double commandSeconds(const std::vector<std::string>& command) {
  std::vector<char*> argv;
  for (const std::string& a : command) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const auto began = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const bool spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  if (spawned) ::waitpid(pid, nullptr, 0);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
}

bool onPath(const std::string& program) {
  return tavo::test::run("command -v " + program + " >/dev/null").status == 0;
}

// The command line against its peer, and --version alone.
void commandLine(const std::string& program, int runs) {
  std::printf("\nThe command line, %d runs each, interleaved:\n", runs);
  pid_t player = 0;
  const bool peer = onPath("playerctl") && std::string(TAVO_MPRIS_TEST_PLAYER) != "";
  if (peer) {
    player = ::fork();
    if (player == 0) {
      ::execl(TAVO_MPRIS_TEST_PLAYER, TAVO_MPRIS_TEST_PLAYER, "--name", "bench", "--status",
              "Playing", nullptr);
      ::_exit(127);
    }
    tavo::test::waitUntil(
        [] { return tavo::test::run("playerctl -l").output.find("bench") != std::string::npos; });
  }
  Figures stop, pause, version;
  for (int run = 0; run <= runs; ++run) {
    const double s = commandSeconds({program, "--stop"});
    const double p = peer ? commandSeconds({"playerctl", "pause"}) : 0;
    const double v = commandSeconds({program, "--version"});
    if (run == 0) continue;  // the page cache filled
    stop.add(s);
    pause.add(p);
    version.add(v);
  }
  std::printf("  tavo --stop          %s\n", stop.text().c_str());
  if (peer) {
    std::printf("  playerctl pause      %s\n", pause.text().c_str());
  } else {
    std::printf("  playerctl pause      not measured: playerctl or the test player is missing\n");
  }
  std::printf("  tavo --version       %s\n", version.text().c_str());
  const tavo::test::CommandResult peak =
      tavo::test::run(std::string(TAVO_PEAK_MEMORY) + " '" + program + "' --version");
  std::printf("  tavo --version peak memory %.1f MiB\n", std::atof(peak.output.c_str()) / 1024);
  if (player > 0) ::kill(player, SIGTERM), ::waitpid(player, nullptr, 0);
}

// Questions during a dim, which handles events once a second.
void questionsDuringADim(tavo::test::ProgramRig& tavo, const std::string& program, int runs) {
  tavo.tavo("--dim");
  tavo::test::waitUntil([] { return tavo::test::sinkPercent() == 5; });
  Figures getAll, status;
  {
    QDBusConnection bus =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("bench"));
    std::mt19937 random(11);
    for (int run = 0; run < runs * 4; ++run) {
      // Anywhere in the dim's second between two passes.
      std::this_thread::sleep_for(
          std::chrono::duration<double>(std::uniform_real_distribution<double>(0.05, 0.3)(random)));
      QDBusMessage call = QDBusMessage::createMethodCall(
          QStringLiteral("org.tavo.Tavo"), QStringLiteral("/org/tavo/Tavo"),
          QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("GetAll"));
      call << QStringLiteral("org.tavo.Tavo");
      const auto began = std::chrono::steady_clock::now();
      bus.call(call);
      getAll.add(std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count());
      if (run % 4 == 0) status.add(commandSeconds({program, "--status"}));
    }
  }
  QDBusConnection::disconnectFromBus(QStringLiteral("bench"));
  tavo.tavo("--stop");
  std::printf("\nQuestions during a dim, asked anywhere in its second between event passes:\n");
  std::printf("  GetAll on the bus    %s\n", getAll.text().c_str());
  std::printf("  tavo --status        %s\n", status.text().c_str());
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 15;
  std::string binary;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (i + 1 < argc && arg == "--runs")
      runs = std::atoi(argv[++i]);
    else
      binary = arg;
  }
  if (binary.empty() || runs < 1) {
    std::fprintf(stderr, "usage: remote_stop_bench [--runs N] PROGRAM\n");
    return 2;
  }
  tavo::test::ProgramRig tavo(binary);
  if (const auto problem = tavo.problem()) {
    std::fprintf(stderr, "remote_stop_bench: %s\n", problem->c_str());
    return 1;
  }
  tavo.settings("5", "5");
  if (!tavo.start()) return 1;
  std::mt19937 random(7);
  std::vector<double> seconds;
  for (int run = 0; run < runs; ++run) {
    tavo.tavo("--dim");
    if (!tavo::test::waitUntil([] { return tavo::test::sinkPercent() == 5; })) return 1;
    // Anywhere in the dim's second between two passes.
    std::this_thread::sleep_for(
        std::chrono::duration<double>(std::uniform_real_distribution<double>(0.2, 1.2)(random)));
    const auto began = std::chrono::steady_clock::now();
    tavo.tavo("--stop");
    if (!tavo::test::waitUntil([] { return tavo::test::sinkPercent() == 40; },
                               std::chrono::seconds(5)))
      return 1;
    seconds.push_back(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count());
    tavo::test::waitUntil(
        [&] { return tavo.tavo("--status").output.rfind("dim AD vol: off", 0) == 0; });
  }
  std::sort(seconds.begin(), seconds.end());
  std::printf("Remote STOP during a dim, %d runs: volume back after\n", runs);
  std::printf("  min %.2f s, median %.2f s, max %.2f s\n", seconds.front(),
              seconds[seconds.size() / 2], seconds.back());
  const std::string program = tavo.folder() + "/tavo";
  questionsDuringADim(tavo, program, runs);
  commandLine(program, 3 * runs);
  return 0;
}
