#include "platform/linux/process_tree.h"

#include <dirent.h>
#include <signal.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace tavo {

namespace {

// The state and the parent of a process; false when they cannot be read.
bool readStat(int pid, char& state, int& parent) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return false;
  // The command name in parentheses may hold blanks and parentheses of its own.
  const auto close = line.rfind(')');
  if (close == std::string::npos) return false;
  std::istringstream rest(line.substr(close + 1));
  return static_cast<bool>(rest >> state >> parent);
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

}  // namespace tavo
