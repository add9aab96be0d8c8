// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The work timer on the real window: its ticks reach the screen at once, and a count-up alert
// loops the chime into a sound server of the test's own and flashes the window through X.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <vector>

#include "comma_locale.h"
#include "platform/linux/sound/pulse_sound.h"
#include "private_pulse.h"
#include "report/work_log.h"
#include "report/work_log_line.h"
#include "sink_recording.h"
#include "ui/real_window.h"
#include "ui/when_modal_shows.h"
#include "worktimer/work_timer.h"

namespace tavo {
namespace {

using namespace std::chrono_literals;

int sinkInputs() {
  const std::string out = test::run("pactl list short sink-inputs").output;
  int lines = 0;
  for (char c : out) lines += c == '\n';
  return lines;
}

// The main window with the real sound; its alert sound the project's chime.
struct TimerWindow : test::RealWindowWith<FakeLauncher, NoWindows, PulseSound> {
  TimerWindow() : RealWindowWith(noMixer, {"help@tavo.example", "help.html", TAVO_CHIME}) {}
  QString text(const char* name) { return qobject_cast<QLineEdit*>(widget(name))->text(); }
  // Saved where TAVO_SCREENSHOTS names a folder, for a person to look at.
  void screenshot(const char* name) {
    if (const char* dir = std::getenv("TAVO_SCREENSHOTS"))
      window.grab().save(QString("%1/%2.png").arg(dir, name));
  }

  static inline NoMixer noMixer;
};

// WCAG contrast between the background (the commonest colour) and the darkest pixel of the text.
double textContrast(QWidget* widget) {
  const QImage image = widget->grab().toImage();
  std::map<QRgb, int> counts;
  QRgb darkest = qRgb(255, 255, 255);
  auto luminance = [](QRgb c) {
    auto channel = [](int v) {
      const double s = v / 255.0;
      return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
  };
  // Inside the frame, where only background and text are.
  for (int y = 3; y < image.height() - 3; ++y)
    for (int x = 3; x < image.width() - 3; ++x) {
      const QRgb c = image.pixel(x, y);
      ++counts[c];
      if (luminance(c) < luminance(darkest)) darkest = c;
    }
  const QRgb background = std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) {
                            return a.second < b.second;
                          })->first;
  return (luminance(background) + 0.05) / (luminance(darkest) + 0.05);
}

TEST(WorkTimerWindow, CounterAndTotalAreReadableButTakeNoInput) {
  TimerWindow w;
  test::clickWidget(w.widget("Command5(1)"));  // "30m"
  test::clickWidget(w.widget("Command5(2)"));  // "5m"
  ASSERT_TRUE(test::waitUntil([&] { return w.text("Text2a") == "35"; }));
  for (const char* name : {"Text2a", "Label1(7)"}) {
    QWidget* readout = w.widget(name);
    EXPECT_GE(textContrast(readout), 4.5) << name;
    EXPECT_FALSE(readout->isEnabled()) << name << " is not typed into nor tabbed to";
    test::clickWidget(readout);  // returns once the click has been handled
    EXPECT_NE(QApplication::focusWidget(), readout) << name;
  }
  w.screenshot("readout");
}

TEST(WorkTimerWindow, CountdownTicksAreDrawnWithoutAUserEvent) {
  TimerWindow w;
  test::clickWidget(w.widget("Command5(1)"));  // "30m"
  ASSERT_TRUE(test::waitUntil([&] { return w.text("Text2a") == "30"; }));
  EXPECT_FALSE(w.widget("Command9(0)")->isEnabled()) << "the count-up group is handed over";
  w.form.Timer2a.setInterval(300);  // the minute shortened
  EXPECT_TRUE(test::waitUntil([&] { return w.text("Text2a") == "29"; }, 3s));
  w.form.Timer2a.setInterval(60000);
  w.screenshot("countdown-after-tick");
}

TEST(WorkTimerWindow, CountUpAlertLoopsTheChimeAndFlashesUntilCleared) {
  if (std::getenv("TAVO_TEST_PULSE") == nullptr)
    GTEST_SKIP() << "TAVO_TEST_PULSE is not set: no PulseAudio server may be started here";
  test::PrivatePulseServer server;  // before the first sound, which connects to it
  ASSERT_TRUE(server.start()) << server.log();
  test::SinkRecording recording{"tavo_mixer"};
  ASSERT_TRUE(recording.started());
  TimerWindow w;

  // "start" asks about the 30-minute warning inside its click: the answer comes from the loop.
  const test::WhenModalShows answer([](QWidget*) { test::pressKey("Return"); });
  test::clickWidget(w.widget("Command9(0)"));
  ASSERT_TRUE(test::waitUntil([&] { return w.app.workTimer().timermode == 2; }));
  EXPECT_EQ(w.app.workTimer().warnat, 30);

  // One shortened minute from 59: the hourly alert.
  w.form.Text2a.text = "59";
  w.form.Timer4.setInterval(200);  // the flasher quickened: its 30th tick comes after 6 s
  w.form.Timer2a.setInterval(300);
  ASSERT_TRUE(test::waitUntil([&] { return w.form.Timer4.enabled(); }, 3s));
  const std::size_t alertMark = recording.mark();
  // The loudest 100 ms of the sink from `from` to `to` seconds after the alert; the window runs on
  // while the recording gets there.
  auto heard = [&](double from, double to) {
    const std::size_t end = alertMark + test::SinkRecording::seconds(to);
    test::waitUntil([&] { return recording.mark() >= end; },
                    std::chrono::milliseconds(static_cast<long>((to + 2) * 1000)));
    return recording.loudest(alertMark + test::SinkRecording::seconds(from), end);
  };
  w.form.Timer2a.setInterval(60000);
  EXPECT_EQ(w.text("Text2a"), "60") << "the tick is on the screen";
  EXPECT_EQ(qobject_cast<QLabel*>(w.widget("Label1(7)"))->text(), "60");
  EXPECT_GT(heard(0, 1), test::SinkRecording::kChimeHeard) << "the chime is heard";

  bool sawUrgent = false, sawCalm = false;
  test::waitUntil(
      [&] {
        (test::hasUrgencyHint(&w.window) ? sawUrgent : sawCalm) = true;
        return sawUrgent && sawCalm;
      },
      2s);
  EXPECT_TRUE(sawUrgent && sawCalm) << "the urgency hint flips";
  w.screenshot("count-up-alert");
  EXPECT_GT(heard(4, 4.7), test::SinkRecording::kChimeHeard)
      << "still looping at 4 s, well past one play of the chime";

  // The 30th flasher tick, at 6 s, plays the chime once, which ends the loop.
  EXPECT_LT(heard(7.5, 8.5), test::SinkRecording::kSilent);
  EXPECT_TRUE(test::waitUntil([] { return sinkInputs() == 0; }, 3s));
  EXPECT_TRUE(w.form.Timer4.enabled()) << "the flashing goes on";

  test::pressCtrl('l');  // "clear flashing"
  ASSERT_TRUE(test::waitUntil([&] { return !w.form.Timer4.enabled(); }));
  EXPECT_TRUE(test::waitUntil([&] { return !test::hasUrgencyHint(&w.window); }))
      << "the window is back to its normal look";
}

// On a German desktop the used time "2,5", typed into the real box, is logged as typed with the
// clock time of two and a half minutes in the desktop's form.
TEST(WorkTimerWindow, UnderAGermanDesktopAUsedTimeOfTwoCommaFiveIsLoggedAsTwoAndAHalfMinutes) {
  CommaDecimalLocale german;
  ASSERT_TRUE(german.active()) << "no de_DE.UTF-8: run the tests through scripts/test";
  const QLocale before;
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  TimerWindow w;
  // The three boxes of the dialogue in turn: log it, the work type, the used time.
  const char* const typed[] = {nullptr, "vb", "2,5"};
  std::vector<std::unique_ptr<test::WhenModalShows>> boxes;
  std::size_t answered = 0;
  std::function<void(QWidget*)> answer = [&](QWidget* box) {
    const char* text = answered < std::size(typed) ? typed[answered] : nullptr;
    ++answered;
    if (answered < std::size(typed))
      boxes.push_back(std::make_unique<test::WhenModalShows>(answer));
    if (text)
      if (auto* field = box->findChild<QLineEdit*>()) field->setText(QString::fromUtf8(text));
    test::pressKey("Return");  // Yes, then OK
  };
  boxes.push_back(std::make_unique<test::WhenModalShows>(answer));
  FormView::handle([&] { w.form.Command9[2].click(); });  // "stop" ends the work period
  QLocale::setDefault(before);
  EXPECT_EQ(answered, std::size(typed));
  std::ifstream log(w.folder.path() + "/tavo.log", std::ios::binary);
  std::stringstream content;
  content << log.rdbuf();
  EXPECT_EQ(content.str(), "2,5\t00:02:30\t" + formatLogDate(localToday()) + "\tvb\r\n");
}

TEST(WorkTimerWindow, ShellClearsTheFlashAndRestoresOnlyAMinimizedWindow) {
  TimerWindow w;
  w.shell.flashWindow();
  ASSERT_TRUE(test::waitUntil([&] { return test::hasUrgencyHint(&w.window); }, 1s));
  w.shell.clearFlash();
  EXPECT_TRUE(test::waitUntil([&] { return !test::hasUrgencyHint(&w.window); }, 1s));
  w.shell.clearFlash();
  // A flash flips the hint: it comes on only where the second clear left it off.
  w.shell.flashWindow();
  EXPECT_TRUE(test::waitUntil([&] { return test::hasUrgencyHint(&w.window); }))
      << "clearing twice does not flip it back";

  w.window.showMinimized();
  ASSERT_TRUE(test::waitUntil([&] { return w.window.isMinimized(); }));
  w.shell.restoreWindow();
  EXPECT_TRUE(test::waitUntil([&] { return !w.window.isMinimized() && w.window.isVisible(); }));
  ASSERT_TRUE(test::settleWithWindowManager());
  const QRect place = w.window.frameGeometry();
  w.shell.restoreWindow();
  ASSERT_TRUE(test::settleWithWindowManager());
  EXPECT_EQ(w.window.frameGeometry(), place) << "a normal window is left as it is";
}

}  // namespace
}  // namespace tavo
