// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/process_launcher.h"

#include <QProcess>
#include <QStringList>
#include <string_view>

namespace tavo {

// Splits a command line in one pass and starts its first word as a program, with the rest as
// arguments. Quoted and plain pieces are added to the same word until a blank ends it, so a"b c"d
// gives the single word ab cd.
std::optional<std::vector<std::string>> ProcessLauncher::splitWords(
    const std::string& commandLine) {
  std::vector<std::string> words;
  std::string word;
  bool inWord = false;
  for (std::size_t i = 0; i < commandLine.size(); ++i) {
    const char c = commandLine[i];
    if (c == ' ' || c == '\t' || c == '\n') {
      if (inWord) words.push_back(std::move(word));
      word.clear();
      inWord = false;
      continue;
    }
    // Set before any character is added, so that '' still counts as an empty argument.
    inWord = true;
    if (c == '\'') {
      const std::size_t close = commandLine.find('\'', i + 1);
      if (close == std::string::npos) return std::nullopt;
      word.append(commandLine, i + 1, close - i - 1);
      // Leaves `i` on the closing quote, which the loop's own step then passes.
      i = close;
    } else if (c == '"') {
      for (++i;; ++i) {
        if (i >= commandLine.size()) return std::nullopt;
        const char q = commandLine[i];
        if (q == '"') break;
        // Before other characters the backslash itself is kept: "a\n" stays a, backslash, n.
        if (q == '\\' && i + 1 < commandLine.size() &&
            std::string_view("\"\\$`").find(commandLine[i + 1]) != std::string_view::npos) {
          word += commandLine[++i];
        } else {
          word += q;
        }
      }
    } else if (c == '\\') {
      if (i + 1 < commandLine.size()) word += commandLine[++i];
    } else {
      word += c;
    }
  }
  if (inWord) words.push_back(std::move(word));
  return words;
}

std::int32_t ProcessLauncher::startProgram(const std::string& commandLine) {
  const auto words = splitWords(commandLine);
  // An open quote or a blank line starts nothing and gives 0, as a failed start does.
  if (!words || words->empty()) return 0;
  QStringList arguments;
  for (std::size_t i = 1; i < words->size(); ++i) arguments << QString::fromStdString((*words)[i]);
  qint64 pid = 0;
  if (!QProcess::startDetached(QString::fromStdString(words->front()), arguments, QString(), &pid))
    return 0;
  return static_cast<std::int32_t>(pid);
}

}  // namespace tavo
