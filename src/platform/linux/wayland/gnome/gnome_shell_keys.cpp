// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/wayland/gnome/gnome_shell_keys.h"

#include <dbus/dbus.h>

#include <charconv>

namespace tavo {

namespace {

// Turns requests for windows, activation, lock states and typing into D-Bus method calls on one
// object of GNOME Shell, and unpacks the replies. Each request goes through call, which records in
// lastAnswer_ how it fared and keeps the replier's bus name in shell_; the method that gets a
// reply releases it. watchChanges lists the windows first and then waits for Changed signals, so
// shell_ is already set when a signal's sender is compared with it.
constexpr const char* kShell = "org.gnome.Shell";
constexpr const char* kPath = "/org/tavo/Keys";
constexpr const char* kInterface = "org.tavo.Keys";
constexpr const char* kChangedRule =
    "type='signal',sender='org.gnome.Shell',path='/org/tavo/Keys',interface='org.tavo.Keys',"
    "member='Changed'";

DBusMessage* methodCall(const char* method) {
  return dbus_message_new_method_call(kShell, kPath, kInterface, method);
}

// The next field of a struct, of the type asked for.
template <typename T>
bool nextField(DBusMessageIter& field, int type, T& value) {
  // The type is checked first because libdbus writes a value of the field's own width into
  // `value`, so T must be the matching D-Bus type, such as the 32-bit dbus_bool_t for a boolean.
  // Past the last field the type is DBUS_TYPE_INVALID, so a struct that is too short fails here as
  // well.
  if (dbus_message_iter_get_arg_type(&field) != type) return false;
  dbus_message_iter_get_basic(&field, &value);
  dbus_message_iter_next(&field);
  return true;
}

}  // namespace

GnomeShellKeys::GnomeShellKeys(std::string busAddress) : bus_(std::move(busAddress)) {}

// Takes over the caller's reference to `message`: it is released here when there is no connection
// and handed to bus_.call otherwise, so callers must not use it afterwards. A non-null reply
// belongs to the caller.
DBusMessage* GnomeShellKeys::call(DBusMessage* message, Clock::time_point deadline) {
  if (!bus_.connect()) {
    dbus_message_unref(message);
    lastAnswer_ = Answer::Silent;
    return nullptr;
  }
  std::string error;
  DBusMessage* reply = bus_.call(message, deadline, &error);
  if (reply) {
    lastAnswer_ = Answer::Answered;
    // Signals carry the sender's unique name, of the form ":1.42", not the well-known kShell, so
    // the unique name is taken from the reply for watchChanges to compare.
    shell_ = dbus_message_get_sender(reply) ? dbus_message_get_sender(reply) : "";
  } else if (error == "org.tavo.Keys.Error.AccessDenied") {
    lastAnswer_ = Answer::Refused;
  } else if (error == DBUS_ERROR_UNKNOWN_OBJECT || error == DBUS_ERROR_UNKNOWN_METHOD ||
             error == DBUS_ERROR_UNKNOWN_INTERFACE) {
    lastAnswer_ = Answer::NotEnabled;
  } else {
    // No reply by the deadline, no shell on the bus, or a failure inside the extension.
    lastAnswer_ = Answer::Silent;
  }
  return reply;
}

std::optional<std::vector<CompositorWindow>> GnomeShellKeys::parseWindows(DBusMessage* reply) {
  DBusMessageIter args, list;
  if (!dbus_message_iter_init(reply, &args) ||
      dbus_message_iter_get_arg_type(&args) != DBUS_TYPE_ARRAY)
    return std::nullopt;
  std::vector<CompositorWindow> windows;
  dbus_message_iter_recurse(&args, &list);
  // An array without elements gives an empty list, which is an answer; nullopt is kept for a reply
  // of another shape.
  while (dbus_message_iter_get_arg_type(&list) == DBUS_TYPE_STRUCT) {
    DBusMessageIter field;
    dbus_message_iter_recurse(&list, &field);
    dbus_uint64_t id = 0;
    dbus_uint32_t pid = 0, x11Window = 0;
    dbus_bool_t focused = false, xwayland = false;
    // Each nextField moves the iterator on, so the order of these tests is the order of the fields
    // in the struct. A pid above INT32_MAX would not fit the int of CompositorWindow; like a wrong
    // type, it discards the whole reply, not just this window.
    if (!nextField(field, DBUS_TYPE_UINT64, id) || !nextField(field, DBUS_TYPE_UINT32, pid) ||
        !nextField(field, DBUS_TYPE_UINT32, x11Window) ||
        !nextField(field, DBUS_TYPE_BOOLEAN, focused) ||
        !nextField(field, DBUS_TYPE_BOOLEAN, xwayland) || pid > INT32_MAX)
      return std::nullopt;
    // The id is kept as decimal text, which activate parses back into the number.
    windows.push_back(
        {static_cast<int>(pid), focused != 0, xwayland != 0, x11Window, std::to_string(id)});
    dbus_message_iter_next(&list);
  }
  return windows;
}

std::optional<std::vector<CompositorWindow>> GnomeShellKeys::windows(Clock::time_point deadline) {
  DBusMessage* reply = call(methodCall("Windows"), deadline);
  if (!reply) return std::nullopt;
  auto windows = parseWindows(reply);
  dbus_message_unref(reply);
  // Replaces the Answered that call has just set, since a reply that cannot be read as windows is
  // of no use.
  if (!windows) lastAnswer_ = Answer::Silent;
  return windows;
}

bool GnomeShellKeys::activate(const std::string& windowId, Clock::time_point deadline) {
  dbus_uint64_t id = 0;
  const auto [end, error] = std::from_chars(windowId.data(), windowId.data() + windowId.size(), id);
  // The whole text must be one number that fits 64 bits: "12x" stops at the x, and an empty text
  // is an error. No call is made then, and lastAnswer_ keeps its value.
  if (error != std::errc() || end != windowId.data() + windowId.size()) return false;
  DBusMessage* message = methodCall("Activate");
  dbus_message_append_args(message, DBUS_TYPE_UINT64, &id, DBUS_TYPE_INVALID);
  DBusMessage* reply = call(message, deadline);
  if (!reply) return false;
  // Stays false when the reply does not begin with a boolean, so such a reply counts as not
  // activated.
  dbus_bool_t found = false;
  dbus_message_get_args(reply, nullptr, DBUS_TYPE_BOOLEAN, &found, DBUS_TYPE_INVALID);
  dbus_message_unref(reply);
  return found != 0;
}

std::optional<GnomeShellKeys::Locks> GnomeShellKeys::locks(Clock::time_point deadline) {
  DBusMessage* reply = call(methodCall("Locks"), deadline);
  if (!reply) return std::nullopt;
  dbus_bool_t numLock = false, capsLock = false;
  const bool read = dbus_message_get_args(reply, nullptr, DBUS_TYPE_BOOLEAN, &numLock,
                                          DBUS_TYPE_BOOLEAN, &capsLock, DBUS_TYPE_INVALID);
  dbus_message_unref(reply);
  if (!read) return std::nullopt;
  return Locks{numLock != 0, capsLock != 0};
}

std::optional<std::uint32_t> GnomeShellKeys::type(const std::vector<int>& processes,
                                                  const std::vector<KeyStrokeEvents>& strokes,
                                                  Clock::time_point deadline) {
  DBusMessage* message = methodCall("Type");
  DBusMessageIter args, pids, list;
  dbus_message_iter_init_append(message, &args);
  // The body is two arguments, "au" for the processes and "aa(ub)" for the strokes. Each container
  // has to be closed before its parent is appended to again.
  dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "u", &pids);
  for (const int pid : processes) {
    const dbus_uint32_t value = static_cast<dbus_uint32_t>(pid);
    dbus_message_iter_append_basic(&pids, DBUS_TYPE_UINT32, &value);
  }
  dbus_message_iter_close_container(&args, &pids);
  dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "a(ub)", &list);
  for (const KeyStrokeEvents& stroke : strokes) {
    DBusMessageIter events;
    // One inner array per stroke, so the reply can count strokes rather than events: pressing and
    // releasing key code 30 is [(30, true), (30, false)].
    dbus_message_iter_open_container(&list, DBUS_TYPE_ARRAY, "(ub)", &events);
    for (const KeyEvent& event : stroke) {
      DBusMessageIter pair;
      const dbus_uint32_t keycode = event.keycode;
      // Widened to dbus_bool_t because libdbus reads four bytes from the address it is given, more
      // than a bool usually has.
      const dbus_bool_t pressed = event.pressed;
      dbus_message_iter_open_container(&events, DBUS_TYPE_STRUCT, nullptr, &pair);
      dbus_message_iter_append_basic(&pair, DBUS_TYPE_UINT32, &keycode);
      dbus_message_iter_append_basic(&pair, DBUS_TYPE_BOOLEAN, &pressed);
      dbus_message_iter_close_container(&events, &pair);
    }
    dbus_message_iter_close_container(&list, &events);
  }
  dbus_message_iter_close_container(&args, &list);
  DBusMessage* reply = call(message, deadline);
  if (!reply) return std::nullopt;
  dbus_uint32_t typed = 0;
  const bool read =
      dbus_message_get_args(reply, nullptr, DBUS_TYPE_UINT32, &typed, DBUS_TYPE_INVALID);
  dbus_message_unref(reply);
  if (!read) return std::nullopt;
  return typed;
}

// The match rule is added before the first listing, so a change that falls between that listing
// and the wait still arrives as a signal and leads to a new listing. The signal is only a prompt;
// the windows themselves are always asked for again.
bool GnomeShellKeys::watchChanges(
    Clock::time_point deadline,
    const std::function<bool(const std::vector<CompositorWindow>&)>& seen) {
  if (!bus_.connect()) return false;
  // Changes left from an earlier watch are old news.
  while (DBusMessage* message = dbus_connection_pop_message(bus_.connection()))
    dbus_message_unref(message);
  // Without an error to fill in, the rule goes without waiting for the bus's answer.
  dbus_bus_add_match(bus_.connection(), kChangedRule, nullptr);
  // Set by the first listing and kept, so a later listing that fails ends the watch but still
  // returns true.
  bool answered = false;
  for (auto windows = this->windows(deadline); windows;) {
    answered = true;
    if (seen(*windows)) break;
    bool changed = false;
    while (!changed) {
      // The queue is emptied before waiting for more, since a signal may have been read in along
      // with a reply. Draining it whole also makes a burst of three signals cost one listing
      // instead of three.
      while (DBusMessage* message = dbus_connection_pop_message(bus_.connection())) {
        const char* sender = dbus_message_get_sender(message);
        changed = changed || (dbus_message_is_signal(message, kInterface, "Changed") && sender &&
                              shell_ == sender);
        dbus_message_unref(message);
      }
      if (!changed && !bus_.readUntil(deadline)) break;
    }
    // Reached without a change only when readUntil gave up, which ends the watch.
    if (!changed) break;
    windows = this->windows(deadline);
  }
  if (bus_.connection()) dbus_bus_remove_match(bus_.connection(), kChangedRule, nullptr);
  return answered;
}

}  // namespace tavo
