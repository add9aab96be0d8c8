// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/wayland/kwin/kwin_scripting.h"

#include <dbus/dbus.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string_view>

namespace tavo {

namespace {

// Asks KWin about its windows by loading a generated script over D-Bus and reading the method call
// the script sends back. start() writes the script to a file and has KWin load and run it,
// nextReport() waits for the report, and unloadLater() removes the script. A token made for each
// question is the report's first line, so late reports of earlier scripts are told apart. Scripts
// whose unloading was not confirmed wait in unloading_, and start() loads nothing new until that
// list is empty.
constexpr const char* kReportInterface = "org.tavo.WindowReport";

// KWin 5.27's scripting: the workspace's clients and its active client.
std::string scriptText(const std::string& service, const std::string& token,
                       const std::string& activateId, bool watch) {
  // The texts are put between quotes without escaping, so they must hold no quote, backslash or
  // line break. The token is digits and a hyphen, and start() checks the window id. A report reads
  // like "812-3", then "4051 1 0 {id}" for an active Wayland window of process 4051.
  std::ostringstream script;
  script << "(function () {\n"
            "  function report() {\n"
            "    var active = workspace.activeClient;\n"
            "    var lines = [\""
         << token
         << "\"];\n"
            "    var clients = workspace.clientList();\n"
            "    for (var i = 0; i < clients.length; ++i) {\n"
            "      var c = clients[i];\n"
            "      var isActive = active && String(active.internalId) == String(c.internalId);\n"
            "      lines.push(c.pid + \" \" + (isActive ? 1 : 0) + \" \" + (c.windowId || 0) +\n"
            "                 \" \" + c.internalId);\n"
            "    }\n"
            "    callDBus(\""
         << service << "\", \"/\", \"" << kReportInterface
         << "\", \"windows\", lines.join(\"\\n\"));\n"
            "  }\n";
  // Comes before the report, so that the windows are listed after the change was asked for.
  if (!activateId.empty())
    script << "  var clients = workspace.clientList();\n"
              "  for (var i = 0; i < clients.length; ++i)\n"
              "    if (String(clients[i].internalId) == \""
           << activateId << "\") workspace.activeClient = clients[i];\n";
  script << "  report();\n";
  // A watching script stays connected and reports again on each signal until it is unloaded.
  if (watch)
    script << "  workspace.clientActivated.connect(report);\n"
              "  workspace.clientAdded.connect(report);\n";
  script << "})();\n";
  return script.str();
}

DBusMessage* scriptingCall(const char* path, const char* interface, const char* method) {
  return dbus_message_new_method_call("org.kde.KWin", path, interface, method);
}

}  // namespace

std::optional<std::vector<KWinWindow>> parseWindowReport(const std::string& report,
                                                         const std::string& token) {
  std::istringstream lines(report);
  std::string line;
  // A report with another token belongs to another question and is refused before its windows are
  // read.
  if (!std::getline(lines, line) || line != token) return std::nullopt;
  std::vector<KWinWindow> windows;
  while (std::getline(lines, line)) {
    std::vector<std::string_view> fields;
    // Cuts the line at single spaces: in "12 1 0 {a}" the first space is at 2, which gives "12",
    // and the next field starts at 3. Without a further space, end is the line's size and the loop
    // stops. Two spaces in a row make an empty field, which fails the checks below. The views
    // point into line, so they hold only until the next one is read.
    for (std::size_t start = 0; start < line.size();) {
      const std::size_t end = std::min(line.find(' ', start), line.size());
      fields.emplace_back(line.data() + start, end - start);
      start = end + 1;
    }
    // The number must fill the whole field: "12x" and an empty field both fail.
    const auto number = [](std::string_view text, auto& value) {
      const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
      return error == std::errc() && end == text.data() + text.size();
    };
    KWinWindow window;
    int active = -1;
    // The count is checked first, since the other tests index into fields. One bad line discards
    // the whole report rather than giving a list with a window missing.
    if (fields.size() != 4 || !number(fields[0], window.pid) || !number(fields[1], active) ||
        !number(fields[2], window.x11Window) || active < 0 || active > 1)
      return std::nullopt;
    window.active = active == 1;
    window.id = std::string(fields[3]);
    if (!isPlainWindowId(window.id)) return std::nullopt;
    windows.push_back(window);
  }
  return windows;
}

// Keeps quotes, backslashes and spaces out, as an id is written into a script and is one field of
// a report line. It checks the characters only, not the layout of a UUID.
bool isPlainWindowId(const std::string& id) {
  return !id.empty() && std::all_of(id.begin(), id.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == '-' ||
           c == '{' || c == '}';
  });
}

KWinScripting::KWinScripting(std::string busAddress) : bus_(std::move(busAddress)) {}

KWinScripting::~KWinScripting() {
  // Each goes with an answer or with the deadline.
  const auto deadline = Clock::now() + std::chrono::milliseconds(100);
  // All share the one deadline, so the destructor does not wait 100 ms for each script.
  for (const std::string& plugin : unloading_) unload(plugin, deadline);
  // rmdir removes only an empty folder, which is why start() deletes its script files.
  if (!folder_.empty()) ::rmdir(folder_.c_str());
}

bool KWinScripting::connect() {
  if (!bus_.connect()) {
    // A unique name counts only on the bus connection where it was learned. While this is empty no
    // sender matches it, until the next load fills it in again.
    kwin_.clear();
    return false;
  }
  if (folder_.empty()) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // mkdtemp writes the chosen name over the X's in place and makes a folder only this user can
    // enter. It is made at the first use and then kept for later scripts.
    std::string pattern = std::string(runtime && *runtime ? runtime : "/tmp") + "/tavo-kwin.XXXXXX";
    if (::mkdtemp(pattern.data())) folder_ = pattern;
  }
  return !folder_.empty();
}

std::string KWinScripting::start(const std::string& token, const std::string& activateId,
                                 bool watch, Clock::time_point deadline) {
  if (!connect()) return {};
  // An entry is dropped only after KWin's answer; without one it stays in the list and this
  // question fails.
  while (!unloading_.empty()) {
    if (!unload(unloading_.back(), deadline)) return {};
    unloading_.pop_back();
  }
  if (!activateId.empty() && !isPlainWindowId(activateId)) return {};
  // The token makes the name unique to the question, such as "tavo-812-3", and the name is what
  // unload() later asks for.
  const std::string plugin = "tavo-" + token;
  const std::string path = folder_ + "/" + plugin + ".js";
  {
    // The block closes the file before KWin is given its path.
    std::ofstream file(path);
    // The script calls back the unique name of this very connection, so the report arrives where
    // nextReport() reads.
    file << scriptText(dbus_bus_get_unique_name(bus_.connection()), token, activateId, watch);
    if (!file.flush()) return {};
  }
  DBusMessage* load = scriptingCall("/Scripting", "org.kde.kwin.Scripting", "loadScript");
  const char* pathArg = path.c_str();
  const char* pluginArg = plugin.c_str();
  dbus_message_append_args(load, DBUS_TYPE_STRING, &pathArg, DBUS_TYPE_STRING, &pluginArg,
                           DBUS_TYPE_INVALID);
  DBusMessage* loaded = bus_.call(load, deadline);
  // Stays -1 when no answer comes or the answer holds no number, so that one test below covers
  // both.
  dbus_int32_t id = -1;
  if (loaded) {
    // The bus fills in the sender, so this is the unique name of whoever answers for org.kde.KWin;
    // nextReport() takes reports from it alone.
    kwin_ = dbus_message_get_sender(loaded) ? dbus_message_get_sender(loaded) : "";
    dbus_message_get_args(loaded, nullptr, DBUS_TYPE_INT32, &id, DBUS_TYPE_INVALID);
    dbus_message_unref(loaded);
  }
  if (id < 0) {
    std::remove(path.c_str());
    if (loaded) unloadLater(plugin, deadline);
    return {};
  }
  // KWin 5.27 puts each loaded script on a path of its number.
  const std::string scriptPath = "/" + std::to_string(id);
  DBusMessage* ran =
      bus_.call(scriptingCall(scriptPath.c_str(), "org.kde.kwin.Script", "run"), deadline);
  std::remove(path.c_str());  // read by now, or never
  // The script is loaded although it did not run, so it still has to be unloaded.
  if (!ran) {
    unloadLater(plugin, deadline);
    return {};
  }
  dbus_message_unref(ran);
  return plugin;
}

bool KWinScripting::unload(const std::string& plugin, Clock::time_point deadline) {
  if (!bus_.connection()) return false;
  DBusMessage* call = scriptingCall("/Scripting", "org.kde.kwin.Scripting", "unloadScript");
  const char* pluginArg = plugin.c_str();
  dbus_message_append_args(call, DBUS_TYPE_STRING, &pluginArg, DBUS_TYPE_INVALID);
  DBusMessage* reply = bus_.call(call, deadline);
  if (!reply) return false;
  dbus_message_unref(reply);
  // Any reply counts; what it says is not read.
  return true;
}

void KWinScripting::unloadLater(const std::string& plugin, Clock::time_point deadline) {
  // KWin numbers its scripts by their place in its list and frees a number only once the
  // unloaded script is gone, after the answer: a script loaded before then would get the number
  // of the one going and could not be reached. So the next load waits for this answer.
  if (Clock::now() >= deadline || !unload(plugin, deadline)) unloading_.push_back(plugin);
}

std::optional<std::vector<KWinWindow>> KWinScripting::nextReport(const std::string& token,
                                                                 Clock::time_point deadline) {
  for (;;) {
    // Empties the queue of messages already received before waiting for more, since a report may
    // have come in while another answer was awaited.
    while (DBusMessage* message = dbus_connection_pop_message(bus_.connection())) {
      std::optional<std::vector<KWinWindow>> windows;
      if (dbus_message_is_method_call(message, kReportInterface, "windows")) {
        const char* sender = dbus_message_get_sender(message);
        const char* text = nullptr;
        // Anyone on the bus could call this method, so the sender is compared before the text is
        // read.
        if (sender && kwin_ == sender &&
            dbus_message_get_args(message, nullptr, DBUS_TYPE_STRING, &text, DBUS_TYPE_INVALID))
          windows = parseWindowReport(text, token);
        // KWin waits for an answer to each call.
        if (!dbus_message_get_no_reply(message)) {
          DBusMessage* reply = dbus_message_new_method_return(message);
          dbus_connection_send(bus_.connection(), reply, nullptr);
          dbus_message_unref(reply);
        }
      }
      // Only now, because text points into the message; the parsed windows hold their own copies.
      dbus_message_unref(message);
      if (windows) {
        // No event loop sends what is queued, so the answer to KWin is pushed out before
        // returning.
        dbus_connection_flush(bus_.connection());
        return windows;
      }
    }
    // Reached only with an empty queue; a false ends the wait without a report.
    if (!bus_.readUntil(deadline)) return std::nullopt;
  }
}

std::optional<std::vector<KWinWindow>> KWinScripting::windows(Clock::time_point deadline,
                                                              const std::string& activateId) {
  // The process id and a rising count make a token that no other question of this object has used.
  const std::string token = std::to_string(::getpid()) + "-" + std::to_string(++serial_);
  const std::string plugin = start(token, activateId, false, deadline);
  if (plugin.empty()) return std::nullopt;
  auto windows = nextReport(token, deadline);
  // Done whether or not a report came, as the script is loaded either way.
  unloadLater(plugin, deadline);
  return windows;
}

bool KWinScripting::watchActivations(
    Clock::time_point deadline, const std::function<bool(const std::vector<KWinWindow>&)>& seen) {
  const std::string token = std::to_string(::getpid()) + "-" + std::to_string(++serial_);
  const std::string plugin = start(token, {}, true, deadline);
  if (plugin.empty()) return false;
  bool answered = false;
  // The deadline covers the whole watch, not each report. Other questions may be asked from within
  // seen, but reports of this watch that arrive meanwhile are answered and dropped, as their token
  // differs.
  while (const auto windows = nextReport(token, deadline)) {
    answered = true;
    if (seen(*windows)) break;
  }
  unloadLater(plugin, deadline);
  // True once a single report came, even if seen never returned true before the deadline.
  return answered;
}

}  // namespace tavo
