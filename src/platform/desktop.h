// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/mixer.h"
#include "platform/runtime.h"
#include "platform/stream_volume.h"

namespace tavo {

// One of the program's own windows, shown modal by the dialogs; the view knows what it holds.
class ModalWindow {
 public:
  virtual ~ModalWindow() = default;
  virtual std::string title() const = 0;
};

enum class BoxStyle { Ok, YesNo };
enum class BoxAnswer { Ok, Yes, No };

struct MessageBoxRequest {
  std::string text;
  BoxStyle style = BoxStyle::Ok;
  std::string title;  // empty: the program title "Tavo"
  bool systemModal = false;
  bool errorIcon = false;
};

// Message and input boxes, and the modal showing of one of the program's own forms.
class Dialogs {
 public:
  virtual ~Dialogs() = default;
  virtual BoxAnswer messageBox(const MessageBoxRequest& request) = 0;
  // The typed text; empty on cancel.
  virtual std::string inputBox(const std::string& prompt, const std::string& defaultText) = 0;
  // Shows `window` modal to the main window; returns once it has been closed.
  virtual void showModal(ModalWindow& window) = 0;
};

class Launcher {
 public:
  virtual ~Launcher() = default;
  // Starts a command line detached, without taking the focus; the task id, 0 when it cannot start.
  virtual std::int32_t startProgram(const std::string& commandLine) = 0;
};

// Where keys typed now would go, for the task that should receive them.
enum class KeyTarget {
  Focused,      // a window of the task, or of a process it started, holds the keyboard focus
  NoProcess,    // no process runs with that task id
  NoWindow,     // neither the task nor a process it started has a window to be found
  NotFocused,   // the task has a window, but another window holds the keyboard focus
  Unreachable,  // this desktop lets no program find or type into another program's windows
};

// Bringing other programs to the front and typing into them. Keys go to whatever window holds
// the focus: callers type only after `waitForFocus` answered `Focused`.
class Windows {
 public:
  virtual ~Windows() = default;
  virtual void activate(std::int32_t taskId) = 0;
  // Waits up to `waitMs` for a window of the task, or of a process it started, to hold the
  // keyboard focus, blocking without handling events; then says where keys typed now would go.
  // This program's own windows never count as the task's.
  virtual KeyTarget waitForFocus(std::int32_t taskId, int waitMs) = 0;
  // Text in the send-keys notation; returns when the keys have been delivered.
  virtual void sendKeys(const std::string& keys) = 0;
  virtual void keyPress(int virtualKey) = 0;
  // Empty where activation and keys reach other programs' windows; else what to tell the user
  // once: which desktop this is and which programs keys can reach there.
  virtual std::string reachLimits() { return {}; }
  // The pause after starting a program: blocks `waitMs` without handling events, and whenever the
  // started task's window takes the focus meanwhile, gives it back to this program's window at
  // once, as starting a program without focus asks. With 0 it looks once.
  virtual void keepFocusFrom(std::int32_t taskId, int waitMs) = 0;
};

// The program's own main window on the desktop.
class WindowShell {
 public:
  virtual ~WindowShell() = default;
  // One call, one flip of the window's attention state.
  virtual void flashWindow() = 0;
  // Ends flashing with the window's normal look, whichever way the last flip went.
  virtual void clearFlash() = 0;
  // A minimized window returns to normal; any other is left as it is.
  virtual void restoreWindow() = 0;
};

// The music player's remote control.
class PlayerRemote {
 public:
  virtual ~PlayerRemote() = default;
  // A nonzero handle standing for the player, 0 if none is found.
  virtual std::int32_t findWindow(const std::string& windowClass) = 0;
  virtual void sendCommand(std::int32_t handle, int commandId) = 0;
  // What the program knows of the player it wants: the task id of its last start (0: none) and
  // the command line that starts it. A lookup that cannot go by window class prefers that player;
  // with `startedOnly` (while the started player may still appear) it takes no other.
  virtual void expectPlayer(std::int32_t /*taskId*/, const std::string& /*commandLine*/,
                            bool /*startedOnly*/) {}
  // Whether `handle` stands for the expected player rather than just some player that runs.
  virtual bool isExpectedPlayer(std::int32_t handle) { return handle != 0; }
};

class Sound {
 public:
  virtual ~Sound() = default;
  // Returns at once; a new play replaces the sound playing.
  virtual void play(const std::string& path, bool looping) = 0;
  virtual void stop() = 0;
};

// What reading a whole file gave.
struct FileRead {
  // OthersFile: another user's file, never read as the user's.
  enum Outcome { Read, Missing, Unreadable, OthersFile };
  Outcome outcome = Unreadable;
  std::string bytes;   // the whole file when it was read
  std::string reason;  // why it was not
};

// Who wrote a file that runs of the program in other sessions, or on other machines, may share:
// a process on a machine since its last boot, in a login session.
struct ProcessStamp {
  std::int64_t pid = 0;
  // When the process started, in clock ticks since the boot: a later process of the same number
  // is another one.
  std::uint64_t started = 0;
  std::string boot;     // the boot's id, new at every start of the machine
  std::string machine;  // the machine's id
  std::string session;  // the login session; empty when unknown
  bool operator==(const ProcessStamp&) const = default;
};

class System {
 public:
  virtual ~System() = default;
  // The folder tavo.ini and tavo.log live in, without a trailing separator; empty when no folder
  // can be used, and then nothing may be written.
  virtual std::string programFolder() = 0;
  // Why programFolder() is empty, or why nothing can be saved in it though what it holds can be
  // read (it is read-only); empty when it serves in full.
  virtual std::string programFolderProblem() = 0;
  // The executable's own folder, where an earlier tavo.ini may stand when programFolder() is
  // elsewhere.
  virtual std::string executableFolder() = 0;
  // Appends `text` and CR LF to a file of the user's own, whole or not at all; creates the file
  // when missing. False when it could not be written, with the reason in `reason` when given.
  virtual bool appendLine(const std::string& path, const std::string& text,
                          std::string* reason = nullptr) = 0;
  // The whole file, when it is a regular file of the user's own of at most `maxBytes` that can be
  // read to its end. Never waits for a writer: a FIFO in the file's place is unreadable.
  virtual FileRead readFile(const std::string& path, std::size_t maxBytes) = 0;
  // Whether anything stands at `path`, a symbolic link that leads nowhere too.
  virtual bool fileExists(const std::string& path) = 0;
  // Why replaceFile would refuse the file that exists at `path`: a symbolic link, another user's
  // file, or one the user may not, or does not want to, write. Nothing when it would not.
  virtual std::optional<std::string> whyNotReplaceable(const std::string& path) = 0;
  // Replaces the file at `path` with `bytes` so that a failed write leaves the old file whole,
  // keeping its permissions. Never follows a symbolic link, and never replaces another user's
  // file. A success removes the temporaries that interrupted earlier writes left. False on
  // failure, with the reason in `reason` when given.
  virtual bool replaceFile(const std::string& path, const std::string& bytes,
                           std::string* reason = nullptr) = 0;
  // Removes the temporaries of replacements of `path` that never finished (the program was
  // killed in the middle).
  virtual void removeStaleTemporaries(const std::string& path) = 0;
  // Removes the file; nothing happens when there is none.
  virtual void removeFile(const std::string& path) = 0;
  virtual void openDocument(const std::string& pathOrAddress) = 0;
  // The 32-bit serial of the volume holding `root`; nothing when the query fails.
  virtual std::optional<std::uint32_t> volumeSerial(const std::string& root) = 0;
  // This process.
  virtual ProcessStamp thisProcess() = 0;
  // Whether `process` still runs; nothing when this machine cannot tell: it ran on another one.
  virtual std::optional<bool> stillRuns(const ProcessStamp& process) = 0;
  // Ends the program at once; no shutdown step runs.
  virtual void endProgram() = 0;
};

// Desktop notifications: a short message shown wherever the user is looking.
class Notifier {
 public:
  virtual ~Notifier() = default;
  // Returns at once; where no notification service runs nothing happens.
  virtual void notify(const std::string& summary, const std::string& body) = 0;
};

class NoNotifier : public Notifier {
 public:
  void notify(const std::string&, const std::string&) override {}
};

inline Notifier& noNotifier() {
  static NoNotifier none;
  return none;
}

// Every desktop service the program uses, chosen once at start-up.
struct Desktop {
  Runtime& runtime;
  Dialogs& dialogs;
  Launcher& launcher;
  Windows& windows;
  WindowShell& shell;
  PlayerRemote& player;
  Sound& sound;
  Mixer& mixer;
  System& system;
  Notifier& notifier = noNotifier();
  StreamVolume& streams = noStreamVolume();
};

}  // namespace tavo
