// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/window_parts.h"

#include "window/form1.h"

namespace tavo {

// Designated initialisers must follow the order in which WindowParts declares its members, here
// and in the functions below, or the code does not compile. The stopflag comes from the same field
// that adBreakDimParts uses.
StationScan::WindowParts scanParts(Form1& f) {
  return {.form = f,
          .Command1 = f.Command1,
          .Command4 = f.Command4,
          .busyLock = f.busyLock,
          .Text1_1 = f.Text1_1,
          .Text2 = f.Text2,
          .MSFlexGrid1 = f.MSFlexGrid1,
          .Check6 = f.Check6,
          .Text4 = f.Text4,
          .Label4 = f.Label4,
          .Timer1 = f.Timer1,
          .stopflag = f.state.stopflag,
          .scanmode = f.state.scanmode,
          .mutedflag = f.state.mutedflag,
          .procid = f.procid,
          .shutdown = f.shutdown};
}

// Timer3 and playphase are also what remoteParts hands out: the remote control tells from the
// timer whether a play cycle runs and from playphase which phase it is in.
PlayCycle::WindowParts playCycleParts(Form1& f) {
  return {.Check3 = f.Check3,
          .Check7 = f.Check7,
          .Check2 = f.Check2,
          .Text1_4 = f.Text1_4,
          .Text1_5 = f.Text1_5,
          .Label1_4 = f.Label1_4,
          .Label1_5 = f.Label1_5,
          .Label3 = f.Label3,
          .Text2 = f.Text2,
          .Timer3 = f.Timer3,
          .phaseHighlight = f.phaseHighlight,
          .presets = f.presets,
          .playphase = f.state.playphase,
          .skey1 = f.state.skey1,
          .skey2 = f.state.skey2,
          .procid = f.procid};
}

// The dim reads its minutes from Text1_0 and its level from Text1_3, the latter once more when it
// ends. It also keeps an entry in restoresOnClose while it runs, an object that dimCycleParts and
// launchersParts draw on too.
AdBreakDim::WindowParts adBreakDimParts(Form1& f) {
  return {.form = f,
          .Command2 = f.Command2,
          .Text1_0 = f.Text1_0,
          .Text1_3 = f.Text1_3,
          .busyLock = f.busyLock,
          .restoresOnClose = f.restoresOnClose,
          .stopflag = f.state.stopflag,
          .shutdown = f.shutdown};
}

// dimphase and Check2 are the pair RemoteControl::status reads for the dim cycle. MixerConnection
// greys this same Check2 while no mixer is open.
DimCycle::WindowParts dimCycleParts(Form1& f) {
  return {.form = f,
          .Check2 = f.Check2,
          .Text1_3 = f.Text1_3,
          .Text1_4 = f.Text1_4,
          .Text1_5 = f.Text1_5,
          .Combo1 = f.Combo1,
          .Timer2 = f.Timer2,
          .phaseHighlight = f.phaseHighlight,
          .presets = f.presets,
          .restoresOnClose = f.restoresOnClose,
          .dimphase = f.state.dimphase,
          .savedvol = f.savedvol};
}

Launchers::WindowParts launchersParts(Form1& f) {
  // module1 is the one part got by calling a method, so the form must be able to answer that call
  // when the parts are gathered.
  return {.Text2 = f.Text2,
          .Text4 = f.Text4,
          .module1 = f.module1(),
          .restoresOnClose = f.restoresOnClose,
          .tvpath = f.state.tvpath,
          .radiopath = f.state.radiopath,
          .playerpath = f.state.playerpath,
          .procid = f.procid,
          .savedvol = f.savedvol,
          .shutdown = f.shutdown};
}

WinAMP_Control::WindowParts wampParts(Form1& f) {
  return {.Command7 = f.Command7,
          .Text2b = f.Text2b,
          .wamppath = f.state.wamppath,
          .shutdown = f.shutdown};
}

// Check3 and Timer3 are those of playCycleParts, and Text2b is that of wampParts, so a change to
// any of them concerns more than one feature.
MusicPlayerRemote::WindowParts musicPlayerParts(Form1& f) {
  return {.form = f,
          .Text2 = f.Text2,
          .Text2b = f.Text2b,
          .Check3 = f.Check3,
          .Timer3 = f.Timer3,
          .shutdown = f.shutdown};
}

Alerts::WindowParts alertsParts(Form1& f) {
  return {.Text2a = f.Text2a, .Check8 = f.Check8, .Timer4 = f.Timer4};
}

// remoteParts hands out the same Command5 and Command9, so a remote press clicks the work timer's
// own buttons.
WorkTimer::WindowParts workTimerParts(Form1& f) {
  return {.Text2a = f.Text2a,
          .Label1_7 = f.Label1_7,
          .Command5 = f.Command5,
          .Command9 = f.Command9,
          .Check8 = f.Check8,
          .Timer2a = f.Timer2a,
          .declined = f.state.declined};
}

// The state goes over whole here, where the other functions pick single fields from it.
SettingsFile::WindowParts settingsParts(Form1& f) {
  return {.Text1_0 = f.Text1_0,
          .Text1_1 = f.Text1_1,
          .Text1_3 = f.Text1_3,
          .Text1_4 = f.Text1_4,
          .Text1_5 = f.Text1_5,
          .Combo1 = f.Combo1,
          .MSFlexGrid1 = f.MSFlexGrid1,
          .Check6 = f.Check6,
          .state = f.state};
}

// RemoteControl::WindowParts holds references, so each status reads the form's values of that
// moment, and the form must outlive the remote control. The phases and dimprograms are bound as
// const: the remote control reads them and cannot set them.
RemoteControl::WindowParts remoteParts(Form1& f) {
  return {.menu = f.menu,
          .Command1 = f.Command1,
          .Command2 = f.Command2,
          .Command4 = f.Command4,
          .Command5 = f.Command5,
          .Command9 = f.Command9,
          .Check2 = f.Check2,
          .Timer3 = f.Timer3,
          .Timer2a = f.Timer2a,
          .Text2a = f.Text2a,
          .Label1_7 = f.Label1_7,
          .dimphase = f.state.dimphase,
          .playphase = f.state.playphase,
          .dimprograms = f.state.dimprograms,
          .shutdown = f.shutdown};
}

WorkLogDialogue::WindowParts workLogParts(Form1& f) {
  return {.Combo2 = f.Combo2, .Label1_7 = f.Label1_7};
}

// Greying Command2 here is what the remote control later finds as a disabled button, since
// remoteParts binds the same one.
MixerConnection::WindowParts mixerConnectionParts(Form1& f) {
  return {.statusLine = f.statusLine,
          .Command2 = f.Command2,
          .Check2 = f.Check2,
          .shutdown = f.shutdown};
}

}  // namespace tavo
