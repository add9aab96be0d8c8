// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "players/target_keys.h"

#include <charconv>
#include <cstdio>

namespace tavo {

// The whole text between the outer blanks must be one number that fits 32 bits: " +42 " gives 42,
// while "", "42x" and "3000000000" give nothing. "0" and "-5" pass, so a caller that cannot use
// them must check.
std::optional<std::int32_t> taskIdOf(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return std::nullopt;
  const std::size_t last = text.find_last_not_of(" \t");
  const char* begin = text.data() + first;
  const char* end = text.data() + last + 1;
  // from_chars takes a minus but not a plus.
  if (*begin == '+' && end - begin > 1 && begin[1] != '-') ++begin;
  std::int32_t value = 0;
  const auto [stop, error] = std::from_chars(begin, end, value);
  if (error != std::errc() || stop != end) return std::nullopt;
  return value;
}

bool TargetKeys::tellReachLimitsOnce() {
  if (reachLimitsTold_) return true;
  // Set before the box opens, so a call made meanwhile returns true instead of opening a second
  // one. The result is false only when the window closed by the time the box was answered.
  reachLimitsTold_ = true;
  const std::string limits = windows_.reachLimits();
  if (limits.empty()) return true;
  MessageBoxRequest box;
  box.text = limits;
  dialogs_.messageBox(box);
  return !shutdown_.unloaded();
}

std::string TargetKeys::notSentText(KeyTarget why, const std::string& target, std::int32_t taskId) {
  const std::string who = target + " (task id " + std::to_string(taskId) + ")";
  switch (why) {
    case KeyTarget::Focused:
      break;
    case KeyTarget::NoProcess:
      return "Keys not sent: " + who + " is not running.";
    case KeyTarget::NoWindow:
      return "Keys not sent: " + who + " has no window.";
    case KeyTarget::NotFocused:
      return "Keys not sent: " + who + " does not have the keyboard focus.";
    case KeyTarget::Unreachable:
      return "Keys not sent: this desktop does not let Tavo type into " + who + ".";
  }
  return {};
}

// The answer holds only for the moment of the call, so callers ask again before each key or string
// they send; on false the reason is already in the status line.
bool TargetKeys::mayType(std::int32_t taskId, const std::string& target, int waitMs) {
  const KeyTarget where = windows_.waitForFocus(taskId, waitMs);
  if (where == KeyTarget::Focused) return true;
  tell(notSentText(where, target, taskId));
  return false;
}

void TargetKeys::delivered() {
  if (shown_.empty()) return;
  // Another notice may have taken the line since; that one stays.
  if (statusLine_.caption == shown_) statusLine_.caption.clear();
  shown_.clear();
}

void TargetKeys::tellOnce(const std::string& text) {
  // The set compares whole texts, so the same problem worded with another setting or string is
  // told again.
  if (!toldOnce_.insert(text).second) return;
  tell(text);
}

void TargetKeys::tell(const std::string& text) {
  // Through stdio: the standard streams' set-up would be paid at every start for this line.
  if (text != shown_) std::fprintf(stderr, "tavo: %s\n", text.c_str());
  // Remembered so that a repeated refusal prints one line to stderr, until delivered() forgets it,
  // and so that delivered() can recognise its own notice.
  shown_ = text;
  statusLine_.caption = text;
}

}  // namespace tavo
