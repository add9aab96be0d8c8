// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "players/target_keys.h"

#include <gtest/gtest.h>

namespace tavo {
namespace {

// Text gives a task id only if, apart from spaces around it, it is one whole decimal number that
// fits a signed 32-bit integer; otherwise there is no value, which differs from the valid id 0.
TEST(TaskIdOf, TakesDigitsWithASignOnly) {
  const std::pair<const char*, std::optional<std::int32_t>> cases[] = {
      {"2424", 2424},
      {" 12 ", 12},
      {"+12", 12},
      {"-7", -7},
      {"0", 0},
      {"-2147483648", -2147483647 - 1},
      {"1e3", std::nullopt},
      {"12.0", std::nullopt},
      {"0x10", std::nullopt},
      {"1 2", std::nullopt},
      {"+-1", std::nullopt},
      {"+", std::nullopt},
      {"", std::nullopt},
      {"2147483648", std::nullopt},
  };
  for (const auto& [text, id] : cases) EXPECT_EQ(taskIdOf(text), id) << '"' << text << '"';
}

}  // namespace
}  // namespace tavo
