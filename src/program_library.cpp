// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The entry the command line opens the window's program by.
#include "program.h"

extern "C" __attribute__((visibility("default"))) int tavo_run_window(int argc, char** argv) {
  return tavo::runProgram(argc, argv);
}
