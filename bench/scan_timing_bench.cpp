// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The pauses of a station-scan step as the target receives them: the scan of the program on the
// real Qt runtime, launcher and X11 windows types into the key recorder of the X11 tests, and the
// gaps between the recorder's key timestamps (X server milliseconds) are held against the pauses
// that follow each character: 200 ms, 1400 ms after a space.
#include <QCoreApplication>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "app/main_controller.h"
#include "platform/fake/fake_desktop.h"
#include "platform/linux/absent_services.h"
#include "platform/linux/process_launcher.h"
#include "platform/linux/x11/x11_windows.h"
#include "platform/qt/qt_runtime.h"
#include "support/x11_recorder.h"
#include "test_folder.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  tavo::TestFolder folder;
  tavo::VirtualRuntime unused;
  tavo::QtRuntime runtime;
  tavo::FakeDialogs dialogs{unused};
  tavo::ProcessLauncher launcher;
  tavo::X11Windows windows;
  tavo::FakeShell shell;
  tavo::NoPlayer player;
  tavo::FakeSound sound;
  tavo::NoMixer mixer;
  tavo::FakeSystem system;
  system.folder = folder.path();
  if (const std::string limits = windows.reachLimits(); !limits.empty()) {
    std::fprintf(stderr, "scan_timing_bench: %s\n", limits.c_str());
    return 1;
  }
  tavo::Desktop desktop{runtime, dialogs, launcher, windows, shell, player, sound, mixer, system};
  tavo::MainController controller{desktop, {"", ""}};
  tavo::Form1& form = controller.form;

  tavo::test::KeyRecorder target(launcher, folder.path(), "target");
  if (!target.window) {
    std::fprintf(stderr, "scan_timing_bench: the key recorder did not show its window\n");
    return 1;
  }
  const std::vector<std::string> cells{"12 3.4", "5 67", "890.1"};
  for (std::size_t i = 0; i < cells.size(); ++i) {
    form.MSFlexGrid1[1][i + 1] = cells[i];
    form.Check6[i + 1] = 1;
  }
  form.Text2.text = std::to_string(target.taskId);
  form.Text1_1.text = "0";  // one step per press

  constexpr int kRounds = 3;
  std::vector<double> expected;  // the pause before each key after the first of its step
  std::vector<std::size_t> stepStarts;
  for (int round = 0; round < kRounds; ++round) {
    for (const std::string& cell : cells) {
      stepStarts.push_back(expected.size() + stepStarts.size());
      for (std::size_t i = 0; i + 1 < cell.size(); ++i)
        expected.push_back(cell[i] == ' ' ? 1400 : 200);
      form.Command4.click();
      form.Command1_Click();
    }
  }
  const std::size_t keyCount = expected.size() + stepStarts.size();
  tavo::test::waitUntil([&] { return target.keys().size() >= keyCount; });
  const std::vector<tavo::test::RecordedKey> keys = target.keys();
  if (keys.size() != keyCount) {
    std::fprintf(stderr, "scan_timing_bench: %zu keys arrived, %zu sent\n", keys.size(), keyCount);
    return 1;
  }

  double worst200 = 0, worst1400 = 0, sum = 0;
  std::size_t e = 0;
  for (std::size_t k = 1; k < keys.size(); ++k) {
    if (std::find(stepStarts.begin(), stepStarts.end(), k) != stepStarts.end()) continue;
    const double gap = static_cast<double>(keys[k].time - keys[k - 1].time);
    const double deviation = std::abs(gap - expected[e]);
    double& worst = expected[e] == 200 ? worst200 : worst1400;
    worst = std::max(worst, deviation);
    sum += deviation;
    ++e;
  }
  std::printf("Scan step pauses as the target receives them (%d rounds of %zu cells, %zu pauses)\n",
              kRounds, cells.size(), e);
  std::printf("  worst deviation, 200 ms pauses:  %.0f ms\n", worst200);
  std::printf("  worst deviation, 1400 ms pauses: %.0f ms\n", worst1400);
  std::printf("  mean deviation:                  %.2f ms\n", sum / static_cast<double>(e));
  return std::max(worst200, worst1400) <= 10 ? 0 : 2;
}
