// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDBusConnection>
#include <optional>

namespace tavo {

// The command line: `tavo --dim` and the like talk to the Tavo running in this session over the
// session bus, `tavo --report` prints the work log's report. Returns the exit code when the
// arguments asked for such an action (or were wrong), nothing when the window is to start. Needs
// no display and touches no mixer.
std::optional<int> runCommandLine(int argc, char** argv, const char* version);

// Registers the bus's own value types from this thread before any connection is made: left to the
// bus thread, the lazy registration races with the first message and Qt prints "invalid type".
void registerDBusTypes();

// A second start: asks the running Tavo on `bus` to bring its window to the front. The exit code.
int raiseRunningInstance(QDBusConnection& bus);

}  // namespace tavo
