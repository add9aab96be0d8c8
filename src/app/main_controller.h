// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>

#include "about/about_window.h"
#include "app/started_tasks.h"
#include "app/watched_dialogs.h"
#include "window/form1.h"

namespace tavo {

class AdBreakDim;
class AlertSound;
class Alerts;
class CrashRestore;
class StreamRestore;
class RemoteControl;
class DimCycle;
class Launchers;
class MixerConnection;
class Module2;
class Mute;
class PlayCycle;
class ProgramStreams;
class SettingsFile;
class StationScan;
class TargetKeys;
class VolumeDim;
class WinAMP_Control;
class MusicPlayerRemote;
class WorkLogDialogue;
class WorkTimer;

// Builds the main window's state and the features, wires the controls to their handlers, and runs
// start-up and shutdown.
class MainController {
  // First: the window and the features see the desktop with its dialogs watched, and its
  // launcher keeping what the call buttons started.
  WatchedDialogs dialogs_;
  StartedTasks startedTasks_;
  Desktop desktop_;

 public:
  MainController(Desktop& desktop, BuildInfo build);
  ~MainController();
  MainController(const MainController&) = delete;
  MainController& operator=(const MainController&) = delete;

  // Start-up: read the settings, begin opening the mixer, clear the flags.
  void Form_Load();
  // Form_Load in two steps, for a window shown before the sound server is reached: the first
  // leaves the volume controls greyed, waiting, as while the mixer opens; the second opens it.
  void loadBeforeShowing();
  void openMixer();
  // Shutdown, run once however often the window is closed: put back what the features changed,
  // close the mixer, write the settings.
  void Form_Unload();

  void Command5a_Click();  // Setup
  void about1_Click();

  Form1 form;
  // The desktop the window and the features use, its dialogs watched.
  Desktop& desktop() { return desktop_; }
  Module2& module2() { return *module2_; }
  ProgramStreams& programStreams() { return *programStreams_; }
  // The task ids whose streams a dim of the programs lowers: the target and the started ones.
  std::vector<std::int32_t> drivenTasks() const;
  Mute& mute() { return *mute_; }
  DimCycle& dimCycle() { return *dimCycle_; }
  SettingsFile& settings() { return *settings_; }
  WinAMP_Control& wamp() { return *wamp_; }
  PlayCycle& playCycle() { return *playCycle_; }
  WorkTimer& workTimer() { return *workTimer_; }
  Alerts& alerts() { return *alerts_; }
  StationScan& stationScan() { return *stationScan_; }
  AdBreakDim& adBreakDim() const { return *adBreakDim_; }
  CrashRestore& crashRestore() { return *crashRestore_; }
  StreamRestore& streamRestore() { return *streamRestore_; }
  MixerConnection& mixerConnection() { return *mixerConnection_; }
  RemoteControl& remote() { return *remote_; }
  WatchedDialogs& dialogs() { return dialogs_; }

 private:
  void buildMenu();

  const BuildInfo build_;
  std::unique_ptr<Module2> module2_;
  std::unique_ptr<ProgramStreams> programStreams_;
  std::unique_ptr<VolumeDim> volumeDim_;
  std::unique_ptr<StreamRestore> streamRestore_;
  std::unique_ptr<Mute> mute_;
  std::unique_ptr<SettingsFile> settings_;
  std::unique_ptr<AdBreakDim> adBreakDim_;
  std::unique_ptr<DimCycle> dimCycle_;
  std::unique_ptr<WinAMP_Control> wamp_;
  std::unique_ptr<MusicPlayerRemote> musicPlayerRemote_;
  std::unique_ptr<TargetKeys> targetKeys_;
  std::unique_ptr<PlayCycle> playCycle_;
  std::unique_ptr<AlertSound> alertSound_;
  std::unique_ptr<Alerts> alerts_;
  std::unique_ptr<WorkLogDialogue> workLog_;
  std::unique_ptr<WorkTimer> workTimer_;
  std::unique_ptr<Launchers> launchers_;
  std::unique_ptr<StationScan> stationScan_;
  std::unique_ptr<CrashRestore> crashRestore_;
  std::unique_ptr<MixerConnection> mixerConnection_;
  std::unique_ptr<RemoteControl> remote_;
  std::int32_t volumeSerial_ = 0;  // kept for the run by the About window
};

}  // namespace tavo
