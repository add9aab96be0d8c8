// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The backend tests that run Qt's event loop share one application object, made before the tests
// and ended after them; a static one would be torn down after parts of Qt it still needs. Tests
// built with TAVO_TEST_OWN_BUS get a session bus of their process's own, and those built with
// TAVO_TEST_OWN_DISPLAY=Bare or =Openbox a display of their own, without or with a window manager,
// so they run side by side.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <cstdio>
#include <optional>

#include "private_bus.h"
#include "private_display.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Listing the tests happens at build time, where there may be no display.
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
  std::optional<tavo::test::PrivateSessionBus> bus;
#ifdef TAVO_TEST_OWN_BUS
  bus.emplace();
  if (!bus->started()) {
    std::fprintf(stderr, "the test's own session bus did not start\n");
    return 1;
  }
#endif
#ifdef TAVO_TEST_OWN_DISPLAY
  tavo::test::PrivateDisplay display(tavo::test::PrivateDisplay::Manager::TAVO_TEST_OWN_DISPLAY);
  if (!display.started()) {
    std::fprintf(stderr, "the test's own display did not start\n");
    return 1;
  }
#endif
  QCoreApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
