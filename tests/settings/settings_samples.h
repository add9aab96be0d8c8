// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "settings/settings_format.h"

namespace tavo {

// What the window holds before any file is read.
inline SettingsValues designValues() {
  SettingsValues v;
  v.Text1_0 = "1";
  v.Text1_3 = "5";
  v.Text1_4 = "1";
  v.Text1_5 = "1";
  // Not the text in kDesignFile: the blank before the colon is in the held value, not in the
  // written one.
  v.scanHoldLabel = "scan hold :xx";
  v.Text1_1 = "5";
  return v;
}

// Must stay above kDesignFile, whose initial value is built from it.
inline const std::string kEmptyRow = "\"\",\"\",\"\",\"\",\"\",\"\",\"\"\r\n";
inline const std::string kDesignFile =
    "\"1\",\"5\"\r\n"
    "\"1\",\"1\"\r\n" +
    kEmptyRow + kEmptyRow + kEmptyRow + kEmptyRow +
    "0,0,0,0,0,0\r\n"
    "\"\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n"
    "\"## for combo1  2 row of default val\"\r\n"
    "\"\"\r\n\"\"\r\n\"\"\r\n"
    "\"\"\r\n\"\"\r\n"
    "\"## for counter mode mod number\"\r\n"
    "0\r\n"
    "\"scan hold:xx\",\"5\"\r\n";

// Something different from the design values in every item; no commas or quotes.
inline SettingsValues plainSample() {
  SettingsValues v;
  v.Text1_0 = "2";
  v.Text1_3 = "30";
  v.Text1_4 = "4";
  v.Text1_5 = "6";
  // Each station gets its own text, from "1.0" to "4.6", so that swapped rows or columns are
  // noticed.
  for (std::size_t r = 0; r < 4; ++r)
    for (std::size_t c = 0; c < 7; ++c)
      v.stations[r][c] = std::to_string(r + 1) + "." + std::to_string(c);
  v.ticks = {1, 0, 2, 0, 1, 1};
  // Has to repeat the ticks as text, or a written and reread plainSample would no longer equal
  // itself.
  v.stationflags = {"1", "0", "2", "0", "1", "1"};
  v.wamppath = "/usr/bin/music-player";
  v.tvpath = "tv-program --device /dev/video0";
  v.radiopath = "radio -q";
  v.playerpath = "video-player --fs";
  v.presets = {"2:3", "4:8", "10:20"};
  v.skey1 = "{F5}";
  v.skey2 = "^p";
  v.countermod = -1234;
  v.scanHoldLabel = "scan hold:xx";
  v.Text1_1 = "7";
  return v;
}

// Texts that are hard to keep, spread over the items.
inline SettingsValues trickySample() {
  SettingsValues v = plainSample();
  v.Text1_0 = "";
  v.Text1_3 = " 5 ";
  v.stations[0][0] = "a,b";
  v.stations[1][6] = "\"";
  v.stations[3][3] = "";
  v.wamppath = "\"/opt/my player/wamp\" --enqueue";
  v.tvpath = "  tv,with,commas  ";
  // The third preset already contains doubled quotes, which must be doubled once more when written
  // and not collapse when read.
  v.presets = {"", "1:2", "say \"\"hi\"\""};
  v.skey1 = "{ENTER},\"";
  return v;
}

}  // namespace tavo
