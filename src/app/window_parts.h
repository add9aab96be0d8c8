// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/mixer_connection.h"
#include "app/remote_control.h"
#include "audio/ad_break_dim.h"
#include "audio/dim_cycle.h"
#include "players/launchers.h"
#include "players/music_player_remote.h"
#include "players/play_cycle.h"
#include "players/station_scan.h"
#include "players/winamp_control.h"
#include "settings/settings_file.h"
#include "worktimer/alerts.h"
#include "worktimer/work_log_dialogue.h"
#include "worktimer/work_timer.h"

namespace tavo {

// Naming the form is enough here, as it is passed by reference only. The features' headers are
// needed in full, because a nested type such as WindowParts cannot be declared without its class.
class Form1;

// The parts of the main window each feature is handed; the window keeps them all.
StationScan::WindowParts scanParts(Form1& form);
PlayCycle::WindowParts playCycleParts(Form1& form);
AdBreakDim::WindowParts adBreakDimParts(Form1& form);
DimCycle::WindowParts dimCycleParts(Form1& form);
Launchers::WindowParts launchersParts(Form1& form);
WinAMP_Control::WindowParts wampParts(Form1& form);
MusicPlayerRemote::WindowParts musicPlayerParts(Form1& form);
Alerts::WindowParts alertsParts(Form1& form);
WorkTimer::WindowParts workTimerParts(Form1& form);
SettingsFile::WindowParts settingsParts(Form1& form);
// The result refers to the form's own members instead of copying them, so it must not be used
// after the form is gone.
RemoteControl::WindowParts remoteParts(Form1& form);
WorkLogDialogue::WindowParts workLogParts(Form1& form);
// This result refers into the form too, and through it MixerConnection writes the status line and
// greys the controls.
MixerConnection::WindowParts mixerConnectionParts(Form1& form);

}  // namespace tavo
