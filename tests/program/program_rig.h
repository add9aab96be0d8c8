// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The shipped program on a session bus, a sound server and a folder of its own, with its window
// drawn off screen so that it can run beside the window tests; driven through its own command
// line and observed with pactl. Used by the program tests and the restore soak.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "private_bus.h"
#include "private_pulse.h"
#include "program_copy.h"
#include "test_folder.h"
#include "wait.h"

namespace tavo::test {

constexpr long kRawPerPercent = 655;

inline std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The default sink's level in percent when every channel has it; nothing while they differ, as
// between the writes of the channels one after the other.
inline std::optional<long> sinkPercent() {
  const CommandResult r = run("pactl get-sink-volume @DEFAULT_SINK@");
  if (r.status != 0) return std::nullopt;
  // "Volume: front-left: 3275 /   5% / -78.08 dB,   front-right: 3275 / ..." on the first line.
  const std::string line = r.output.substr(0, r.output.find('\n'));
  std::optional<long> level;
  for (std::size_t at = line.find(": ", line.find(':') + 1); at != std::string::npos;
       at = line.find(": ", at + 2)) {
    const long raw = std::strtol(line.c_str() + at + 2, nullptr, 10);
    const long percent = (raw + kRawPerPercent / 2) / kRawPerPercent;
    if (level && *level != percent) return std::nullopt;
    level = percent;
  }
  return level;
}

// Whether the sound server still holds a connection of process `pid`.
inline bool soundServerServes(pid_t pid) {
  const CommandResult r = run("pactl list clients");
  return r.status != 0 || r.output.find("application.process.id = \"" + std::to_string(pid) +
                                        "\"") != std::string::npos;
}

// The sink's level once process `pid`, which has ended, has no connection left to the sound
// server: the server has then carried out everything the process sent it. Nothing when the
// server still serves it after `within`.
inline std::optional<long> sinkPercentLeftBy(pid_t pid, std::chrono::milliseconds within = 10s) {
  if (!waitUntil([&] { return !soundServerServes(pid); }, within)) return std::nullopt;
  return sinkPercent();
}

inline bool setSinkPercent(long percent) {
  return pactl("set-sink-volume @DEFAULT_SINK@ " + std::to_string(percent * kRawPerPercent));
}

// Runs `program` with `arguments`; its exit code and everything it printed.
inline CommandResult runProgram(const std::string& program, const std::string& arguments) {
  CommandResult result{-1, {}};
  FILE* out = popen((program + " " + arguments + " 2>&1").c_str(), "r");
  if (out == nullptr) return result;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, out) != nullptr) result.output += buffer;
  const int status = pclose(out);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

class ProgramRig {
 public:
  // Copies `binary` into the rig's folder as "tavo": the program keeps its files beside itself.
  explicit ProgramRig(const std::string& binary) : program_(folder_.path() + "/tavo") {
    copyProgram(binary, program_);
  }
  ~ProgramRig() { stop(); }
  ProgramRig(const ProgramRig&) = delete;
  ProgramRig& operator=(const ProgramRig&) = delete;

  // The bus and the sound server are up, the sink at 40 %; otherwise why not.
  std::optional<std::string> problem() {
    if (!bus_.started()) return "dbus-daemon did not start";
    if (!pulse_.start()) return "pulseaudio did not start: " + pulse_.log();
    if (!setSinkPercent(40)) return "pactl cannot set the sink";
    return std::nullopt;
  }

  PrivatePulseServer& soundServer() { return pulse_; }
  const std::string& folder() const { return folder_.path(); }
  const std::string& program() const { return program_; }
  std::string restoreRecord() const { return folder_.path() + "/tavo.restore"; }
  pid_t pid() const { return pid_; }

  // tavo.ini with "dim ad [min]" and "to level [%]"; the other items keep their defaults.
  void settings(const std::string& dimMinutes, const std::string& level) const {
    std::ofstream(folder_.path() + "/tavo.ini", std::ios::binary)
        << "\"" << dimMinutes << "\",\"" << level << "\"\r\n\"1\",\"1\"\r\n";
  }

  // Starts the program, or `binary` in its place, with `environment` added ("NAME=value").
  pid_t spawn(const std::vector<std::string>& environment = {}, std::string binary = {}) {
    if (binary.empty()) binary = program_;
    const pid_t child = ::fork();
    if (child == 0) {
      ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
      for (const std::string& entry : environment) ::putenv(const_cast<char*>(entry.c_str()));
      const int null = ::open("/dev/null", O_WRONLY);
      ::dup2(null, STDOUT_FILENO);
      ::dup2(null, STDERR_FILENO);
      ::execl(binary.c_str(), binary.c_str(), nullptr);
      ::_exit(127);
    }
    pid_ = child;
    return child;
  }

  // Starts the program (or `binary`) and waits until its service answers with the mixer open.
  bool start(const std::vector<std::string>& environment = {}, const std::string& binary = {}) {
    spawn(environment, binary);
    return waitUntil([&] {
      const CommandResult r = tavo("--status");
      return r.status == 0 && r.output.find("mixer:") == std::string::npos;
    });
  }

  // The program's exit status once it has ended within `within`; nothing while it runs.
  std::optional<int> waitForEnd(std::chrono::milliseconds within) {
    int status = 0;
    if (pid_ <= 0) return std::nullopt;
    const bool ended = waitUntil([&] { return ::waitpid(pid_, &status, WNOHANG) == pid_; }, within);
    if (!ended) return std::nullopt;
    pid_ = 0;
    return status;
  }

  // SIGKILL: no shutdown runs.
  void killHard() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = 0;
  }
  // SIGKILL, then the sink's level once the sound server has let go of the program.
  std::optional<long> killHardAndReadSink() {
    const pid_t killed = pid_;
    killHard();
    return sinkPercentLeftBy(killed);
  }
  void stop() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    if (!waitForEnd(std::chrono::seconds(10))) killHard();
  }

  // Runs the program's command line; its exit code and everything it printed.
  CommandResult tavo(const std::string& arguments) const { return runProgram(program_, arguments); }

 private:
  PrivateSessionBus bus_;
  PrivatePulseServer pulse_;
  TestFolder folder_;
  std::string program_;
  pid_t pid_ = 0;
};

}  // namespace tavo::test
