// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
// "call w-amp" that cannot start the player ends the program through the window's own close.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "ui/real_window.h"
#include "ui/when_modal_shows.h"
#include "ui/x11_input.h"

namespace tavo {
namespace {

using namespace std::chrono_literals;

TEST(MusicPlayerWindow, AFailedCallWampShowsWhyThenClosesTheWindowAndSavesTheSettings) {
  NoMixer noMixer;
  test::RealWindow real{noMixer};
  real.launcher.nextTaskId = 0;
  real.form.Text1_4.text = "7";  // a change since start-up, to be kept
  QString boxText;
  const test::WhenModalShows answer([&](QWidget* shown) {
    auto* box = qobject_cast<QMessageBox*>(shown);
    ASSERT_NE(box, nullptr) << "the message is shown first";
    boxText = box->text();
    test::pressKey("Return");
  });
  test::clickWidget(real.widget("Command7"));
  ASSERT_TRUE(test::waitUntil([&] { return real.form.unloaded(); }));
  EXPECT_EQ(boxText, "Couldn't start WinAMP");
  EXPECT_FALSE(real.window.isVisible());
  EXPECT_EQ(real.system.endCalls, 0);
  std::ifstream file(real.folder.path() + "/tavo.ini", std::ios::binary);
  std::stringstream content;
  content << file.rdbuf();
  EXPECT_EQ(content.str().substr(0, 18), "\"1\",\"5\"\r\n\"7\",\"1\"\r\n")
      << "written at the close";
}

}  // namespace
}  // namespace tavo
