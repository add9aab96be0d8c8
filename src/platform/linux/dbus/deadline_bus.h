// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <string>

struct DBusConnection;
struct DBusMessage;

namespace tavo {

// A private connection to a D-Bus bus on which every call gives up at its deadline, whatever the
// peer does. It is read only inside its own calls, so that an answer needs no event loop.
class DeadlineBus {
 public:
  using Clock = std::chrono::steady_clock;

  // An empty address: the session bus.
  explicit DeadlineBus(std::string address = {});
  ~DeadlineBus();
  DeadlineBus(const DeadlineBus&) = delete;
  DeadlineBus& operator=(const DeadlineBus&) = delete;

  // Connects, or again after the bus went; false when it cannot.
  bool connect();
  void disconnect();
  // The connection; null when not connected.
  DBusConnection* connection() const { return connection_; }

  // Sends `call`, which it takes over, and returns the reply, or null at the deadline or for an
  // error, whose name then goes to `errorName` when given.
  DBusMessage* call(DBusMessage* call, Clock::time_point deadline,
                    std::string* errorName = nullptr);
  // Reads what arrives, up to the deadline; false then, or when the bus has gone.
  bool readUntil(Clock::time_point deadline);

  // The milliseconds to the deadline, rounded up so that no wait ends before it.
  static int msLeft(Clock::time_point deadline);

 private:
  std::string address_;
  DBusConnection* connection_ = nullptr;
};

}  // namespace tavo
