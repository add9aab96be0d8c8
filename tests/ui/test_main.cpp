// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The window tests share one application object, made before the tests and ended after them;
// a static one would be torn down after parts of Qt it still needs. Each test process has a
// display, a window manager and a session bus of its own, so the window tests run side by side.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdio>

#include "private_bus.h"
#include "private_display.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Listing the tests happens at build time, where there may be no display.
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
  tavo::test::PrivateDisplay display(tavo::test::PrivateDisplay::Manager::Openbox);
  tavo::test::PrivateSessionBus bus;
  if (!display.started() || !bus.started()) {
    std::fprintf(stderr, "the test's own display or session bus did not start\n");
    return 1;
  }
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
