// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/main_controller.h"

#include "app/crash_restore.h"
#include "app/mixer_connection.h"
#include "app/remote_control.h"
#include "app/window_parts.h"
#include "audio/ad_break_dim.h"
#include "audio/dim_cycle.h"
#include "players/launchers.h"
#include "players/music_player_remote.h"
#include "players/play_cycle.h"
#include "players/station_scan.h"
#include "players/target_keys.h"
#include "players/winamp_control.h"
#include "settings/settings_file.h"
#include "settings/setup_dialog.h"
#include "volume/module2.h"
#include "volume/mute.h"
#include "volume/program_streams.h"
#include "volume/volume_dim.h"
#include "window/module1.h"
#include "worktimer/alerts.h"
#include "worktimer/work_log_dialogue.h"
#include "worktimer/work_timer.h"

namespace tavo {

// Builds the features on one shared form and a wrapped desktop, then connects the form's buttons,
// timers and menu to them. The features take references to one another, and members are
// initialised in the order the header declares them, so a feature must be declared after those it
// is given: module2_ before volumeDim_, crashRestore_ before mixerConnection_. Start-up reads the
// settings before the mixer begins to open, and shutdown gives back held levels before the mixer
// closes. The handlers keep `this`, so the controller must stay at one address while the form can
// still raise events.
MainController::MainController(Desktop& desktop, BuildInfo build)
    : dialogs_(desktop.dialogs),
      startedTasks_(desktop.launcher),
      desktop_(withDialogs(desktop, dialogs_, startedTasks_)),
      form(desktop_),
      build_(std::move(build)),
      module2_(std::make_unique<Module2>(desktop_.mixer, form.module1())),
      programStreams_(
          std::make_unique<ProgramStreams>(desktop_.streams, [this] { return drivenTasks(); })),
      volumeDim_(std::make_unique<VolumeDim>(*module2_, *programStreams_, form.module1(),
                                             form.state.dimprograms, desktop_.notifier)),
      streamRestore_(std::make_unique<StreamRestore>(*programStreams_, desktop_.system)),
      mute_(std::make_unique<Mute>(form.state.mutedflag, form.restoresOnClose, *volumeDim_)),
      settings_(
          std::make_unique<SettingsFile>(settingsParts(form), desktop_.system, desktop_.dialogs)),
      adBreakDim_(std::make_unique<AdBreakDim>(adBreakDimParts(form), *volumeDim_, desktop_.dialogs,
                                               desktop_.runtime, desktop_.notifier)),
      dimCycle_(std::make_unique<DimCycle>(dimCycleParts(form), *volumeDim_, desktop_.dialogs)),
      wamp_(std::make_unique<WinAMP_Control>(wampParts(form), desktop_.dialogs, desktop_.launcher,
                                             desktop_.player, desktop_.runtime)),
      musicPlayerRemote_(
          std::make_unique<MusicPlayerRemote>(musicPlayerParts(form), *wamp_, desktop_.dialogs)),
      targetKeys_(std::make_unique<TargetKeys>(form.statusLine, form.shutdown, desktop_.dialogs,
                                               desktop_.windows)),
      playCycle_(std::make_unique<PlayCycle>(playCycleParts(form), *wamp_, *targetKeys_,
                                             desktop_.dialogs, desktop_.runtime, desktop_.windows)),
      alertSound_(std::make_unique<AlertSound>(desktop.sound, build_.alertsound)),
      alerts_(std::make_unique<Alerts>(alertsParts(form), *alertSound_, desktop_.dialogs,
                                       desktop_.notifier, desktop_.shell)),
      workLog_(std::make_unique<WorkLogDialogue>(workLogParts(form), desktop_.dialogs,
                                                 desktop_.runtime, desktop_.system)),
      workTimer_(std::make_unique<WorkTimer>(workTimerParts(form), *alertSound_, *alerts_,
                                             *workLog_, desktop_.dialogs, desktop_.notifier)),
      launchers_(std::make_unique<Launchers>(launchersParts(form), *volumeDim_, desktop_.dialogs,
                                             desktop_.launcher, desktop_.windows,
                                             desktop_.runtime)),
      stationScan_(std::make_unique<StationScan>(scanParts(form), *mute_, *targetKeys_,
                                                 desktop_.dialogs, desktop_.runtime,
                                                 desktop_.windows)),
      crashRestore_(std::make_unique<CrashRestore>(form.restoresOnClose, *module2_, desktop.system,
                                                   form.statusLine)),
      mixerConnection_(std::make_unique<MixerConnection>(
          mixerConnectionParts(form), *module2_, *crashRestore_, desktop_.mixer, desktop_.runtime)),
      remote_(std::make_unique<RemoteControl>(remoteParts(form), dialogs_, *mixerConnection_,
                                              *adBreakDim_)) {
  buildMenu();
  form.Command5a.onClick = [this] { Command5a_Click(); };
  form.Command2.onClick = [this] { adBreakDim_->Command2_Click(); };
  form.Check2.onClick = [this] { dimCycle_->Check2_Click(); };
  form.Timer2.onTick = [this] { dimCycle_->Timer2_Timer(); };
  form.Combo1.onPick = [this](int index) { dimCycle_->Combo1_Click(index); };
  form.Label2.onClick = [this] { dimCycle_->Label2_Click(); };
  form.Command7.onClick = [this] { musicPlayerRemote_->Command7_Click(); };
  form.Command11.onClick = [this] { musicPlayerRemote_->Command11_Click(); };
  form.Check5.onClick = [this] { musicPlayerRemote_->Check5_Click(); };
  form.Check3.onClick = [this] { playCycle_->Check3_Click(); };
  form.Check7.onClick = [this] { playCycle_->Check7_Click(); };
  form.Timer3.onTick = [this] { playCycle_->Timer3_Timer(); };
  // The index is captured by value, so each button keeps its own number after the loop has ended:
  // the third one calls Command5_Click(2).
  for (int i = 0; i < 6; ++i)
    form.Command5[i].onClick = [this, i] { workTimer_->Command5_Click(i); };
  for (int i = 0; i < 3; ++i)
    form.Command9[i].onClick = [this, i] { workTimer_->Command9_Click(i); };
  // The fourth button of this array goes to the alerts, not to the work timer, which is why the
  // loop above stops at index 2.
  form.Command9[3].onClick = [this] { alerts_->Command9_3_Click(); };
  form.Timer2a.onTick = [this] { workTimer_->Timer2a_Timer(); };
  form.Timer4.onTick = [this] { alerts_->Timer4_Timer(); };
  form.Command3.onClick = [this] { launchers_->Command3_Click(); };
  form.Command6.onClick = [this] { launchers_->Command6_Click(); };
  form.Command10.onClick = [this] { launchers_->Command10_Click(); };
  form.Command4.onClick = [this] { stationScan_->Command4_Click(); };
  form.Timer1.onTick = [this] { stationScan_->Timer1_Timer(); };
}

// Defaulted here and not in the header, where the feature classes are only declared: unique_ptr
// needs the complete types to delete them. Members go in reverse order of declaration, so module2_
// outlives the features that refer to it. Form_Unload is not called from here.
MainController::~MainController() = default;

// Worked out afresh at each call, so programStreams_, which gets this function as a callback, sees
// later starts and edits of the target box. The result may be empty when nothing was started and
// the box yields no id.
std::vector<std::int32_t> MainController::drivenTasks() const {
  std::vector<std::int32_t> tasks = startedTasks_.started();
  // Duplicates stay in: with 12 and 34 started and 34 as the target, the list is 12, 34, 34.
  if (const std::optional<std::int32_t> target = taskIdOf(form.Text2.text))
    tasks.push_back(*target);
  return tasks;
}

void MainController::buildMenu() {
  // The menu actions outlive this function, but capturing `f` by reference is sound: it refers to
  // the member form itself, not to something local.
  Form1& f = form;
  f.menuCaption = "key";
  f.menu = {
      {"mute", "mute", "Ctrl+M", [] {}},
      {"stop1", "stop", "Ctrl+T", [&f] { f.Command1_Click(); }},
      // Not while the box is greyed: the cycle needs the mixer.
      {"tog1", "Toggle dim", "Ctrl+D",
       [&f] {
         // Any value other than 0 counts as on, so 1 goes to 0, and only 0 goes to 1.
         if (f.Check2.enabled) f.Check2.setValue(f.Check2.value == 0 ? 1 : 0);
       }},
      {"Tog2", "Toggle play", "Ctrl+P", [&f] { f.Check3.setValue(f.Check3.value == 0 ? 1 : 0); }},
      // The "stop sound" action, also while its button is disabled.
      {"clearflash", "clear flashing", "Ctrl+L",
       [&f] {
         // The handler is looked up when the entry is chosen, not when the menu is built. That
         // matters because the constructor calls buildMenu() before it sets this button's onClick.
         if (f.Command9[3].onClick) f.Command9[3].onClick();
       }},
      {"about1", "About", "", [this] { about1_Click(); }},
  };
}

// Call either this or the two steps, not both: a second pass would read the settings again and
// start the mixer connection twice.
void MainController::Form_Load() {
  loadBeforeShowing();
  openMixer();
}

void MainController::loadBeforeShowing() {
  // First, so that the form holds the saved settings before the later steps work on it.
  settings_->read1();
  // Programs a crashed run left dimmed get their sound back; the sound server is reached only
  // when such a record is there.
  streamRestore_->recover();
  mixerConnection_->showWaiting();
  // Cleared after read1(), so that each run starts with both flags at 0 whatever was loaded. The
  // muted flag is the one mute_ was built with.
  form.state.declined = 0;
  form.state.mutedflag = 0;
}

void MainController::openMixer() {
  // In the background; once the mixer is open, speakers a crashed run left dimmed are put back
  // before anything else can touch the volume.
  mixerConnection_->start();
}

// The mark is set before any of the work, so a second close arriving while these steps run returns
// at the check and nothing is restored or written twice.
void MainController::Form_Unload() {
  if (form.unloaded()) return;
  form.shutdown.markUnloaded();
  mixerConnection_->stop();
  // Must come before mixclose(): giving back a held master level takes a write through the mixer,
  // which has to be open still.
  form.restoresOnClose.runAll();
  module2_->mixclose();
  // Last, so that the settings are taken from the form as the restores have left it.
  settings_->write1();
}

// The dialog works on the form's own state and lives on this stack frame, so showModal() has to
// return before it goes. Form_Load() comes first, so the dialog is loaded when it appears.
void MainController::Command5a_Click() {
  setup dialog(form.state);
  dialog.Form_Load();
  desktop_.dialogs.showModal(dialog);
}

// The window is built anew each time, while volumeSerial_ belongs to the controller and so carries
// over from one opening to the next.
void MainController::about1_Click() {
  UserForm2 about(desktop_.system, form.module1(), build_, volumeSerial_);
  desktop_.dialogs.showModal(about);
}

}  // namespace tavo
