// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
// "call flyTV" and "SCAN TV" pressed in the real window start a real program, keep the focus and
// type into the program.
#include <gtest/gtest.h>
#include <signal.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <chrono>

#include "platform/linux/process_launcher.h"
#include "platform/linux/x11/x11_windows.h"
#include "support/x11_recorder.h"
#include "ui/real_window.h"

// Xlib's macros clash with Qt's and GoogleTest's names: included last.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#undef KeyPress  // Qt's event type of that name is meant below

namespace tavo {
namespace {

using namespace std::chrono_literals;

// The window the window manager reports as active.
unsigned long activeWindow() {
  Display* d = XOpenDisplay(nullptr);
  if (!d) return 0;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0, window = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(d, DefaultRootWindow(d), XInternAtom(d, "_NET_ACTIVE_WINDOW", False), 0, 1,
                         False, XA_WINDOW, &type, &format, &count, &after, &data) == Success &&
      data && count == 1)
    window = *reinterpret_cast<unsigned long*>(data);
  if (data) XFree(data);
  XCloseDisplay(d);
  return window;
}

// The main window on the real launcher and X11 windows.
struct ScanWindow : test::RealWindowWith<ProcessLauncher, X11Windows> {
  ScanWindow() : RealWindowWith(noMixer) {}
  static inline NoMixer noMixer;
};

TEST(ScanWindowTest, CallFlyTvThenScanTvTypeTheStationIntoTheStartedProgram) {
  ScanWindow real;
  Form1& form = real.form;
  const std::string out = real.folder.path() + "/tv.keys";
  form.state.tvpath = std::string(TAVO_KEY_RECORDER) + " " + out;
  form.MSFlexGrid1[1][3] = "4.2";
  form.Check6[3] = 1;
  form.Text1_1.text = "0";
  form.busyLock.ena1();  // as after the first dim
  FormView::refreshAll();

  const auto clicked = std::chrono::steady_clock::now();
  test::clickWidget(real.widget("Command3"));
  test::KeyRecorder target(out);
  ASSERT_NE(target.window, 0u);
  auto* targetBox = qobject_cast<QLineEdit*>(real.widget("Text2"));
  EXPECT_TRUE(test::waitUntil([&] { return targetBox->text() == QString::number(target.pid); }));
  EXPECT_GE(std::chrono::steady_clock::now() - clicked, 2900ms) << "the pause of the start";
  // The recorder took the focus when it showed its window; the launcher took it back at once,
  // before the 3 s pause from the click could be over. The recorder writes steady clock times.
  ASSERT_TRUE(target.caughtUp());
  const auto changes = target.focusChanges();
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_TRUE(changes[0].in && !changes[1].in);
  const auto earliestPauseEnd =
      std::chrono::duration_cast<std::chrono::milliseconds>(clicked.time_since_epoch() + 3s);
  EXPECT_LT(changes[1].ms, earliestPauseEnd.count()) << "not only at the end of the pause";
  const unsigned long own = real.window.winId();
  EXPECT_TRUE(test::waitUntil([&] { return activeWindow() == own; }, 2s));
  ASSERT_TRUE(test::settleWithWindowManager());
  EXPECT_EQ(activeWindow(), own) << "and kept it";

  test::clickWidget(real.widget("Command4"));
  EXPECT_TRUE(test::waitUntil([&] { return target.keys().size() >= 3; }));
  EXPECT_EQ(target.keysyms(), (std::vector<std::string>{"KP_4", "KP_Decimal", "KP_2"}));
  EXPECT_FALSE(real.widget("Command4")->isEnabled()) << "locked while the scan runs";

  test::clickWidget(real.widget("Command1"));
  EXPECT_TRUE(test::waitUntil([&] { return real.widget("Command4")->isEnabled(); }));
  EXPECT_EQ(form.Label4, "4");
}

// "call pdvd" waits with the window answering, and a STOP pressed before it ends that wait at once;
// either way the video player that takes the focus when it shows its window gets it taken back.
TEST(ScanWindowTest, CallPdvdTakesTheFocusBackFromThePlayerAlsoAfterAPendingStop) {
  for (const bool stopFirst : {false, true}) {
    ScanWindow real;
    Form1& form = real.form;
    const std::string out = real.folder.path() + "/player.keys";
    form.state.playerpath = std::string(TAVO_KEY_RECORDER) + " " + out;
    form.Command10.enabled = true;
    FormView::refreshAll();
    if (stopFirst) test::clickWidget(real.widget("Command1"));

    test::clickWidget(real.widget("Command10"));
    test::KeyRecorder player(out);
    ASSERT_NE(player.window, 0u) << stopFirst;
    ASSERT_TRUE(player.caughtUp());
    EXPECT_TRUE(test::waitUntil([&] { return player.focusChanges().size() >= 2; }))
        << stopFirst << ": the player took the focus and lost it again";
    const unsigned long own = real.window.winId();
    EXPECT_TRUE(test::waitUntil([&] { return activeWindow() == own; }, 5s)) << stopFirst;
    auto* targetBox = qobject_cast<QLineEdit*>(real.widget("Text2"));
    EXPECT_TRUE(test::waitUntil([&] { return targetBox->text() == QString::number(player.pid); }));
    ASSERT_TRUE(test::settleWithWindowManager());
    EXPECT_EQ(activeWindow(), own) << stopFirst << ": and kept it";
  }
}

// Counts the key events that reach any widget of the program.
struct KeyEventCounter : QObject {
  KeyEventCounter() { qApp->installEventFilter(this); }
  ~KeyEventCounter() override { qApp->removeEventFilter(this); }
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) ++keys;
    return false;
  }
  int keys = 0;
};

// A task id that no program has: one that has just ended.
std::int32_t endedTaskId(Launcher& launcher) {
  const std::int32_t id = launcher.startProgram("true");
  test::waitUntil([id] { return ::kill(id, 0) != 0; });
  return id;
}

TEST(ScanWindowTest, AScanOrSendForADeadTaskIdOrTavosOwnTypesNothingIntoTavo) {
  ProcessLauncher launcher;
  const std::int32_t dead = endedTaskId(launcher);
  const std::pair<std::int32_t, std::string> cases[] = {{dead, "is not running."},
                                                        {::getpid(), "has no window."}};
  for (const auto& [taskId, told] : cases) {
    ScanWindow real;
    Form1& form = real.form;
    form.Text2.text = std::to_string(taskId);
    form.MSFlexGrid1[1][1] = "12";
    form.MSFlexGrid1[1][2] = "nf";
    form.Check6[1] = form.Check6[2] = 1;
    form.Text1_1.text = "0.5";
    form.state.skey1 = " ";
    form.busyLock.ena1();
    FormView::refreshAll();
    auto* duration = qobject_cast<QLineEdit*>(real.widget("Text1(1)"));
    KeyEventCounter counter;

    test::clickWidget(duration);  // the focus where the keys once landed
    test::clickWidget(real.widget("Command4"));
    // A few steps: each moves the station cursor on.
    int steps = 0;
    std::string cursor = form.Label4;
    EXPECT_TRUE(test::waitUntil([&] {
      if (form.Label4 != cursor) ++steps;
      cursor = form.Label4;
      return steps >= 3;
    })) << told;
    EXPECT_EQ(QApplication::focusWidget(), real.widget("Command1")) << "STOP, the live button";
    test::clickWidget(real.widget("Command1"));
    // A blank sent to the program must not untick the box that was clicked.
    test::clickWidget(real.widget("Check7"));
    test::handleXEventsSoFar();  // keys the click's handler typed

    EXPECT_EQ(counter.keys, 0) << told;
    EXPECT_EQ(duration->text(), "0.5") << told;
    EXPECT_EQ(form.Text1_1.text, "0.5") << told;
    EXPECT_EQ(form.Text2.text, std::to_string(taskId)) << told;
    EXPECT_EQ(form.Check7.value, 1) << told;
    EXPECT_TRUE(qobject_cast<QCheckBox*>(real.widget("Check7"))->isChecked()) << told;
    const QString line = qobject_cast<QLabel*>(real.widget("statusLine"))->text();
    EXPECT_EQ(line.toStdString(),
              "Keys not sent: the video player (task id " + std::to_string(taskId) + ") " + told)
        << "the last sender's words";
    test::clickWidget(real.widget("Check7"));
  }
}

TEST(ScanWindowTest, StopClickedDuringAStepEndsTheScanBeforeTheNextKeyAndTheTickDueMeanwhile) {
  ScanWindow real;
  Form1& form = real.form;
  test::KeyRecorder target(real.launcher, real.folder.path(), "tv");
  ASSERT_NE(target.window, 0u);
  form.Text2.text = std::to_string(target.taskId);
  form.MSFlexGrid1[1][1] = "1 2";  // keys 0.2 s and 0.4 s into the step, then 1.8 s
  form.MSFlexGrid1[1][2] = "3";
  form.Check6[1] = form.Check6[2] = 1;
  form.Text1_1.text = "1";  // the tick falls due in the space's pause
  form.busyLock.ena1();
  FormView::refreshAll();

  // The X server holds this click back for 1.1 s, while the step blocks the program.
  Display* d = XOpenDisplay(nullptr);
  ASSERT_NE(d, nullptr);
  const QPoint stop =
      real.widget("Command1")->mapToGlobal(real.widget("Command1")->rect().center());
  XTestFakeMotionEvent(d, -1, stop.x(), stop.y(), 1100);
  XTestFakeButtonEvent(d, 1, True, CurrentTime);
  XTestFakeButtonEvent(d, 1, False, CurrentTime);
  XFlush(d);
  test::clickWidget(real.widget("Command4"));
  EXPECT_TRUE(test::waitUntil([&] { return real.widget("Command4")->isEnabled(); }));
  XCloseDisplay(d);
  // A tick held back during the step runs once control is back in the event loop; whatever it
  // typed has then reached the recorder.
  ASSERT_TRUE(test::postedEventsHandled());
  ASSERT_TRUE(target.caughtUp());

  EXPECT_EQ(target.keysyms(), (std::vector<std::string>{"KP_1", "space"}));
  EXPECT_FALSE(form.Timer1.enabled());
}

}  // namespace
}  // namespace tavo
