// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/wayland_recorder.h"
#include "window/form1.h"

// The station scan into a native Wayland recorder, as the tests of each Wayland backend run it.
namespace tavo::test {

// "call flyTV" starts a recorder that writes to `out`.
inline void callFlyTvRecorder(Form1& form, const std::string& out) {
  form.state.tvpath = std::string(TAVO_WAYLAND_KEY_RECORDER) + " " + out;
  form.busyLock.ena1();
  form.Command3.click();
}

// Three ticked stations of the TV program's row, stepped every 0.3 s.
inline void scanThreeStations(Form1& form) {
  const char* cells[] = {"1 2.", "nf", "nfs"};
  for (int station = 1; station <= 3; ++station) {
    form.MSFlexGrid1[1][station] = cells[station - 1];
    form.Check6[station] = 1;
  }
  form.Text1_1.text = "0.3";
  form.Label4 = "1";
  form.Command4.click();
}

inline const std::vector<std::string> kThreeStationsKeys{"KP_1",   "space",  "KP_2",   "KP_Decimal",
                                                         "KP_Add", "KP_Add", "KP_Add", "KP_Add",
                                                         "KP_Add", "Next"};

// 200 ms after each character, 1400 ms after a space, 50 ms after each keypad plus. No pause is cut
// short. The exact pauses are proved on virtual time, and how closely they are kept here is a
// matter for the benchmarks. A call that runs out a deadline at each key, as KWin's 250 ms look
// for windows, stretches every gap by it, while a loaded machine stretches only some: the gap
// stretched least stays well below it.
inline void expectThreeStationsPauses(const std::vector<WaylandKey>& keys) {
  const long pauses[] = {200, 1400, 200, -1, 50, 50, 50, 50, -1};
  long leastStretch = -1;
  for (std::size_t i = 0; i + 1 < keys.size() && i < std::size(pauses); ++i) {
    if (pauses[i] < 0) continue;  // the next station's step begins
    const long gap = keys[i + 1].time - keys[i].time;
    EXPECT_GE(gap, pauses[i]) << "after key " << i << " " << keys[i].keysym;
    if (leastStretch < 0 || gap - pauses[i] < leastStretch) leastStretch = gap - pauses[i];
  }
  EXPECT_LT(leastStretch, 200) << "ms more than the pause, in the gap stretched least of 7";
}

}  // namespace tavo::test
