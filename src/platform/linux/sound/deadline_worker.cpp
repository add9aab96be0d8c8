// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/sound/deadline_worker.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

namespace tavo {

// Queues jobs in a state shared with a detached thread, which runs them in order. run() wraps its
// job to report its end under the mutex, then waits for that. A missed deadline sets overdue,
// which turns away run() but not post() until the late job ends.
struct DeadlineWorker::State {
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<std::function<void()>> jobs;
  bool quit = false;
  bool overdue = false;

  void serve() {
    std::unique_lock lock(mutex);
    for (;;) {
      changed.wait(lock, [&] { return quit || !jobs.empty(); });
      // Even after quit the queue is emptied first, so jobs posted just before destruction still
      // run.
      if (jobs.empty()) return;
      std::function<void()> job = std::move(jobs.front());
      jobs.pop_front();
      lock.unlock();
      job();
      lock.lock();
    }
  }
};

DeadlineWorker::DeadlineWorker() : state_(std::make_shared<State>()) {
  std::thread([state = state_] { state->serve(); }).detach();
}

DeadlineWorker::~DeadlineWorker() {
  const std::lock_guard lock(state_->mutex);
  state_->quit = true;
  state_->changed.notify_all();
}

bool DeadlineWorker::run(const std::function<void()>& job, std::chrono::milliseconds deadline) {
  struct Call {
    bool done = false;
    bool late = false;
  };
  auto call = std::make_shared<Call>();
  std::unique_lock lock(state_->mutex);
  if (state_->overdue) return false;
  // A plain pointer: a shared one in the queue would make the state own itself.
  state_->jobs.push_back([state = state_.get(), call, job] {
    job();
    const std::lock_guard lock(state->mutex);
    call->done = true;
    if (call->late) state->overdue = false;
    state->changed.notify_all();
  });
  state_->changed.notify_all();
  // Time spent queued counts: behind a posted 3 s job, a 2 s deadline passes before this one
  // starts.
  if (state_->changed.wait_for(lock, deadline, [&] { return call->done; })) return true;
  call->late = true;
  state_->overdue = true;
  return false;
}

void DeadlineWorker::post(std::function<void()> job) {
  const std::lock_guard lock(state_->mutex);
  state_->jobs.push_back(std::move(job));
  state_->changed.notify_all();
}

bool DeadlineWorker::overdue() const {
  const std::lock_guard lock(state_->mutex);
  return state_->overdue;
}

}  // namespace tavo
