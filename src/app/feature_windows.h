/*
 * Declares, for each feature, a function that takes the main window and returns the feature's own
 * Window type, so that a feature is handed its parts rather than the whole form.
 */
#pragma once

#include "app/mixer_connection.h"
#include "app/remote_control.h"
#include "audio/ad_break_dim.h"
#include "audio/dim_cycle.h"
#include "players/launchers.h"
#include "players/music_player_control.h"
#include "players/music_player_remote.h"
#include "players/play_cycle.h"
#include "players/station_scan.h"
#include "settings/settings_file.h"
#include "worktimer/alerts.h"
#include "worktimer/work_log.h"
#include "worktimer/work_timer.h"

namespace tavo {

// A forward declaration is enough for a reference parameter. The feature headers are needed in
// full, because a nested type such as StationScan::Window cannot be named from a forward
// declaration.
class Form1;

// The parts of the main window each feature is handed; the window keeps them all.
StationScan::Window scanWindow(Form1& form);
PlayCycle::Window playCycleWindow(Form1& form);
AdBreakDim::Window adBreakDimWindow(Form1& form);
DimCycle::Window dimCycleWindow(Form1& form);
Launchers::Window launchersWindow(Form1& form);
WinAMP_Control::Window wampWindow(Form1& form);
MusicPlayerRemote::Window musicPlayerWindow(Form1& form);
Alerts::Window alertsWindow(Form1& form);
WorkTimer::Window workTimerWindow(Form1& form);
SettingsFile::Window settingsWindow(Form1& form);
RemoteControl::Window remoteWindow(Form1& form);
WorkLogDialogue::Window workLogWindow(Form1& form);
MixerConnection::Window mixerConnectionWindow(Form1& form);

}  // namespace tavo
