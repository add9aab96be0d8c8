// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/restores_on_close.h"

#include <algorithm>
#include <utility>

namespace tavo {

void RestoresOnClose::set(const std::string& feature, std::function<void()> restore) {
  add(feature, std::nullopt, std::move(restore));
}

void RestoresOnClose::set(const std::string& feature, int level, std::function<void()> restore) {
  add(feature, level, std::move(restore));
}

void RestoresOnClose::add(const std::string& feature, std::optional<int> level,
                          std::function<void()> restore) {
  auto existing = std::find_if(restores_.begin(), restores_.end(),
                               [&](const Restore& entry) { return entry.feature == feature; });
  if (existing != restores_.end()) {
    existing->level = level;
    existing->run = std::move(restore);
  } else {
    restores_.push_back({feature, level, std::move(restore)});
  }
  changed();
}

std::optional<int> RestoresOnClose::levelToPutBack() const {
  if (restores_.empty()) return std::nullopt;
  return restores_.front().level;
}

void RestoresOnClose::runAll() {
  const bool any = !restores_.empty();
  // Each is taken off as it runs while the earlier ones still hold their levels: a record on disk
  // keeps naming the level to put back until the earliest has been written.
  while (!restores_.empty()) {
    const std::function<void()> run = std::move(restores_.back().run);
    restores_.pop_back();
    run();
  }
  if (any) changed();
}

void RestoresOnClose::clear(const std::string& feature) {
  const auto removed =
      std::erase_if(restores_, [&](const Restore& entry) { return entry.feature == feature; });
  if (removed > 0) changed();
}

}  // namespace tavo
