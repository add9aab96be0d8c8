// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <string>

#include "window/form.h"

namespace tavo::test {

// Whether a user acts on the control (a label only when it takes a click).
inline bool isInteractive(const Control& control) {
  if (control.kind == Control::Kind::Line) return false;
  if (control.kind == Control::Kind::Label)
    return static_cast<bool>(static_cast<const Label&>(control).onClick);
  return true;
}

// The names a screen reader reads for the form's interactive controls, by control. Each must say
// something in words (not only a symbol) and be the form's only one of its kind.
inline std::map<std::string, std::string> expectEveryControlNamed(const Form& form) {
  std::map<std::string, std::string> names;
  std::map<std::string, std::string> owners;
  for (const Control* control : form.controls()) {
    if (!isInteractive(*control)) continue;
    const std::string name = accessibleNameOf(*control);
    names[control->name] = name;
    EXPECT_TRUE(
        std::any_of(name.begin(), name.end(), [](unsigned char c) { return std::isalpha(c); }))
        << control->name << " is read as \"" << name << "\"";
    const auto [owner, first] = owners.emplace(name, control->name);
    EXPECT_TRUE(first) << control->name << " and " << owner->second << " are both \"" << name
                       << "\"";
  }
  return names;
}

}  // namespace tavo::test
