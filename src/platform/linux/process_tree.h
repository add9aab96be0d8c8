// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tavo {

// The processes of this machine as /proc shows them: which run, and which descend from which.
// Every backend that looks for a task's windows or players asks here.

// The parent of a process; 0 when it cannot be read (the process has gone).
int parentOf(int pid);

// Whether `pid` is `ancestor` or runs below it: a few reads up the line of parents, rather than a
// look at every process.
bool descendsFrom(int pid, int ancestor);

// The task and every process below it.
std::vector<int> processTree(int taskId);

// The processes whose windows count as the task's: its tree without `ownPid`; none when `ownPid`
// is in it, since a task above this program (init, the shell that started it) covers nearly every
// window, and whichever had the focus would count.
std::vector<int> taskProcesses(std::int32_t taskId, int ownPid);

// Whether a process of that id runs: one that has ended but is not yet reaped runs no more.
bool isRunning(std::int32_t taskId);

// When a process that runs started, in clock ticks since the boot; nothing when none runs under
// that number.
std::optional<std::uint64_t> startTimeOf(std::int64_t pid);

// This program as the messages name it: the path of its executable, or "this Tavo" when /proc
// does not tell.
std::string thisProgram();

}  // namespace tavo
