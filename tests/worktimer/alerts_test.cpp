// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "worktimer/alerts.h"

#include <gtest/gtest.h>

#include <vector>

#include "worktimer/timer_rig.h"
#include "worktimer/work_timer.h"

namespace tavo {
namespace {

using Plays = std::vector<std::pair<double, bool>>;

// Checks the sound, the blinking and the window calls of a work timer alert, in virtual time.
// AlertRig starts a count-up through the form's button; the tests run the fake runtime past the
// alert and compare the times the fakes recorded. A play is a pair of time and looping, and a play
// with false after one with true marks the end of the loop.
constexpr double kHour = 3600;

// A count-up started at 0 with the 30-minute warning declined: its first alert comes at 1 h.
struct AlertRig : TimerRig {
  // The answer is queued before the click, because the click opens the box that takes it. With Yes
  // the first alert comes at 1800 seconds instead of 3600.
  explicit AlertRig(BoxAnswer warn = BoxAnswer::No) {
    answer({warn});
    form.Command9[0].click();
  }
  // Flashes from `from` on, in seconds after it.
  std::vector<double> flashesAfter(double from) const {
    std::vector<double> result;
    for (double t : fd.shell.flashes)
      if (t >= from) result.push_back(t - from);
    return result;
  }
};

// Both ends count: (1, 80) gives 0.5 to 40.0. Halves are exact in a double, so the lists can be
// compared for equality.
std::vector<double> halfSeconds(int first, int last) {
  std::vector<double> result;
  for (int i = first; i <= last; ++i) result.push_back(i * 0.5);
  return result;
}

TEST(Alerts, FlashingAlertLoopsForFifteenSecondsAndBlinksUntilCleared) {
  AlertRig r;
  r.fd.runtime.runFor(kHour + 40);
  EXPECT_EQ(r.plays(), (Plays{{kHour, true}, {kHour + 15, false}}))
      << "the 30th tick ends the loop";
  EXPECT_EQ(r.flashesAfter(kHour), halfSeconds(1, 80));
  EXPECT_EQ(r.fd.shell.restores.size(), 0u);

  r.menu("clearflash");  // Ctrl+L
  r.fd.runtime.runFor(10);
  EXPECT_EQ(r.flashesAfter(kHour).size(), 80u) << "the blinking has stopped";
  EXPECT_EQ(r.plays().back(), (std::pair<double, bool>{kHour + 40, false}));
  EXPECT_FALSE(r.fd.shell.urgent) << "the window is left with its normal look";
  EXPECT_EQ(r.fd.shell.clears, std::vector<double>{kHour + 40});
}

TEST(Alerts, ClearFlashingBeforeTheThirtiethTickEndsTheLoopAtOnce) {
  AlertRig r;
  r.fd.runtime.runFor(kHour + 5.2);
  r.menu("clearflash");
  r.fd.runtime.runFor(30);
  // The loop ends at 5.2, the moment of the menu call, not at the next tick of the flasher.
  EXPECT_EQ(r.plays(), (Plays{{kHour, true}, {kHour + 5.2, false}}));
  EXPECT_EQ(r.flashesAfter(kHour), halfSeconds(1, 10));
  EXPECT_FALSE(r.fd.shell.urgent) << "after an odd number of flips too";
}

TEST(Alerts, ClearFlashingWithoutAnAlertPlaysOnceAlsoWhileTheButtonIsDisabled) {
  TimerRig r;
  ASSERT_FALSE(r.form.Command9[3].enabled);
  r.menu("clearflash");
  EXPECT_EQ(r.plays(), (Plays{{0, false}}));
  EXPECT_TRUE(r.fd.shell.flashes.empty());
  EXPECT_EQ(r.fd.sound.plays[0].path, kSound);
}

TEST(Alerts, StopWithinFifteenSecondsEndsTheBlinkingButNotTheLoop) {
  AlertRig r;
  r.fd.runtime.runFor(kHour + 5);
  // Answers the question about logging that the stop button brings up.
  r.answer({BoxAnswer::No});
  r.form.Command9[2].click();
  r.fd.runtime.runFor(30);
  // The flasher's 30th tick is what ends the loop. Stopping Timer4 after 10 ticks means that tick
  // does not come, even though the run passes the 15 second mark.
  EXPECT_EQ(r.plays(), (Plays{{kHour, true}})) << "still looping";
  EXPECT_EQ(r.flashesAfter(kHour).size(), 10u);
  EXPECT_FALSE(r.fd.shell.urgent);
  EXPECT_FALSE(r.form.Timer4.enabled());
}

TEST(Alerts, FlasherCountCyclesFrom199To31AndSilencesOncePerAlert) {
  AlertRig r;
  r.fd.runtime.runFor(kHour + 100);  // 200 ticks
  // On reaching 200 the count goes back to 31, not to 0. That is past 30, the tick that silences,
  // so the sound is not cut again while the blinking goes on.
  EXPECT_EQ(r.app.alerts().i10, 31);
  r.fd.runtime.runFor(84.5);  // 169 more: 199, 200 → 31 again
  EXPECT_EQ(r.app.alerts().i10, 31);
  EXPECT_EQ(r.plays(), (Plays{{kHour, true}, {kHour + 15, false}}));
}

TEST(Alerts, ALaterAlertWhileFlashingLoopsAgainForFifteenSeconds) {
  AlertRig r(BoxAnswer::Yes);
  r.fd.runtime.runFor(kHour + 20);
  const Plays plays = r.plays();
  ASSERT_EQ(plays.size(), 4u);
  EXPECT_EQ(plays[0], (std::pair<double, bool>{1800, true}));
  EXPECT_EQ(plays[1], (std::pair<double, bool>{1815, false}));
  EXPECT_EQ(plays[2], (std::pair<double, bool>{kHour, true}));
  // The flasher's tick due in the same instant as the alert may run before or after it.
  EXPECT_FALSE(plays[3].second);
  // The tolerance is one flasher tick, which covers either order.
  EXPECT_NEAR(plays[3].first, kHour + 15, 0.5);
  // Two flashes a second over 1820 seconds, 3640 in all.
  EXPECT_EQ(r.flashesAfter(1800).size(), 2 * (1800 + 20u)) << "the blinking went on throughout";
}

TEST(Alerts, ModalAlertRestoresTheWindowAndLoopsUntilTheReminderIsAnswered) {
  TimerRig r;
  r.form.Check8.click();
  r.fd.shell.minimized = true;
  r.answer({BoxAnswer::No});
  r.form.Command9[0].click();
  // Set after the start's own box, so that the reminder is the box that stays open for 20 seconds.
  // The loop therefore ends at kHour + 20.
  r.fd.dialogs.secondsPerBox = 20;
  EXPECT_EQ(r.app.workTimer().alertoption, 1);
  r.fd.runtime.runFor(kHour);

  EXPECT_EQ(r.fd.shell.restores, std::vector<double>{kHour});
  ASSERT_EQ(r.fd.dialogs.boxes.size(), 2u);
  const auto& reminder = r.fd.dialogs.boxes[1];
  EXPECT_EQ(reminder.time, kHour);
  EXPECT_EQ(reminder.request.text, "Counter now= 60");
  EXPECT_EQ(reminder.request.style, BoxStyle::Ok);
  EXPECT_TRUE(reminder.request.systemModal);
  EXPECT_EQ(reminder.request.title, "");
  EXPECT_EQ(r.plays(), (Plays{{kHour, true}, {kHour + 20, false}}));
  EXPECT_TRUE(r.fd.shell.flashes.empty());
  EXPECT_FALSE(r.form.Timer4.enabled());
}

}  // namespace
}  // namespace tavo
