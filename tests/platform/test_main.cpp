// The backend tests that run Qt's event loop share one application object, made before the tests
// and ended after them; a static one would be torn down after parts of Qt it still needs. Tests
// built with TAVO_TEST_OWN_BUS get a session bus of their process's own, so they run side by side.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <cstdio>
#include <optional>

#include "private_bus.h"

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
  QCoreApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
