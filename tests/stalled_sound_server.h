// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A sound server that has hung: a Unix socket that accepts every connection, counts those of other
// processes and never answers. PULSE_SERVER points at it for its lifetime.
#include <sys/socket.h>
#include <sys/types.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace tavo::test {

class StalledSoundServer {
 public:
  StalledSoundServer() {
    if (const char* old = std::getenv("PULSE_SERVER")) previous_ = old;
    char pattern[] = "/tmp/tavo-stalled-XXXXXX";
    if (mkdtemp(pattern) == nullptr) return;
    dir_ = pattern;
    const std::string path = dir_ + "/native";
    fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd_, 64) != 0)
      return;
    setenv("PULSE_SERVER", ("unix:" + path).c_str(), 1);
    listening_ = true;
    // Accepted and kept open, never read; ends when the socket is shut down.
    acceptor_ = std::thread([this] {
      for (int client; (client = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC)) >= 0;) {
        clients_.push_back(client);
        ucred peer{};
        socklen_t size = sizeof peer;
        const bool ours = ::getsockopt(client, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 &&
                          peer.pid == ::getpid();
        if (!ours) {
          {
            const std::lock_guard lock(probing_);
            peers_.push_back(peer.pid);
          }
          ++connections_;
          continue;
        }
        const std::lock_guard lock(probing_);
        ++probes_;
        probed_.notify_all();
      }
    });
  }
  ~StalledSoundServer() {
    if (fd_ >= 0) ::shutdown(fd_, SHUT_RDWR);
    if (acceptor_.joinable()) acceptor_.join();
    for (int client : clients_) ::close(client);
    if (fd_ >= 0) ::close(fd_);
    if (previous_)
      setenv("PULSE_SERVER", previous_->c_str(), 1);
    else
      unsetenv("PULSE_SERVER");
    std::error_code ignored;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ignored);
  }
  StalledSoundServer(const StalledSoundServer&) = delete;
  StalledSoundServer& operator=(const StalledSoundServer&) = delete;

  bool listening() const { return listening_; }
  int connections() const { return connections_; }
  // Whether a connection of the process has been accepted.
  bool connectedFrom(pid_t pid) {
    const std::lock_guard lock(probing_);
    return std::find(peers_.begin(), peers_.end(), pid) != peers_.end();
  }

  // The connections counted once one of the test's own has been accepted: connections are
  // accepted in the order they were made, so every one made before this call is in the count.
  std::optional<int> connectionsMadeSoFar() {
    int before = 0;
    {
      const std::lock_guard lock(probing_);
      before = probes_;
    }
    const int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, (dir_ + "/native").c_str(), sizeof address.sun_path - 1);
    const bool connected =
        probe >= 0 && ::connect(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    std::unique_lock lock(probing_);
    const bool accepted = connected && probed_.wait_for(lock, std::chrono::seconds(5),
                                                        [&] { return probes_ > before; });
    if (probe >= 0) ::close(probe);
    if (!accepted) return std::nullopt;
    return connections_.load();
  }

 private:
  std::string dir_;
  int fd_ = -1;
  bool listening_ = false;
  std::optional<std::string> previous_;
  std::thread acceptor_;
  std::vector<int> clients_;          // only the acceptor touches it until it has ended
  std::atomic<int> connections_ = 0;  // from other processes
  std::mutex probing_;
  std::condition_variable probed_;
  int probes_ = 0;            // from this one
  std::vector<pid_t> peers_;  // of the others' connections
};

}  // namespace tavo::test
