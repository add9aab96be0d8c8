// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/process_launcher.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "test_folder.h"
#include "wait.h"

namespace tavo {
namespace {

using Words = std::vector<std::string>;

TEST(ProcessLauncher, SplitsWordsAsAShellDoesWithoutExpandingAnything) {
  // Inside double quotes a backslash escapes a quote or another backslash but stays before n, so
  // "a\n" keeps both characters. Quoted pieces that touch join into one word, and '' alone still
  // counts as an empty word.
  const std::pair<const char*, Words> cases[] = {
      {"tv-tuner  --full\tx", {"tv-tuner", "--full", "x"}},
      {"player 'my film.mkv'", {"player", "my film.mkv"}},
      {"player \"a \\\"b\\\" \\\\ $HOME\"", {"player", "a \"b\" \\ $HOME"}},
      {"player \"a\\n\"", {"player", "a\\n"}},
      {"a\\ b c", {"a b", "c"}},
      {"x'y'\"z\" ''", {"xyz", ""}},
      {"~/bin/tv *.cfg", {"~/bin/tv", "*.cfg"}},
      {"   ", {}},
  };
  for (const auto& [line, words] : cases)
    EXPECT_EQ(ProcessLauncher::splitWords(line), words) << line;
  // An unclosed quote yields no value at all, unlike the blank line above, which yields an empty
  // list.
  EXPECT_FALSE(ProcessLauncher::splitWords("player 'open").has_value());
  EXPECT_FALSE(ProcessLauncher::splitWords("player \"open").has_value());
}

TEST(ProcessLauncher, StartsDetachedWithThePidAsTaskIdAndZeroWhenItCannot) {
  TestFolder folder;
  const std::string out = folder.path() + "/pid";
  ProcessLauncher launcher;
  // The shell takes the word after its script as $0, so it writes its own pid to that path. The
  // path is appended unquoted and must hold no spaces or quotes.
  const std::int32_t taskId = launcher.startProgram("sh -c 'echo $$ > \"$0\"' " + out);
  ASSERT_GT(taskId, 0);
  std::string written;
  // The redirection creates the file before echo fills it; reading a word fails on a missing or
  // still empty file, so the wait goes on.
  test::waitUntil([&] { return static_cast<bool>(std::ifstream(out) >> written); },
                  std::chrono::seconds(2));
  EXPECT_EQ(written, std::to_string(taskId));

  for (const char* line : {"", "  ", "/no/such/program --x", "sh 'unclosed"})
    EXPECT_EQ(launcher.startProgram(line), 0) << line;
}

}  // namespace
}  // namespace tavo
