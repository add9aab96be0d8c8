// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/runtime.h"
#include "window/controls.h"
#include "window/shutdown_flag.h"

namespace tavo {

class CrashRestore;
class Mixer;
class Module2;

// Opens the mixer without holding up the window: a sound server that is slow to answer, or never
// does, keeps only the volume controls waiting. Until the mixer is open "dim AD vol" and
// "OFF-ON dim" are greyed and the status line says why; a mixer that cannot be opened is tried
// again, less often the longer it fails. Once open, a crashed run's level is put back. A sound
// server that stops answering, or goes away, while the mixer is open greys them again until it
// answers or is back; then the mixer is opened anew and a level a dim or a cycle could not give
// back meanwhile is put back.
class MixerConnection {
 public:
  // The parts of the main window the connection uses.
  struct WindowParts {
    Label& statusLine;
    Button& Command2;  // "dim AD vol"
    CheckBox& Check2;  // "OFF-ON dim"
    const ShutdownFlag& shutdown;
  };

  MixerConnection(WindowParts window, Module2& module2, CrashRestore& crashRestore, Mixer& mixer,
                  Runtime& runtime);
  ~MixerConnection();
  MixerConnection(const MixerConnection&) = delete;
  MixerConnection& operator=(const MixerConnection&) = delete;

  // Greys the volume controls and says that the sound server is awaited, as while it opens;
  // start() then begins the opening. Lets the window show before the sound server is reached.
  void showWaiting();
  void start();
  // Stops trying: the window has closed.
  void stop();
  // Why the volume cannot be changed now; nothing once the mixer is open.
  std::optional<std::string> problem() const;
  bool opening() const { return opening_; }
  enum class State {
    Open,
    Waiting,       // the first opening is under way
    NotAnswering,  // the open mixer's sound server stopped answering; waiting for it
    None,          // opening failed; trying again
  };
  State state() const;
  // The state as the remote control names it: "open", "waiting", "not answering" or "none".
  static const char* nameOf(State state);

  static constexpr const char* kWaitingNote = "Waiting for the sound server...";
  static constexpr const char* kFailedNote =
      "No mixer: the sound server could not be reached. Tavo keeps trying.";
  static constexpr const char* kNotAnsweringNote =
      "The sound server does not answer. Tavo waits for it.";
  static constexpr const char* kLostNote =
      "The sound server has gone. Tavo waits for it to come back.";

 private:
  void attempt();
  void ready();
  void stalled();
  void lost();
  void retryLater();
  void showNote(const std::string& note);
  void enableVolumeControls(bool enabled);

  WindowParts window_;
  Module2& module2_;
  CrashRestore& crashRestore_;
  Mixer& mixer_;
  Runtime& runtime_;
  bool opening_ = false;
  bool open_ = false;
  bool stalled_ = false;  // since the open mixer's sound server stopped answering, till it opens
  bool lost_ = false;     // since the open mixer's sound server went away, till it opens
  int retrySeconds_ = 0;
  std::optional<Runtime::TimerId> retry_;
  std::string note_;  // the status line's note, while shown
  // Tells a late answer of the mixer that this object is gone.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace tavo
