// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/dbus/deadline_bus.h"

#include <dbus/dbus.h>

#include <algorithm>

namespace tavo {

DeadlineBus::DeadlineBus(std::string address) : address_(std::move(address)) {}

DeadlineBus::~DeadlineBus() { disconnect(); }

int DeadlineBus::msLeft(Clock::time_point deadline) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
  // 0.2 ms left gives 1, a deadline already past gives 0, and more than a minute is cut to 60,000.
  return static_cast<int>(std::clamp<long long>(left, 0, 60'000));
}

bool DeadlineBus::connect() {
  if (connection_ && dbus_connection_get_is_connected(connection_)) return true;
  // Frees a connection the bus has dropped before its pointer is overwritten.
  disconnect();
  DBusError error;
  dbus_error_init(&error);
  connection_ = address_.empty() ? dbus_bus_get_private(DBUS_BUS_SESSION, &error)
                                 : dbus_connection_open_private(address_.c_str(), &error);
  // A connection opened by address must still register with the bus; dbus_bus_get_private has done
  // so itself.
  if (connection_ && !address_.empty() && !dbus_bus_register(connection_, &error)) {
    dbus_connection_close(connection_);
    dbus_connection_unref(connection_);
    connection_ = nullptr;
  }
  dbus_error_free(&error);
  if (!connection_) return false;
  // By default libdbus ends the whole process when a bus connection is lost.
  dbus_connection_set_exit_on_disconnect(connection_, false);
  return true;
}

void DeadlineBus::disconnect() {
  if (!connection_) return;
  // A private connection must be closed before its last reference goes.
  dbus_connection_close(connection_);
  dbus_connection_unref(connection_);
  connection_ = nullptr;
}

DBusMessage* DeadlineBus::call(DBusMessage* call, Clock::time_point deadline,
                               std::string* errorName) {
  DBusPendingCall* pending = nullptr;
  const int timeout = msLeft(deadline);
  const bool sent = connection_ && timeout > 0 &&
                    dbus_connection_send_with_reply(connection_, call, &pending, timeout) &&
                    pending;
  // Released whether or not it was sent, so the caller must not use it afterwards.
  dbus_message_unref(call);
  if (!sent) return nullptr;
  // Gives up after the timeout given above: the deadline.
  dbus_pending_call_block(pending);
  DBusMessage* reply = dbus_pending_call_steal_reply(pending);
  dbus_pending_call_unref(pending);
  // A timeout arrives here too, as an error reply that libdbus makes itself, so errorName is
  // filled then as well.
  if (reply && dbus_message_get_type(reply) != DBUS_MESSAGE_TYPE_METHOD_RETURN) {
    if (errorName && dbus_message_get_error_name(reply))
      *errorName = dbus_message_get_error_name(reply);
    dbus_message_unref(reply);
    return nullptr;
  }
  return reply;
}

bool DeadlineBus::readUntil(Clock::time_point deadline) {
  const int left = msLeft(deadline);
  // Only reads and queues the messages; the caller takes them off through connection().
  return connection_ && left > 0 && dbus_connection_read_write(connection_, left);
}

}  // namespace tavo
