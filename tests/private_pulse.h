// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A PulseAudio server of a test's own, and pactl to observe it. The test command sets
// TAVO_TEST_PULSE where PulseAudio may run.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "wait.h"

extern char** environ;

namespace tavo::test {

using namespace std::chrono_literals;

struct CommandResult {
  int status;
  std::string output;
};

inline CommandResult run(const std::string& command) {
  CommandResult result{-1, {}};
  FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
  if (pipe == nullptr) return result;
  std::array<char, 512> buffer{};
  while (std::fgets(buffer.data(), buffer.size(), pipe) != nullptr) result.output += buffer.data();
  result.status = pclose(pipe);
  return result;
}

// The raw volume of the default sink's first channel ("Volume: front-left: 32750 /  50% / ...").
inline std::optional<long> sinkVolume() {
  const CommandResult r = run("pactl get-sink-volume @DEFAULT_SINK@");
  const auto colon = r.output.find(": ", r.output.find(':') + 1);
  if (r.status != 0 || colon == std::string::npos) return std::nullopt;
  return std::strtol(r.output.c_str() + colon + 2, nullptr, 10);
}

inline std::optional<bool> sinkMuted() {
  const CommandResult r = run("pactl get-sink-mute @DEFAULT_SINK@");
  if (r.status != 0) return std::nullopt;
  return r.output.find("yes") != std::string::npos;
}

inline bool pactl(const std::string& arguments) { return run("pactl " + arguments).status == 0; }

// A PulseAudio server with one null sink in a folder of its own; this process and the pactl it runs
// are pointed at it for the server's lifetime.
class PrivatePulseServer {
 public:
  PrivatePulseServer() {
    if (const char* old = std::getenv("PULSE_SERVER")) previousAddress_ = old;
    char pattern[] = "/tmp/tavo-pulse-XXXXXX";
    if (mkdtemp(pattern) != nullptr) dir_ = pattern;
    std::filesystem::create_directories(dir_ + "/home");
  }
  ~PrivatePulseServer() {
    stop();
    if (previousAddress_)
      setenv("PULSE_SERVER", previousAddress_->c_str(), 1);
    else
      unsetenv("PULSE_SERVER");
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  std::string log() const {
    std::ifstream in(dir_ + "/pulseaudio.log");
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // Starts the server and waits until it answers with its null sink as the default sink. With
  // `restoreLevels` the server gives its sink the level it had when it last ran, as a desktop's
  // sound server does.
  bool start(bool restoreLevels = false) {
    const std::string address = "unix:" + dir_ + "/pulse/native";
    setenv("PULSE_SERVER", address.c_str(), 1);
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
      const std::string entry = *e;
      if (entry.rfind("XDG_RUNTIME_DIR=", 0) == 0 || entry.rfind("PULSE_", 0) == 0 ||
          entry.rfind("HOME=", 0) == 0 || entry.rfind("DBUS_SESSION_BUS_ADDRESS=", 0) == 0 ||
          entry.rfind("DISPLAY=", 0) == 0)
        continue;
      env.push_back(entry);
    }
    env.push_back("XDG_RUNTIME_DIR=" + dir_);
    env.push_back("PULSE_RUNTIME_PATH=" + dir_ + "/pulse");
    env.push_back("HOME=" + dir_ + "/home");
    // Each server keeps off the session bus, where only one may own the sound server's name.
    env.push_back("DBUS_SESSION_BUS_ADDRESS=unix:path=" + dir_ + "/no-bus");
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    std::vector<std::string> args = {"pulseaudio",
                                     "-n",
                                     "--daemonize=no",
                                     "--exit-idle-time=-1",
                                     "--disable-shm",
                                     "--use-pid-file=no",
                                     "-L",
                                     "module-null-sink sink_name=tavo_mixer",
                                     "-L",
                                     "module-native-protocol-unix auth-anonymous=1"};
    // Before the sink, so that it hears of the sink's coming.
    if (restoreLevels) args.insert(args.begin() + 6, {"-L", "module-device-restore"});
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string log = dir_ + "/pulseaudio.log";
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    const int err = posix_spawnp(&pid_, "pulseaudio", &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (err != 0) {
      pid_ = 0;
      return false;
    }
    bool ended = false;
    const bool answers = waitUntil(
        [&] {
          ended = waitpid(pid_, nullptr, WNOHANG) == pid_;
          return ended || pactl("set-default-sink tavo_mixer");
        },
        10s);
    if (ended) pid_ = 0;
    return answers && !ended;
  }

  // SIGSTOP: the server keeps its connections and answers nothing till SIGCONT.
  void signal(int number) const {
    if (pid_ != 0) kill(pid_, number);
  }

  void stop() {
    if (pid_ == 0) return;
    kill(pid_, SIGTERM);
    // A stopped server hears the SIGTERM only once it goes on.
    kill(pid_, SIGCONT);
    waitpid(pid_, nullptr, 0);
    pid_ = 0;
  }

 private:
  std::string dir_;
  pid_t pid_ = 0;
  std::optional<std::string> previousAddress_;
};

}  // namespace tavo::test
