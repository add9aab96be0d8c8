// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <functional>
#include <memory>

namespace tavo {

// Runs jobs one after the other on a thread of its own, so that a call into a library that may
// wait for ever (a sound server that stopped answering) holds up only that thread. A caller waits
// for its job up to a deadline; a job that misses it runs on to its end, and until it has ended no
// further job is waited for. The thread outlives this object by the job it is in.
class DeadlineWorker {
 public:
  DeadlineWorker();
  ~DeadlineWorker();
  DeadlineWorker(const DeadlineWorker&) = delete;
  DeadlineWorker& operator=(const DeadlineWorker&) = delete;

  // Runs `job` and waits for it until `deadline`. False when it missed the deadline, or when a job
  // that missed one still runs: then `job` does not run at all. A job that may miss its deadline
  // keeps what it works on and its results in what it owns, not in the caller's locals.
  bool run(const std::function<void()>& job, std::chrono::milliseconds deadline);
  // Runs `job` after those before it, a late one included, without waiting for it.
  void post(std::function<void()> job);
  // Whether a job that missed its deadline still runs.
  bool overdue() const;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace tavo
