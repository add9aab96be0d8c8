// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What a PulseAudio sink really plays: its monitor recorded with parec, for tests that must hear a
// sound rather than see a stream. The recording's own sample count is its clock.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace tavo::test {

class SinkRecording {
 public:
  static constexpr int kRate = 8000;
  // Loudness per 100 ms, full scale 1: the project's chime starts near 0.24 and fades to 0.02 in
  // its 0.6 s; a null sink's silence is exact zero.
  static constexpr double kChimeHeard = 0.05;
  static constexpr double kSilent = 0.002;

  // Starts recording the monitor of `sink` on the server PULSE_SERVER names.
  explicit SinkRecording(const std::string& sink) {
    int fds[2];
    if (pipe(fds) != 0) return;
    std::vector<std::string> args = {"parec",
                                     "--device=" + sink + ".monitor",
                                     "--raw",
                                     "--format=s16le",
                                     "--channels=1",
                                     "--rate=" + std::to_string(kRate),
                                     "--latency-msec=20"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    const int err = posix_spawnp(&pid_, "parec", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (err != 0) {
      pid_ = 0;
      close(fds[0]);
      return;
    }
    reader_ = std::thread([this, fd = fds[0]] { read(fd); });
  }

  ~SinkRecording() {
    if (pid_ != 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
    if (reader_.joinable()) reader_.join();
  }

  // Whether the recording runs: the first samples have come.
  bool started() { return waitFor(1, std::chrono::seconds(5)); }

  // A point on the recording's time line: the samples recorded so far.
  std::size_t mark() {
    std::lock_guard lock(mutex_);
    return samples_.size();
  }
  static std::size_t seconds(double s) { return static_cast<std::size_t>(s * kRate); }

  // The loudness (RMS, full scale 1) of the loudest 100 ms between the two marks, waiting for the
  // recording to get there; -1 when it does not.
  double loudest(std::size_t from, std::size_t to) {
    if (!waitFor(to, std::chrono::seconds(10))) return -1;
    std::lock_guard lock(mutex_);
    const std::size_t window = seconds(0.1);
    double most = 0;
    for (std::size_t start = from; start + window <= to; start += window / 2) {
      double sum = 0;
      for (std::size_t i = start; i < start + window; ++i) {
        const double s = samples_[i] / 32768.0;
        sum += s * s;
      }
      most = std::max(most, std::sqrt(sum / static_cast<double>(window)));
    }
    return most;
  }

 private:
  void read(int fd) {
    std::int16_t buffer[1024];
    ssize_t n;
    std::size_t carry = 0;  // a byte of a sample split across reads
    while ((n = ::read(fd, reinterpret_cast<char*>(buffer) + carry, sizeof buffer - carry)) > 0) {
      const std::size_t bytes = carry + static_cast<std::size_t>(n);
      {
        std::lock_guard lock(mutex_);
        samples_.insert(samples_.end(), buffer, buffer + bytes / 2);
      }
      carry = bytes % 2;
      if (carry) reinterpret_cast<char*>(buffer)[0] = reinterpret_cast<char*>(buffer)[bytes - 1];
      arrived_.notify_all();
    }
    close(fd);
    std::lock_guard lock(mutex_);
    ended_ = true;
    arrived_.notify_all();
  }

  bool waitFor(std::size_t count, std::chrono::seconds limit) {
    std::unique_lock lock(mutex_);
    arrived_.wait_for(lock, limit, [&] { return ended_ || samples_.size() >= count; });
    return samples_.size() >= count;
  }

  pid_t pid_ = 0;
  std::thread reader_;
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::vector<std::int16_t> samples_;
  bool ended_ = false;
};

}  // namespace tavo::test
