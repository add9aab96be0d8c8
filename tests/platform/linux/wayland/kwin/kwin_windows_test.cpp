// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/wayland/kwin/kwin_windows.h"

#include <dbus/dbus.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/linux/process_launcher.h"
#include "platform/linux/real_keys_program.h"
#include "platform/linux/wayland/kwin/kwin_fake_keyboard.h"
#include "platform/linux/wayland/native_scan.h"
#include "platform/linux/x11/x11_windows.h"
#include "support/wayland_recorder.h"
#include "support/x11_recorder.h"
#include "test_folder.h"

namespace tavo {
namespace {

using test::waitUntil;
using namespace std::chrono_literals;
using test::WaylandKey;
using test::WaylandRecorder;
using Clock = std::chrono::steady_clock;

std::string variable(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// The headless KWin that the test command starts, and the X11 and KWin backends on it.
class KWinWindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (bus.empty() || waylandDisplay.empty())
      GTEST_SKIP() << "no headless KWin: the test command could not start it";
    // The recorders the launcher starts find the compositor through it.
    ::setenv("WAYLAND_DISPLAY", waylandDisplay.c_str(), 1);
  }
  // Gives the focus to `other`, so that activating another is seen to work; the recorder's own
  // word says it has the focus.
  void focusElsewhere(WaylandRecorder& other) {
    windows.activate(other.taskId);
    ASSERT_TRUE(waitUntil([&] { return other.toldFocus(); })) << "KWin activated the other window";
  }

  const std::string bus = variable("TAVO_TEST_KWIN_BUS");
  const std::string waylandDisplay = variable("TAVO_TEST_KWIN_WAYLAND_DISPLAY");
  const std::string xwaylandDisplay = variable("TAVO_TEST_KWIN_XWAYLAND_DISPLAY");
  TestFolder folder;
  ProcessLauncher launcher;
  X11Windows xwayland{xwaylandDisplay.empty() ? ":97" : xwaylandDisplay};
  KWinWindows windows{bus, waylandDisplay, xwayland};
};

TEST_F(KWinWindowsTest, FindsAndActivatesTheNativeWindowOfTheTaskOrOfAProcessItStarted) {
  for (const bool wrapper : {false, true}) {
    WaylandRecorder target(launcher, folder.path(), "target", wrapper);
    ASSERT_GT(target.pid, 0) << "wrapper " << wrapper;
    EXPECT_EQ(target.pid != target.taskId, wrapper);
    WaylandRecorder other(launcher, folder.path(), "other");
    focusElsewhere(other);

    const auto found = windows.windowsOf(target.taskId);
    ASSERT_TRUE(found) << "KWin answered";
    ASSERT_EQ(found->size(), 1u) << "wrapper " << wrapper;
    EXPECT_EQ((*found)[0].pid, target.pid);
    EXPECT_EQ((*found)[0].x11Window, 0u);
    EXPECT_EQ(windows.waitForFocus(target.taskId, 0), KeyTarget::NotFocused);

    windows.activate(target.taskId);
    EXPECT_EQ(windows.waitForFocus(target.taskId, 300), KeyTarget::Focused);
    EXPECT_TRUE(waitUntil([&] { return target.toldFocus(); }));
    EXPECT_EQ(windows.waitForFocus(other.taskId, 0), KeyTarget::NotFocused);
  }
}

TEST_F(KWinWindowsTest, SaysWhyKeysWouldNotReachATaskWithoutAWindowAndTypesNothingForIt) {
  WaylandRecorder focusedOne(launcher, folder.path(), "focused");
  focusElsewhere(focusedOne);
  const std::int32_t windowless = launcher.startProgram("sh -c 'exec sleep 30 >/dev/null 2>&1'");
  ASSERT_GT(windowless, 0);
  const std::int32_t dead = launcher.startProgram("true");
  waitUntil([&] { return ::kill(dead, 0) != 0; });
  const struct {
    std::int32_t taskId;
    KeyTarget expected;
  } cases[] = {{windowless, KeyTarget::NoWindow},
               {dead, KeyTarget::NoProcess},
               {0, KeyTarget::NoProcess},
               // Above this program: it covers every window, the focused one too.
               {static_cast<std::int32_t>(::getppid()), KeyTarget::NoWindow}};
  for (const auto& c : cases) {
    EXPECT_EQ(windows.waitForFocus(c.taskId, 50), c.expected) << c.taskId;
    windows.activate(c.taskId);
  }
  ASSERT_TRUE(focusedOne.caughtUp());
  EXPECT_TRUE(focusedOne.toldFocus()) << "no activation moved the focus";
  EXPECT_TRUE(focusedOne.keys().empty());
  ::kill(windowless, SIGTERM);
  EXPECT_EQ(windows.reachLimits(), "") << "KWin grants this test program fake input";
}

// A scan for a task that has ended, or for one above this program, types into no window, not
// even the one that has the focus.
TEST_F(KWinWindowsTest, AScanForADeadTaskOrOneAboveThisProgramTypesNothing) {
  WaylandRecorder focusedOne(launcher, folder.path(), "focused");
  focusElsewhere(focusedOne);
  const std::int32_t dead = launcher.startProgram("true");
  ASSERT_TRUE(waitUntil([&] { return ::kill(dead, 0) != 0; }));
  const struct {
    std::int32_t taskId;
    const char* said;
  } cases[] = {{dead, "is not running."},
               {static_cast<std::int32_t>(::getppid()), "has no window."}};
  for (const auto& c : cases) {
    test::RealKeysProgram program(launcher, windows, folder.path());
    Form1& form = program.form();
    form.Text2.text = std::to_string(c.taskId);
    form.MSFlexGrid1[1][1] = "12";
    form.Check6[1] = 1;
    form.Text1_1.text = "0.3";
    form.Label4 = "1";
    form.Command4.click();
    // The step has been refused once the status line says why.
    EXPECT_TRUE(
        waitUntil([&] { return form.statusLine.caption.find(c.said) != std::string::npos; }, 5s))
        << c.taskId << ": " << form.statusLine.caption;
    form.Command1_Click();
  }
  ASSERT_TRUE(focusedOne.caughtUp());
  EXPECT_TRUE(focusedOne.keys().empty());
  EXPECT_TRUE(focusedOne.toldFocus());
}

// KWin applies its own keymap and lock states to the key codes of fake input: keypad keys arrive
// as keypad keys whatever NumLock, letters in their case whatever Caps Lock, and both locks are
// left as they were; on the German keyboard the test KWin has, "@" comes with AltGr. Two rounds,
// each lock switched between them.
TEST_F(KWinWindowsTest, KeysArriveAsTypedWhateverNumLockAndCapsLockAndTheLocksStayAsTheyWere) {
  WaylandRecorder target(launcher, folder.path(), "target");
  WaylandRecorder other(launcher, folder.path(), "other");
  KWinFakeKeyboard lockSwitch(waylandDisplay);
  ASSERT_TRUE(lockSwitch.available());
  const auto isLockKey = [](const std::string& key) {
    return key == "Num_Lock" || key == "Caps_Lock";
  };
  for (int round = 0; round < 2; ++round) {
    const std::optional<bool> numLockBefore = lockSwitch.numLock();
    const std::optional<bool> capsLockBefore = lockSwitch.capsLock();
    ASSERT_TRUE(numLockBefore && capsLockBefore) << "KWin tells its lock states";
    focusElsewhere(other);
    windows.activate(target.taskId);
    ASSERT_EQ(windows.waitForFocus(target.taskId, 300), KeyTarget::Focused);
    ASSERT_TRUE(waitUntil([&] { return target.toldFocus(); }));

    // KWin's keymap may give a keypad key only with NumLock on, and a letter's case follows Caps
    // Lock: then the lock is switched around the key and back, and the target sees the lock keys
    // too, in pairs.
    std::vector<std::string> expected{"KP_0",       "KP_1",   "KP_2", "KP_3", "KP_4",
                                      "KP_5",       "KP_6",   "KP_7", "KP_8", "KP_9",
                                      "KP_Decimal", "KP_Add", "Next", "space"};
    // "^a+b{ENTER}Az@": Control with a, Shift with b, Return, Shift with a, z, AltGr with @.
    for (const char* key : {"Control_L", "a", "Shift_L", "B", "Return", "Shift_L", "A", "z",
                            "ISO_Level3_Shift", "at"})
      expected.push_back(key);
    const std::size_t before = target.keys().size();
    for (const int vk : {96, 97, 98, 99, 100, 101, 102, 103, 104, 105, 110, 107, 34, 32})
      windows.keyPress(vk);
    windows.sendKeys("^a+b{ENTER}Az@");
    const auto arrived = [&] {
      const std::vector<std::string> all = target.keysyms();
      return std::count_if(all.begin() + static_cast<long>(std::min(before, all.size())), all.end(),
                           [&](const std::string& key) { return !isLockKey(key); });
    };
    EXPECT_TRUE(waitUntil([&] { return arrived() >= static_cast<long>(expected.size()); }, 2s));
    std::vector<std::string> got = target.keysyms();
    got.erase(got.begin(), got.begin() + static_cast<long>(std::min(before, got.size())));
    const auto numLocks = std::count(got.begin(), got.end(), "Num_Lock");
    const auto capsLocks = std::count(got.begin(), got.end(), "Caps_Lock");
    got.erase(std::remove_if(got.begin(), got.end(), isLockKey), got.end());
    EXPECT_EQ(got, expected) << "NumLock " << (*numLockBefore ? "on" : "off") << ", Caps Lock "
                             << (*capsLockBefore ? "on" : "off");
    EXPECT_EQ(numLocks % 2, 0) << "each switch of NumLock is switched back";
    EXPECT_EQ(capsLocks % 2, 0) << "each switch of Caps Lock is switched back";
    EXPECT_EQ(lockSwitch.numLock(), numLockBefore) << "NumLock left as it was";
    EXPECT_EQ(lockSwitch.capsLock(), capsLockBefore) << "Caps Lock left as it was";
    ASSERT_TRUE(other.caughtUp());
    EXPECT_TRUE(other.keys().empty()) << "the window that held the focus got nothing";

    // The other states for the second round, and back after it: the lock keys, as the user
    // would press them.
    ASSERT_TRUE(lockSwitch.typeKeysym(XKB_KEY_Num_Lock));
    ASSERT_TRUE(lockSwitch.typeKeysym(XKB_KEY_Caps_Lock));
    ASSERT_TRUE(waitUntil([&] {
      return lockSwitch.numLock() == !*numLockBefore && lockSwitch.capsLock() == !*capsLockBefore;
    }));
  }
}

// The scan of the program on the real Qt runtime, launcher and KWin backend, typing into a
// native recorder that "call flyTV" started, while another native window held the focus.
TEST_F(KWinWindowsTest, TheScanTypesItsStationsKeypadKeysWithTheirPausesIntoItsNativeTarget) {
  test::RealKeysProgram program(launcher, windows, folder.path());
  Form1& form = program.form();

  const std::string out = folder.path() + "/tv.keys";
  test::callFlyTvRecorder(form, out);
  WaylandRecorder target(out);
  ASSERT_GT(target.pid, 0);
  WaylandRecorder other(launcher, folder.path(), "other");
  focusElsewhere(other);

  test::scanThreeStations(form);
  const std::vector<std::string>& expected = test::kThreeStationsKeys;
  // The lock key KWin's keymap may need around a keypad key is no key of the station's.
  const auto stationKeys = [&] {
    std::vector<WaylandKey> keys = target.keys();
    keys.erase(std::remove_if(keys.begin(), keys.end(),
                              [](const WaylandKey& key) { return key.keysym == "Num_Lock"; }),
               keys.end());
    return keys;
  };
  waitUntil([&] { return stationKeys().size() >= expected.size(); }, 15s);
  form.Command1_Click();
  ASSERT_TRUE(target.caughtUp());
  ASSERT_TRUE(other.caughtUp());

  const std::vector<WaylandKey> keys = stationKeys();
  std::vector<std::string> keysyms;
  for (const WaylandKey& key : keys) keysyms.push_back(key.keysym);
  ASSERT_EQ(keysyms, expected);
  EXPECT_TRUE(other.keys().empty()) << "the window that held the focus got nothing";
  test::expectThreeStationsPauses(keys);
}

// A program that runs through XWayland is activated through KWin and typed into through the X
// server, and only while KWin has it active.
TEST_F(KWinWindowsTest, AnXWaylandTargetIsActivatedThroughKWinAndTypedIntoThroughXTest) {
  if (xwaylandDisplay.empty()) GTEST_SKIP() << "KWin started no XWayland";
  for (const auto start :
       {test::KeyRecorder::Start::WithPid, test::KeyRecorder::Start::WithoutPid}) {
    test::KeyRecorder target(launcher, folder.path(), "x11-target", start, xwaylandDisplay);
    ASSERT_NE(target.window, 0u) << "the X11 recorder came up on " << xwaylandDisplay;
    std::optional<std::vector<CompositorWindow>> found;
    ASSERT_TRUE(waitUntil([&] {
      found = windows.windowsOf(target.taskId);
      return found && !found->empty();
    }));
    ASSERT_EQ(found->size(), 1u);
    EXPECT_EQ((*found)[0].x11Window, target.window);

    WaylandRecorder native(launcher, folder.path(), "native");
    focusElsewhere(native);
    EXPECT_EQ(windows.waitForFocus(target.taskId, 100), KeyTarget::NotFocused);

    windows.activate(target.taskId);
    ASSERT_EQ(windows.waitForFocus(target.taskId, 300), KeyTarget::Focused);
    windows.keyPress(101);
    windows.sendKeys("+a");
    const std::vector<std::string> expected{"KP_5", "Shift_L", "A"};
    EXPECT_TRUE(waitUntil([&] { return target.keysyms().size() >= expected.size(); }, 2s));
    EXPECT_EQ(target.keysyms(), expected);
    ASSERT_TRUE(native.caughtUp());
    EXPECT_TRUE(native.keys().empty());
  }
}

// A recorder stands for this program's own window, as the windows of `ownPid`.
TEST_F(KWinWindowsTest, AStartedWindowThatTakesTheFocusGetsItTakenBackAndOwnWindowsNeverCount) {
  WaylandRecorder own(launcher, folder.path(), "own", /*behindWrapper=*/true);
  ASSERT_GT(own.pid, 0);
  KWinWindows ownedBy(bus, waylandDisplay, xwayland, own.pid);
  focusElsewhere(own);
  for (const std::int32_t taskId : {own.pid, own.taskId}) {
    EXPECT_EQ(ownedBy.waitForFocus(taskId, 0), KeyTarget::NoWindow) << "never our own window";
    EXPECT_TRUE(ownedBy.windowsOf(taskId).value_or(std::vector<CompositorWindow>{1}).empty());
  }

  // A task above this program covers the windows of its other processes too: a sibling that has
  // the focus is no target either.
  const std::string ownOut = folder.path() + "/own2.keys", siblingOut = folder.path() + "/sib.keys";
  const std::int32_t parent =
      launcher.startProgram("sh -c '" + std::string(TAVO_WAYLAND_KEY_RECORDER) + " " + ownOut +
                            " & " + TAVO_WAYLAND_KEY_RECORDER + " " + siblingOut + " & wait'");
  WaylandRecorder own2(ownOut), sibling(siblingOut);
  ASSERT_GT(own2.pid, 0);
  ASSERT_GT(sibling.pid, 0);
  KWinWindows belowParent(bus, waylandDisplay, xwayland, own2.pid);
  sibling.taskId = sibling.pid;
  focusElsewhere(sibling);
  EXPECT_EQ(belowParent.waitForFocus(parent, 0), KeyTarget::NoWindow);
  EXPECT_EQ(belowParent.waitForFocus(sibling.pid, 0), KeyTarget::Focused) << "the sibling itself";
  ::kill(parent, SIGTERM);

  const std::string out = folder.path() + "/started.keys";
  const std::int32_t started =
      launcher.startProgram(std::string(TAVO_WAYLAND_KEY_RECORDER) + " " + out);
  const auto start = Clock::now();
  ownedBy.keepFocusFrom(started, 1000);
  const auto end = Clock::now();
  WaylandRecorder startedRecorder(out);
  startedRecorder.taskId = started;

  EXPECT_GE(end - start, 1000ms) << "the pause is the whole wait";
  EXPECT_TRUE(waitUntil([&] { return own.toldFocus(); })) << "the focus came back";
  ASSERT_TRUE(startedRecorder.caughtUp());
  EXPECT_FALSE(startedRecorder.toldFocus());
}

// A name owner that takes every call and answers none, as a hung KWin would.
class SilentKWin {
 public:
  explicit SilentKWin(const std::string& address) {
    DBusError error;
    dbus_error_init(&error);
    connection_ = dbus_connection_open_private(address.c_str(), &error);
    if (connection_ && dbus_bus_register(connection_, &error))
      owned_ = dbus_bus_request_name(connection_, "org.kde.KWin", DBUS_NAME_FLAG_DO_NOT_QUEUE,
                                     &error) == DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER;
    dbus_error_free(&error);
  }
  ~SilentKWin() {
    if (!connection_) return;
    dbus_connection_close(connection_);
    dbus_connection_unref(connection_);
  }
  bool owned() const { return owned_; }

 private:
  DBusConnection* connection_ = nullptr;
  bool owned_ = false;
};

TEST(KWinWindowsUnanswered, EveryCallEndsByItsDeadlineWhenKWinNeverAnswers) {
  const std::string bus = variable("DBUS_SESSION_BUS_ADDRESS");
  SilentKWin silent(bus);
  ASSERT_TRUE(silent.owned()) << "the test's own bus lets it take KWin's name";
  X11Windows noX(":97");
  KWinWindows windows(bus, "/nonexistent/wayland-0", noX);
  const auto task = static_cast<std::int32_t>(::getpid());
  // D-Bus gives up on an unanswered call after 25 s: calls that keep their own deadlines end long
  // before.
  constexpr auto kWellBeforeTheBusTimeout = 10s;
  for (const int waitMs : {0, 300}) {
    const auto start = Clock::now();
    EXPECT_EQ(windows.waitForFocus(task, waitMs), KeyTarget::Unreachable) << waitMs;
    const auto took = Clock::now() - start;
    const auto limit = std::chrono::milliseconds(std::max(waitMs, KWinWindows::kLookMs));
    EXPECT_GE(took, limit - 5ms) << waitMs;
    EXPECT_LT(took, kWellBeforeTheBusTimeout) << waitMs;
  }
  const auto start = Clock::now();
  windows.activate(task);
  windows.keepFocusFrom(task, 0);
  EXPECT_NE(windows.reachLimits().find("KWin does not answer"), std::string::npos);
  EXPECT_LT(Clock::now() - start, kWellBeforeTheBusTimeout);
}

TEST(KWinWindowReport, ReadsTheWindowsOfTheAnswerToItsOwnQuestionOnly) {
  const std::string id1 = "{0c1f2e4a-90b1-4c3d-8e2f-1a2b3c4d5e6f}";
  const std::string id2 = "{ffffffff-0000-4000-8000-000000000001}";
  const auto windows = parseWindowReport("7-3\n120 0 0 " + id1 + "\n0 1 4194307 " + id2, "7-3");
  ASSERT_TRUE(windows);
  EXPECT_EQ(*windows, (std::vector<KWinWindow>{{120, false, 0, id1}, {0, true, 4194307, id2}}));
  EXPECT_EQ(parseWindowReport("7-3", "7-3"), std::vector<KWinWindow>{}) << "no windows at all";

  const std::string broken[] = {
      "7-2\n120 0 0 " + id1,            // the answer to an earlier question
      "7-3\n120 2 0 " + id1,            // active is 0 or 1
      "7-3\n120 0 0",                   // no id
      "7-3\n120 0 0 " + id1 + " more",  // more than was asked for
      "7-3\nx 0 0 " + id1,
      "7-3\n120 0  " + id1,    // a field left empty
      "7-3\n120 0 -1 " + id1,  // no X11 window has a negative id
      "7-3\n120 0 0 {a\"b}",   // an id that could not be written back into a script
  };
  for (const std::string& report : broken) EXPECT_FALSE(parseWindowReport(report, "7-3")) << report;
}

}  // namespace
}  // namespace tavo
