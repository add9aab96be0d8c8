/*
 * Checks the X11 window control against a live display: finding a task's window, making it active,
 * and typing keys into it. Small recorder programs are started as separate processes and write
 * down the keys they receive, so results are read from outside the class under test. Each live
 * test first makes some window active, then acts, then polls, because the window manager and the
 * recorders answer asynchronously. The fixture opens its own connection to the display to observe
 * the active window and NumLock. Its tests are skipped when no display can be opened, while the
 * last test runs without one.
 */
#include "platform/linux/x11_windows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/main_controller.h"
#include "platform/fake/fake_desktop.h"
#include "platform/linux/absent_services.h"
#include "platform/linux/process_launcher.h"
#include "platform/linux/qt_runtime.h"
#include "platform/x11_recorder.h"
#include "test_folder.h"

// Xlib's macros clash with Qt's and GoogleTest's names: included last.
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace tavo {
namespace {

using test::KeyRecorder;
using test::pumpUntil;

// The test's own view of the display: what the window manager reports, and NumLock.
class Display_ {
 public:
  // A null name makes Xlib take the display from the DISPLAY environment variable. On failure the
  // pointer stays null, and the other methods must not be called then, which the skip in SetUp
  // ensures.
  Display_() : d_(XOpenDisplay(nullptr)) {}
  ~Display_() {
    if (d_) XCloseDisplay(d_);
  }
  bool open() const { return d_ != nullptr; }
  // Returns 0 when the property is absent or does not hold exactly one value, so a caller
  // comparing with a real window id simply sees no match.
  unsigned long activeWindow() {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    unsigned long window = 0;
    // The property is requested as one item of type XA_WINDOW. Xlib hands back 32-bit items as an
    // array of longs, which is why the data is read as unsigned long even where that is 64 bits
    // wide.
    if (XGetWindowProperty(d_, DefaultRootWindow(d_), XInternAtom(d_, "_NET_ACTIVE_WINDOW", False),
                           0, 1, False, XA_WINDOW, &type, &format, &count, &after,
                           &data) == Success &&
        data && count == 1)
      window = *reinterpret_cast<unsigned long*>(data);
    // Xlib allocates the buffer and the caller has to release it, also when the count was not the
    // one wanted.
    if (data) XFree(data);
    return window;
  }
  // The modifier bit NumLock is bound to depends on the keyboard map, so it is asked for instead
  // of assumed. It is 0 if no modifier has it.
  unsigned int numLockMask() { return XkbKeysymToModifiers(d_, XK_Num_Lock); }
  bool numLockOn() {
    XkbStateRec state{};
    XkbGetState(d_, XkbUseCoreKbd, &state);
    return (state.locked_mods & numLockMask()) != 0;
  }
  void setNumLock(bool on) {
    // The first mask says which modifiers to change, the second their new state, so other locks
    // such as CapsLock are left alone.
    XkbLockModifiers(d_, XkbUseCoreKbd, numLockMask(), on ? numLockMask() : 0);
    // Waits until the server has processed the request. Without it, keys sent over another
    // connection could arrive before the lock changes.
    XSync(d_, False);
  }

 private:
  Display* d_;
};

class X11WindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp keeps the test body from running, so no test reaches the null display.
    if (!display.open()) GTEST_SKIP() << "no X display";
  }
  // Makes a new window the active one, so that activating another is seen to work.
  bool focusElsewhere(KeyRecorder& other) {
    // A newly opened window often becomes active without help, so that gets a short wait first. If
    // it does not happen, the window is activated explicitly and the result is polled again.
    if (pumpUntil([&] { return display.activeWindow() == other.window; }, 2)) return true;
    windows.activate(other.taskId);
    return pumpUntil([&] { return display.activeWindow() == other.window; });
  }

  Display_ display;
  TestFolder folder;
  ProcessLauncher launcher;
  X11Windows windows;
};

// Each round starts the target before the other window and moves the focus away, so the final
// check cannot pass merely because the target was active from its start.
TEST_F(X11WindowsTest, ActivatesTheWindowOfTheTaskWithOrWithoutItsPidAndBehindAWrapper) {
  struct Case {
    const char* name;
    KeyRecorder::Start how;
  };
  const Case cases[] = {{"with _NET_WM_PID", KeyRecorder::Start::WithPid},
                        {"without _NET_WM_PID", KeyRecorder::Start::WithoutPid},
                        {"behind a wrapper", KeyRecorder::Start::BehindWrapper}};
  for (const Case& c : cases) {
    KeyRecorder target(launcher, folder.path(), "target", c.how);
    ASSERT_NE(target.window, 0u) << c.name;
    if (c.how == KeyRecorder::Start::BehindWrapper) {
      // The task id names the started wrapper while the window reports its child's process, so the
      // lookup has to follow the process tree down from the task.
      EXPECT_NE(target.pid, target.taskId) << "the window belongs to a child of the task";
    }
    KeyRecorder other(launcher, folder.path(), "other");
    ASSERT_TRUE(focusElsewhere(other)) << c.name;

    EXPECT_EQ(windows.findWindow(target.taskId), target.window) << c.name;
    windows.activate(target.taskId);
    EXPECT_TRUE(pumpUntil([&] { return display.activeWindow() == target.window; })) << c.name;
  }
}

TEST_F(X11WindowsTest, ATaskWithoutAWindowChangesNothing) {
  KeyRecorder other(launcher, folder.path(), "other");
  ASSERT_TRUE(focusElsewhere(other));
  // With exec, sleep replaces the shell and keeps its process id, so the SIGTERM at the end
  // reaches the sleep itself and leaves no child behind.
  const std::int32_t windowless = launcher.startProgram("sh -c 'exec sleep 30 >/dev/null 2>&1'");
  ASSERT_GT(windowless, 0);
  for (const std::int32_t taskId : {windowless, 0, -1, 999999999}) {
    EXPECT_EQ(windows.findWindow(taskId), 0u) << taskId;
    windows.activate(taskId);
  }
  // A condition that never holds turns the poll into a plain wait, giving a wrong activation time
  // to show before the active window is compared.
  test::pumpUntil([] { return false; }, 0.3);
  EXPECT_EQ(display.activeWindow(), other.window);
  ::kill(windowless, SIGTERM);
}

// The scan of the program, on the real Qt runtime, launcher and windows, typing into a recorder
// that "call flyTV" started.
TEST_F(X11WindowsTest, TheScanTypesKeypadKeysIntoItsTargetWhateverNumLockAndLeavesNumLockAlone) {
  VirtualRuntime unused;
  QtRuntime runtime;
  FakeDialogs dialogs{unused};
  FakeShell shell;
  NoPlayer player;
  FakeSound sound;
  NoMixer mixer;
  FakeSystem system;
  system.folder = folder.path();
  Desktop desktop{runtime, dialogs, launcher, windows, shell, player, sound, mixer, system};
  MainController app{desktop, {"help@tavo.example", "help.html"}};
  Form1& form = app.form;

  const std::string out = folder.path() + "/tv.keys";
  // The recorder is started by the form's own launcher button and not by KeyRecorder, which is
  // afterwards attached through the same output path.
  form.state.tvpath = std::string(TAVO_KEY_RECORDER) + " " + out + " --no-pid";
  form.ena1();
  form.Command3.click();
  KeyRecorder target(out);
  ASSERT_NE(target.window, 0u);
  ASSERT_EQ(form.Text2.text, std::to_string(target.pid)) << "the task id went into the target box";

  const char* cells[] = {"0123456789", ". 5", "nf", "nfs"};
  for (int station = 1; station <= 4; ++station) {
    // Grid columns and check boxes count from 1, the array from 0: station 1 takes cells[0].
    form.MSFlexGrid1[1][station] = cells[station - 1];
    form.Check6[station] = 1;
  }
  form.Text1_1.text = "0.3";
  // The 19 keys of one pass: ten digits from the first cell; decimal point, space and 5 from the
  // second; then five KP_Add and one Next from the two cells starting with n.
  const std::vector<std::string> expected{"KP_0",       "KP_1",   "KP_2",   "KP_3",   "KP_4",
                                          "KP_5",       "KP_6",   "KP_7",   "KP_8",   "KP_9",
                                          "KP_Decimal", "space",  "KP_5",   "KP_Add", "KP_Add",
                                          "KP_Add",     "KP_Add", "KP_Add", "Next"};

  // The recorder's output grows over both rounds, so this marks where the current one begins: 0 at
  // first, then 19 if the first round typed exactly what was expected.
  std::size_t before = 0;
  for (const bool numLock : {false, true}) {
    display.setNumLock(numLock);
    KeyRecorder other(launcher, folder.path(), numLock ? "other-on" : "other-off");
    ASSERT_TRUE(focusElsewhere(other));

    form.Label4 = "1";
    form.Command4.click();
    EXPECT_EQ(display.activeWindow(), target.window) << "NumLock " << numLock;
    pumpUntil([&] { return target.keys().size() >= before + expected.size(); }, 15);
    // Stops the scan once the pass has been recorded. The wait after it is longer than the 0.3 in
    // Text1_1, so a scan that went on would add surplus keys and fail the comparison.
    form.Command1_Click();
    pumpUntil([] { return false; }, 0.4);

    const std::vector<std::string> all = target.keysyms();
    // The bound keeps the start iterator inside the list even if fewer keys came than were counted
    // before.
    const std::vector<std::string> got(all.begin() + std::min(before, all.size()), all.end());
    EXPECT_EQ(got, expected) << "NumLock " << numLock;
    EXPECT_TRUE(other.keys().empty()) << "NumLock " << numLock;
    EXPECT_EQ(display.numLockOn(), numLock) << "NumLock as before";
    before = all.size();
  }
  // The lock belongs to the display and outlives this test, so it is left off for whatever runs
  // next.
  display.setNumLock(false);
}

TEST_F(X11WindowsTest, TypesAKeysymWithModifiersHeldAndShiftWhereItsKeyNeedsIt) {
  KeyRecorder target(launcher, folder.path(), "target");
  windows.activate(target.taskId);
  ASSERT_TRUE(pumpUntil([&] { return display.activeWindow() == target.window; }));
  EXPECT_TRUE(windows.typeKeysym(XK_a, X11Windows::kControl));
  EXPECT_TRUE(windows.typeKeysym(XK_A));
  EXPECT_TRUE(windows.typeKeysym(XK_exclam));
  EXPECT_FALSE(windows.typeKeysym(XK_Greek_alpha)) << "no key makes it";
  // Control_L and Shift_L arrive as keys of their own.
  const std::vector<std::string> expected{"Control_L", "a", "Shift_L", "A", "Shift_L", "exclam"};
  // Waits for the six expected keysyms; the exact comparison then also catches a wrong order, or a
  // stray key from the refused Greek letter.
  EXPECT_TRUE(pumpUntil([&] { return target.keysyms().size() >= expected.size(); }));
  EXPECT_EQ(target.keysyms(), expected);
}

// A plain TEST, as the fixture would skip it on a machine without a display, where it can run just
// as well.
TEST(X11WindowsNoDisplay, WithoutAnXServerNothingReachesAndNothingBreaks) {
  X11Windows windows(":97");
  EXPECT_FALSE(windows.canReachOtherPrograms());
  windows.activate(1);
  windows.keyPress(97);
  EXPECT_FALSE(windows.typeKeysym(XK_a));
  EXPECT_EQ(windows.findWindow(1), 0u);
}

}  // namespace
}  // namespace tavo
