// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/x11/x11_windows.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <string>
#include <vector>

#include "app/main_controller.h"
#include "platform/fake/fake_desktop.h"
#include "platform/linux/absent_services.h"
#include "platform/linux/process_launcher.h"
#include "platform/qt/qt_runtime.h"
#include "platform/send_keys.h"
#include "support/x11_recorder.h"
#include "test_folder.h"

// Xlib's macros clash with Qt's and GoogleTest's names: included last.
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include "window_manager_round_trip.h"

namespace tavo {
namespace {

using test::KeyRecorder;
using test::waitUntil;
using namespace std::chrono_literals;

// The test's own view of the display: what the window manager reports, and NumLock.
class Display_ {
 public:
  // Connects to the display that DISPLAY names; d_ is null when that fails, and open() must be
  // asked before the other methods are used.
  Display_() : d_(XOpenDisplay(nullptr)) {}
  ~Display_() {
    if (d_) XCloseDisplay(d_);
  }
  bool open() const { return d_ != nullptr; }
  // Gives 0 when the window manager has set no active window, or the property has another type.
  unsigned long activeWindow() {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    unsigned long window = 0;
    // The call succeeds even for a property that is missing, so the count decides whether there is
    // a value. Xlib delivers 32-bit items as longs, hence the cast to unsigned long.
    if (XGetWindowProperty(d_, DefaultRootWindow(d_), XInternAtom(d_, "_NET_ACTIVE_WINDOW", False),
                           0, 1, False, XA_WINDOW, &type, &format, &count, &after,
                           &data) == Success &&
        data && count == 1)
      window = *reinterpret_cast<unsigned long*>(data);
    if (data) XFree(data);
    return window;
  }
  // Looked up each time, as the keyboard mapping decides which modifier NumLock is. With none the
  // mask is 0 and numLockOn() is false.
  unsigned int numLockMask() { return XkbKeysymToModifiers(d_, XK_Num_Lock); }
  bool numLockOn() {
    XkbStateRec state{};
    XkbGetState(d_, XkbUseCoreKbd, &state);
    return (state.locked_mods & numLockMask()) != 0;
  }
  void setNumLock(bool on) {
    // The first mask limits the change to NumLock, so other locks stay as they are. XSync waits
    // until the server has carried it out, since the code under test may use a connection of its
    // own.
    XkbLockModifiers(d_, XkbUseCoreKbd, numLockMask(), on ? numLockMask() : 0);
    XSync(d_, False);
  }

 private:
  Display* d_;
};

class X11WindowsTest : public ::testing::Test {
 protected:
  // A skip in SetUp also keeps the test body from running, so the tests can use display without
  // asking again.
  void SetUp() override {
    if (!display.open()) GTEST_SKIP() << "no X display";
  }
  // Makes a new window the active one, so that activating another is seen to work.
  bool focusElsewhere(KeyRecorder& other) {
    // Window managers often activate a new window by themselves; two seconds are left for that
    // before the activation is asked for.
    if (waitUntil([&] { return display.activeWindow() == other.window; }, 2s)) return true;
    windows.activate(other.taskId);
    return waitUntil([&] { return display.activeWindow() == other.window; });
  }

  // A connection apart from the one under test, so what it reports does not rest on the state of
  // X11Windows.
  Display_ display;
  TestFolder folder;
  ProcessLauncher launcher;
  X11Windows windows;
};

TEST_F(X11WindowsTest, ActivatesTheWindowOfTheTaskWithOrWithoutItsPidAndBehindAWrapper) {
  struct Case {
    const char* name;
    KeyRecorder::Start how;
  };
  const Case cases[] = {{"with _NET_WM_PID", KeyRecorder::Start::WithPid},
                        {"without _NET_WM_PID", KeyRecorder::Start::WithoutPid},
                        {"behind a wrapper", KeyRecorder::Start::BehindWrapper}};
  for (const Case& c : cases) {
    // Behind a wrapper the task id is the wrapper's and the window belongs to its child, so the
    // search has to go down from the task to its descendants.
    KeyRecorder target(launcher, folder.path(), "target", c.how);
    ASSERT_NE(target.window, 0u) << c.name;
    if (c.how == KeyRecorder::Start::BehindWrapper) {
      EXPECT_NE(target.pid, target.taskId) << "the window belongs to a child of the task";
    }
    // Without a second window holding the focus, the target could be active already and the
    // activation would prove nothing.
    KeyRecorder other(launcher, folder.path(), "other");
    ASSERT_TRUE(focusElsewhere(other)) << c.name;

    EXPECT_EQ(windows.findWindow(target.taskId), target.window) << c.name;
    windows.activate(target.taskId);
    EXPECT_TRUE(waitUntil([&] { return display.activeWindow() == target.window; })) << c.name;
  }
}

TEST_F(X11WindowsTest, ATaskWithoutAWindowChangesNothing) {
  KeyRecorder first(launcher, folder.path(), "first");  // what a task above this one would pick
  KeyRecorder other(launcher, folder.path(), "other");
  ASSERT_TRUE(focusElsewhere(other));
  // With exec the shell becomes the sleep, so the signal at the end reaches the sleep itself. The
  // 30 seconds bound its life if the test ends early.
  const std::int32_t windowless = launcher.startProgram("sh -c 'exec sleep 30 >/dev/null 2>&1'");
  ASSERT_GT(windowless, 0);
  // A running task without a window, no task, a negative number, and one above the highest process
  // id Linux gives out.
  for (const std::int32_t taskId : {windowless, 0, -1, 999999999}) {
    EXPECT_EQ(windows.findWindow(taskId), 0u) << taskId;
    windows.activate(taskId);
  }
  // Tasks above this program hold every window, the other one's too.
  windows.activate(::getppid());
  // Process 1 is the ancestor of the rest, so a search through descendants would find some window
  // here.
  windows.activate(1);
  // That nothing changed can be told only after the window manager has worked through its
  // requests; checked earlier, a wrong activation might still be on its way.
  ASSERT_TRUE(test::windowManagerCaughtUp()) << "an activation asked for has been carried out";
  EXPECT_EQ(display.activeWindow(), other.window);
  ::kill(windowless, SIGTERM);
}

// The program on the real Qt runtime, launcher and windows of the test's fixture.
struct RealProgram {
  // Members are built in the order of declaration, not of this list: what desktop is made from has
  // to be declared before it, and app after it.
  RealProgram(Launcher& launcher, Windows& windows, const std::string& folder)
      : desktop{runtime, dialogs, launcher, windows, shell, player, sound, mixer, system},
        app(desktop, {"help@tavo.example", "help.html"}) {
    system.folder = folder;
  }
  // Here only because FakeDialogs takes a runtime; the program itself runs on the Qt one.
  VirtualRuntime unused;
  QtRuntime runtime;
  FakeDialogs dialogs{unused};
  FakeShell shell;
  NoPlayer player;
  FakeSound sound;
  NoMixer mixer;
  FakeSystem system;
  Desktop desktop;
  MainController app;
  Form1& form = app.form;
};

// The scan of the program, on the real Qt runtime, launcher and windows, typing into a recorder
// that "call flyTV" started.
TEST_F(X11WindowsTest, TheScanTypesKeypadKeysIntoItsTargetWhateverNumLockAndLeavesNumLockAlone) {
  RealProgram program(launcher, windows, folder.path());
  Form1& form = program.form;

  const std::string out = folder.path() + "/tv.keys";
  // The recorder stands in for the TV program. It gets no _NET_WM_PID, so the scan has to find its
  // window without that.
  form.state.tvpath = std::string(TAVO_KEY_RECORDER) + " " + out + " --no-pid";
  form.busyLock.ena1();
  form.Command3.click();
  // Starts nothing: it takes up the recorder that the click started, through the file that one
  // writes.
  KeyRecorder target(out);
  ASSERT_NE(target.window, 0u);
  ASSERT_EQ(form.Text2.text, std::to_string(target.pid)) << "the task id went into the target box";

  // The first cell gives ten keys, the second KP_Decimal, space and KP_5, the last two together
  // five KP_Add and Next: 19 keys in a round.
  const char* cells[] = {"0123456789", ". 5", "nf", "nfs"};
  for (int station = 1; station <= 4; ++station) {
    form.MSFlexGrid1[1][station] = cells[station - 1];
    form.Check6[station] = 1;
  }
  form.Text1_1.text = "0.3";
  const std::vector<std::string> expected{"KP_0",       "KP_1",   "KP_2",   "KP_3",   "KP_4",
                                          "KP_5",       "KP_6",   "KP_7",   "KP_8",   "KP_9",
                                          "KP_Decimal", "space",  "KP_5",   "KP_Add", "KP_Add",
                                          "KP_Add",     "KP_Add", "KP_Add", "Next"};

  // The recorder goes on writing to the same file, so this counts the keys of earlier rounds: 0 at
  // first, then 19, and the second round waits for 38.
  std::size_t before = 0;
  for (const bool numLock : {false, true}) {
    display.setNumLock(numLock);
    // A new window takes the focus in each round, so the scan has to bring the target forward
    // again by itself.
    KeyRecorder other(launcher, folder.path(), numLock ? "other-on" : "other-off");
    ASSERT_TRUE(focusElsewhere(other));

    // Set back before each round, so that both begin alike and the same keys are expected.
    form.Label4 = "1";
    form.Command4.click();
    // Checked without waiting: the target has to be active by the time the click returns.
    EXPECT_EQ(display.activeWindow(), target.window) << "NumLock " << numLock;
    waitUntil([&] { return target.keys().size() >= before + expected.size(); }, 15s);
    form.Command1_Click();
    // Both recorders must have read what was sent to them before the comparison, or a surplus key,
    // or a stray one in the other window, could arrive after the check.
    ASSERT_TRUE(target.caughtUp());
    ASSERT_TRUE(other.caughtUp());

    const std::vector<std::string> all = target.keysyms();
    // The min keeps the start within the list if fewer keys than before were read.
    const std::vector<std::string> got(all.begin() + std::min(before, all.size()), all.end());
    EXPECT_EQ(got, expected) << "NumLock " << numLock;
    EXPECT_TRUE(other.keys().empty()) << "NumLock " << numLock;
    EXPECT_EQ(display.numLockOn(), numLock) << "NumLock as before";
    before = all.size();
  }
  // The lock belongs to the display, which later tests use too.
  display.setNumLock(false);
}

TEST_F(X11WindowsTest, SaysWhereKeysTypedNowWouldGo) {
  KeyRecorder target(launcher, folder.path(), "target");
  KeyRecorder other(launcher, folder.path(), "other");
  ASSERT_TRUE(focusElsewhere(other));
  const std::int32_t windowless = launcher.startProgram("sh -c 'exec sleep 30 >/dev/null 2>&1'");
  const std::int32_t ended = launcher.startProgram("true");
  // An ended process still answers signal 0 until its parent has collected it, so this waits for
  // that as well.
  ASSERT_TRUE(waitUntil([&] { return ::kill(ended, 0) != 0; }));
  struct Case {
    const char* name;
    std::int32_t taskId;
    KeyTarget where;
    int waitMs;
    bool waitsItOut;  // else the answer needs no wait and comes at once
  };
  // Far longer than any delay of a loaded machine: an answer that needs no wait comes before half
  // of it, while one that waits it out does not.
  constexpr int kLongWaitMs = 20000;
  // The first three must answer in under 10000 ms of the 20000 allowed. The last may still change
  // while it waits, so it has to use up its 300 ms.
  const Case cases[] = {
      {"a task id that has ended", ended, KeyTarget::NoProcess, kLongWaitMs, false},
      {"no task id", 0, KeyTarget::NoProcess, kLongWaitMs, false},
      {"a task without a window", windowless, KeyTarget::NoWindow, kLongWaitMs, false},
      {"another window has the focus", target.taskId, KeyTarget::NotFocused, 300, true},
  };
  for (const Case& c : cases) {
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(windows.waitForFocus(c.taskId, c.waitMs), c.where) << c.name;
    if (c.waitsItOut)
      EXPECT_GE(clock.elapsed(), c.waitMs) << c.name;
    else
      EXPECT_LT(clock.elapsed(), c.waitMs / 2) << c.name << ": answered without waiting";
  }
  windows.activate(target.taskId);
  EXPECT_EQ(windows.waitForFocus(target.taskId, 2000), KeyTarget::Focused);
  // The recorders run below these processes. The search through descendants that finds a window
  // behind a wrapper would otherwise take theirs for the window of such a task.
  for (const int above : {static_cast<int>(::getpid()), static_cast<int>(::getppid()), 1})
    EXPECT_EQ(windows.waitForFocus(above, 0), KeyTarget::NoWindow) << above << ": never this "
                                                                   << "program or a task above it";
  ::kill(windowless, SIGTERM);
}

TEST_F(X11WindowsTest, ARecorderThatLosesTheFocusMidStepReceivesOnlyTheKeysBeforeIt) {
  RealProgram program(launcher, windows, folder.path());
  Form1& form = program.form;
  KeyRecorder target(launcher, folder.path(), "target");
  // The focus goes after about one second, so the 1 and the space have been sent by then and the 2
  // has not.
  form.MSFlexGrid1[1][1] = "1 2";  // keys 0.2 s and 0.4 s into the step, then 1.8 s
  form.Check6[1] = 1;
  form.Text1_1.text = "0";
  form.Text2.text = std::to_string(target.taskId);
  form.busyLock.ena1();
  // Takes the focus a second after it shows, in the pause after the space.
  KeyRecorder other(launcher, folder.path(), "other", KeyRecorder::Start::WithPid, {},
                    "--take-focus-after 1000");
  ASSERT_NE(other.window, 0u);

  // The click comes back after the focus has been lost, so the next line can look at the active
  // window without waiting.
  form.Command4.click();
  EXPECT_EQ(display.activeWindow(), other.window) << "it took the focus";
  ASSERT_TRUE(target.caughtUp());
  ASSERT_TRUE(other.caughtUp());
  // The 2 must turn up in neither recorder: it is held back, not sent to the window that took the
  // focus.
  EXPECT_EQ(target.keysyms(), (std::vector<std::string>{"KP_1", "space"}));
  EXPECT_TRUE(other.keys().empty());
  EXPECT_EQ(form.statusLine.caption, "Keys not sent: the TV program (task id " +
                                         std::to_string(target.taskId) +
                                         ") does not have the keyboard focus.");
  form.Command1_Click();
}

TEST_F(X11WindowsTest, TypesAKeysymWithModifiersHeldAndShiftWhereItsKeyNeedsIt) {
  KeyRecorder target(launcher, folder.path(), "target");
  windows.activate(target.taskId);
  ASSERT_TRUE(waitUntil([&] { return display.activeWindow() == target.window; }));
  // The modifier is pressed around the key, and the keysym stays "a". For "A" and "exclam" no
  // modifier is passed, and typeKeysym has to add Shift from the key's own place in the layout.
  EXPECT_TRUE(windows.typeKeysym(XK_a, kCtrl));
  EXPECT_TRUE(windows.typeKeysym(XK_A));
  EXPECT_TRUE(windows.typeKeysym(XK_exclam));
  EXPECT_FALSE(windows.typeKeysym(XK_Greek_alpha)) << "no key makes it";
  // Control_L and Shift_L arrive as keys of their own.
  const std::vector<std::string> expected{"Control_L", "a", "Shift_L", "A", "Shift_L", "exclam"};
  EXPECT_TRUE(waitUntil([&] { return target.keysyms().size() >= expected.size(); }));
  // The exact comparison also shows that the refused Greek letter sent nothing, not even a Shift.
  EXPECT_EQ(target.keysyms(), expected);
}

TEST_F(X11WindowsTest, SendKeysTypesTheNotationIntoTheActiveWindow) {
  KeyRecorder target(launcher, folder.path(), "target");
  windows.activate(target.taskId);
  ASSERT_TRUE(waitUntil([&] { return display.activeWindow() == target.window; }));
  windows.sendKeys("^a+b{ENTER}");
  // "^" holds Ctrl and "+" holds Shift for the one key that follows: "^a" gives Control_L and a,
  // "+b" gives Shift_L and B, and the key in braces comes without a modifier.
  const std::vector<std::string> expected{"Control_L", "a", "Shift_L", "B", "Return"};
  EXPECT_TRUE(waitUntil([&] { return target.keysyms().size() >= expected.size(); }));
  EXPECT_EQ(target.keysyms(), expected);
}

// An X server of the test's own, with no window manager.
class BareXServer {
 public:
  // With -displayfd Xvfb picks a free display number itself and writes it, with a line end, to the
  // pipe once it accepts connections. Reading it therefore also waits for the server to be ready.
  BareXServer() {
    int fds[2];
    if (::pipe(fds) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      const int null = ::open("/dev/null", O_RDWR);
      ::dup2(null, 0);
      ::dup2(null, 1);
      ::dup2(null, 2);
      // The descriptor keeps its number across exec, so it can be passed as text.
      const std::string fd = std::to_string(fds[1]);
      ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0",
               "640x480x24", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(fds[1]);
    // Each byte gets up to five seconds. The parent has closed its writing end, so if Xvfb cannot
    // be run the read meets the end of the pipe and stops at once. The digits 9 and 9 become
    // ":99".
    pollfd ready{fds[0], POLLIN, 0};
    std::string number;
    char c = 0;
    while (::poll(&ready, 1, 5000) > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    ::close(fds[0]);
    if (!number.empty()) name = ":" + number;
  }
  ~BareXServer() {
    // After a failed pipe or fork pid_ is -1, and kill with -1 would signal every process the user
    // may signal.
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }
  // A copy would end and collect the same process twice.
  BareXServer(const BareXServer&) = delete;
  BareXServer& operator=(const BareXServer&) = delete;

  std::string name;  // empty when it did not start

 private:
  pid_t pid_ = -1;
};

TEST(X11WindowsWithoutWindowManager, RaisesAndFocusesTheWindowItself) {
  // Declared first and so destroyed last: the server outlives the windows and recorders that use
  // it.
  BareXServer server;
  if (server.name.empty()) GTEST_SKIP() << "Xvfb did not start";
  Display* d = XOpenDisplay(server.name.c_str());
  ASSERT_NE(d, nullptr);
  const auto focus = [d] {
    Window window = 0;
    int revert = 0;
    XGetInputFocus(d, &window, &revert);
    return window;
  };
  // XQueryTree lists the children from bottom to top, so the last is the topmost. Without a window
  // manager no frame is put around the recorders' windows, and they are children of the root
  // themselves.
  const auto topmost = [d] {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count);
    const Window top = count ? children[count - 1] : 0;
    if (children) XFree(children);
    return top;
  };

  TestFolder folder;
  ProcessLauncher launcher;
  // The name is passed on to the recorders as well, as DISPLAY may point to another server.
  X11Windows windows(server.name);
  KeyRecorder first(launcher, folder.path(), "first", KeyRecorder::Start::WithoutPid, server.name);
  KeyRecorder second(launcher, folder.path(), "second", KeyRecorder::Start::WithPid, server.name);
  ASSERT_NE(first.window, 0u);
  ASSERT_NE(second.window, 0u);
  // Going back to the first shows that a window already covered is raised again, and leaves it
  // with the focus for the key below.
  for (KeyRecorder* target : {&first, &second, &first}) {
    windows.activate(target->taskId);
    // Read over another connection with no wait, so activate() must have had its requests carried
    // out before it returns.
    EXPECT_EQ(focus(), target->window);
    EXPECT_EQ(topmost(), target->window);
  }
  windows.keyPress(101);
  EXPECT_TRUE(waitUntil([&] { return !first.keysyms().empty(); }));
  EXPECT_EQ(first.keysyms(), (std::vector<std::string>{"KP_5"}));
  XCloseDisplay(d);
}

TEST(X11WindowsNoDisplay, WithoutAnXServerNothingReachesAndNothingBreaks) {
  // No server is expected at this display. The limits must then say something, while the calls
  // return quietly with false or 0.
  X11Windows windows(":97");
  EXPECT_NE(windows.reachLimits(), "");
  windows.activate(1);
  windows.keyPress(97);
  EXPECT_FALSE(windows.typeKeysym(XK_a));
  EXPECT_EQ(windows.findWindow(1), 0u);
}

}  // namespace
}  // namespace tavo
