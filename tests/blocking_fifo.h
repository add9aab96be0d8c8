// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A FIFO where a file is expected holds whoever opens it until a peer opens the other end. A test
// that shows a call does not wait for one runs it here: a call that blocks anyway is let go by
// opening the other end once the wait has run out, so the test fails instead of hanging.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <future>
#include <string>

namespace tavo::test {

// Makes a FIFO at `path`; false when it cannot.
inline bool makeFifo(const std::string& path) { return ::mkfifo(path.c_str(), 0600) == 0; }

// Whether `call`, which opens the FIFO at `path` to read it (or, `forWriting`, to write it),
// returns within `within`.
inline bool returnsWithoutAPeer(const std::string& path, bool forWriting,
                                const std::function<void()>& call,
                                std::chrono::milliseconds within = std::chrono::seconds(10)) {
  std::future<void> done = std::async(std::launch::async, call);
  if (done.wait_for(within) == std::future_status::ready) return true;
  // A blocked reader goes on once a writer has come, and reads the end when it has gone; a
  // blocked writer needs its reader until it has written.
  const int peer = ::open(path.c_str(), (forWriting ? O_RDONLY : O_WRONLY) | O_NONBLOCK);
  if (!forWriting && peer >= 0) ::close(peer);
  done.wait();
  if (forWriting && peer >= 0) ::close(peer);
  return false;
}

}  // namespace tavo::test
