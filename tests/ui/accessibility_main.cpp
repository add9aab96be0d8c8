// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The AT-SPI tests: each test process has a display of its own, and stays on the run's session
// bus, where scripts/test runs the accessibility bus; accessibility is switched on for this
// process alone, as a screen reader switches it on for the desktop.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdio>
#include <cstdlib>

#include "private_display.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
  tavo::test::PrivateDisplay display(tavo::test::PrivateDisplay::Manager::Openbox);
  if (!display.started()) {
    std::fprintf(stderr, "the test's own display did not start\n");
    return 1;
  }
  qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
