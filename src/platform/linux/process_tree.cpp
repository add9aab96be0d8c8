// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/process_tree.h"

#include <dirent.h>
#include <signal.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace tavo {

namespace {

// The fields of a process's stat line after its command name, from the state on; empty when
// they cannot be read.
std::vector<std::string> statFields(std::int64_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return {};
  // The command name in parentheses may hold blanks and parentheses of its own.
  const auto close = line.rfind(')');
  if (close == std::string::npos) return {};
  std::istringstream rest(line.substr(close + 1));
  std::vector<std::string> fields;
  for (std::string field; rest >> field;) fields.push_back(field);
  return fields;
}

// The state and the parent of a process; false when they cannot be read.
bool readStat(int pid, char& state, int& parent) {
  const std::vector<std::string> fields = statFields(pid);
  if (fields.size() < 2 || fields[0].size() != 1) return false;
  state = fields[0][0];
  const char* end = fields[1].data() + fields[1].size();
  return std::from_chars(fields[1].data(), end, parent).ptr == end;
}

}  // namespace

int parentOf(int pid) {
  char state = 0;
  int parent = 0;
  return readStat(pid, state, parent) ? parent : 0;
}

bool descendsFrom(int pid, int ancestor) {
  for (int depth = 0; pid > 1 && depth < 64; ++depth) {
    if (pid == ancestor) return true;
    pid = parentOf(pid);
  }
  return pid == ancestor;
}

std::vector<int> processTree(int taskId) {
  std::vector<int> tree;
  if (taskId <= 0) return tree;
  std::multimap<int, int> children;
  if (DIR* proc = opendir("/proc")) {
    while (const dirent* entry = readdir(proc)) {
      if (!std::isdigit(static_cast<unsigned char>(entry->d_name[0]))) continue;
      const int pid = std::atoi(entry->d_name);
      if (const int parent = parentOf(pid)) children.emplace(parent, pid);
    }
    closedir(proc);
  }
  tree.push_back(taskId);
  for (std::size_t i = 0; i < tree.size(); ++i) {
    const auto [first, last] = children.equal_range(tree[i]);
    for (auto it = first; it != last; ++it) tree.push_back(it->second);
  }
  return tree;
}

std::vector<int> taskProcesses(std::int32_t taskId, int ownPid) {
  const std::vector<int> tree = processTree(taskId);
  if (std::find(tree.begin(), tree.end(), ownPid) != tree.end()) return {};
  return tree;
}

bool isRunning(std::int32_t taskId) {
  if (taskId <= 0 || (kill(taskId, 0) != 0 && errno == ESRCH)) return false;
  char state = 0;
  int parent = 0;
  return !readStat(taskId, state, parent) || state != 'Z';
}

std::optional<std::uint64_t> startTimeOf(std::int64_t pid) {
  // The state is field 3 of the line, the start time field 22.
  constexpr std::size_t kStartTime = 22 - 3;
  const std::vector<std::string> fields = statFields(pid);
  if (fields.size() <= kStartTime || fields[0] == "Z") return std::nullopt;
  std::uint64_t started = 0;
  const std::string& field = fields[kStartTime];
  const char* end = field.data() + field.size();
  if (std::from_chars(field.data(), end, started).ptr != end) return std::nullopt;
  return started;
}

std::string thisProgram() {
  std::error_code error;
  const std::string program = std::filesystem::read_symlink("/proc/self/exe", error).string();
  return program.empty() ? std::string("this Tavo") : program;
}

}  // namespace tavo
