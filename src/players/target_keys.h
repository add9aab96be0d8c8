// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>

#include "platform/desktop.h"
#include "window/controls.h"
#include "window/shutdown_flag.h"

namespace tavo {

class Dialogs;
class Windows;

// The task id in "flyTV ID": decimal digits with an optional sign, blanks at the ends aside, in
// the signed 32-bit range; nothing for any other text.
std::optional<std::int32_t> taskIdOf(const std::string& text);

// Keys reach the active target or nobody. The scan and the play cycle type a burst of keys only
// after `mayType` has seen a window of the target holding the keyboard focus. When it has not,
// nothing is typed, and the user reads why once, in the status line and on standard error, until
// keys are delivered again.
class TargetKeys {
 public:
  // `statusLine` shows why keys were not sent.
  TargetKeys(Label& statusLine, const ShutdownFlag& shutdown, Dialogs& dialogs, Windows& windows)
      : statusLine_(statusLine), shutdown_(shutdown), dialogs_(dialogs), windows_(windows) {}

  // At the first scan or send of the run: a box saying what this desktop keeps keys from
  // reaching, where it keeps them from some programs. False when the window closed meanwhile.
  bool tellReachLimitsOnce();
  // Whether keys typed now go to the task, given the focus `waitMs` to arrive; says why not.
  // `target` names the program for the user ("the TV program").
  bool mayType(std::int32_t taskId, const std::string& target, int waitMs);
  // Keys went to the target: a notice of keys not sent is over.
  void delivered();
  // A notice of keys not sent for a reason of their own (a string that cannot be typed), shown
  // once a run.
  void tellOnce(const std::string& text);

  // Texts of the status line when keys are not sent.
  static std::string notSentText(KeyTarget why, const std::string& target, std::int32_t taskId);

 private:
  void tell(const std::string& text);

  Label& statusLine_;
  const ShutdownFlag& shutdown_;
  Dialogs& dialogs_;
  Windows& windows_;
  bool reachLimitsTold_ = false;
  std::string shown_;  // the notice in the status line, empty when none
  std::set<std::string> toldOnce_;
};

}  // namespace tavo
