// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

#include "platform/desktop.h"
#include "window/form.h"
#include "window/module1.h"

namespace tavo {

// Build settings shown by the About window, and the alert sound of the work timer.
struct BuildInfo {
  std::string supportmail;
  std::string helpurl;
  std::string alertsound{};  // a file path; empty: no sound
};

// The identifier the support request shows for this installation: a fixed, invertible mix of the
// volume serial, so that the raw serial is not handed out.
std::int32_t installationId(std::int32_t serial);

// The About and support window. Its texts are computed once, when it is created.
class UserForm2 : public Form {
 public:
  // `volumeSerial` is the program's run-long serial (0 before the first read): this opening starts
  // from it and leaves the last value read in it.
  UserForm2(System& system, Module1& module1, const BuildInfo& build, std::int32_t& volumeSerial);

  Label Label1{"Label1", "", {120, 120, 5160, 1200}};  // the feedback text
  Label Label2{"Label2", "click to get help page", {5160, 840, 1920, 360}};
  // Who may pass the program on, and how.
  Label Label3{"Label3", "", {5160, 120, 1920, 600}};
  TextBox TextBox1{"TextBox1", "", {120, 1320, 6960, 4455}};  // the support request

  void Label2_Click();

 private:
  void Form_Initialize(Module1& module1, const std::string& supportmail,
                       std::int32_t& volumeSerial);

  System& system_;
  const std::string helpurl_;
};

}  // namespace tavo
