// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/wayland/gnome/gnome_windows.h"

#include <dbus/dbus.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/linux/process_launcher.h"
#include "platform/linux/real_keys_program.h"
#include "platform/linux/wayland/gnome/gnome_shell_keys.h"
#include "platform/linux/wayland/gnome/gnome_shell_windows.h"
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

// The keys a recorder got, without the NumLock the shell's keymap needs around a keypad digit.
std::vector<WaylandKey> keysButNumLock(const WaylandRecorder& recorder) {
  std::vector<WaylandKey> keys = recorder.keys();
  keys.erase(std::remove_if(keys.begin(), keys.end(),
                            [](const WaylandKey& key) { return key.keysym == "Num_Lock"; }),
             keys.end());
  return keys;
}

// The headless GNOME Shell that the test command starts with Tavo's extension, serving this test
// program, and the backends on it.
class GnomeWindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (bus.empty() || waylandDisplay.empty())
      GTEST_SKIP() << "no headless GNOME Shell: the test command could not start it";
    // The recorders the launcher starts find the shell and its XWayland through these.
    ::setenv("WAYLAND_DISPLAY", waylandDisplay.c_str(), 1);
    ::setenv("XAUTHORITY", variable("TAVO_TEST_GNOME_XAUTHORITY").c_str(), 1);
  }
  // Gives the focus to `other`, so that activating another is seen to work; the recorder's own
  // word says it has the focus.
  void focusElsewhere(WaylandRecorder& other) {
    windows.activate(other.taskId);
    ASSERT_TRUE(waitUntil([&] { return other.toldFocus(); })) << "the shell focused the other";
  }

  const std::string bus = variable("TAVO_TEST_GNOME_BUS");
  const std::string waylandDisplay = variable("TAVO_TEST_GNOME_WAYLAND_DISPLAY");
  const std::string xwaylandDisplay = variable("TAVO_TEST_GNOME_XWAYLAND_DISPLAY");
  TestFolder folder;
  ProcessLauncher launcher;
  X11Windows xwayland{xwaylandDisplay.empty() ? ":97" : xwaylandDisplay};
  std::shared_ptr<GnomeShellKeys> shell = std::make_shared<GnomeShellKeys>(bus);
  GnomeShellWindows windows{shell, waylandDisplay, xwayland};
};

TEST_F(GnomeWindowsTest, FindsAndActivatesTheNativeWindowOfTheTaskOrOfAProcessItStarted) {
  for (const bool wrapper : {false, true}) {
    WaylandRecorder target(launcher, folder.path(), "target", wrapper);
    ASSERT_GT(target.pid, 0) << "wrapper " << wrapper;
    EXPECT_EQ(target.pid != target.taskId, wrapper);
    WaylandRecorder other(launcher, folder.path(), "other");
    focusElsewhere(other);

    const auto found = windows.windowsOf(target.taskId);
    ASSERT_TRUE(found) << "the extension answered";
    ASSERT_EQ(found->size(), 1u) << "wrapper " << wrapper;
    EXPECT_EQ((*found)[0].pid, target.pid);
    EXPECT_FALSE((*found)[0].xwayland);
    EXPECT_EQ(windows.waitForFocus(target.taskId, 0), KeyTarget::NotFocused);

    windows.activate(target.taskId);
    EXPECT_EQ(windows.waitForFocus(target.taskId, 300), KeyTarget::Focused);
    EXPECT_TRUE(waitUntil([&] { return target.toldFocus(); }));
    EXPECT_EQ(windows.waitForFocus(other.taskId, 0), KeyTarget::NotFocused);
  }
}

TEST_F(GnomeWindowsTest, SaysWhyKeysWouldNotReachATaskWithoutAWindowAndTypesNothingForIt) {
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
               {static_cast<std::int32_t>(::getppid()), KeyTarget::NoWindow},
               {1, KeyTarget::NoWindow}};
  for (const auto& c : cases) {
    EXPECT_EQ(windows.waitForFocus(c.taskId, 50), c.expected) << c.taskId;
    windows.activate(c.taskId);
    windows.keyPress(97);
  }
  ASSERT_TRUE(focusedOne.caughtUp());
  EXPECT_TRUE(focusedOne.toldFocus()) << "no activation moved the focus";
  EXPECT_TRUE(focusedOne.keys().empty());
  ::kill(windowless, SIGTERM);
  EXPECT_EQ(windows.reachLimits(), "") << "the extension serves this test program";
}

// The scan of the program on the real Qt runtime, launcher and GNOME backend, typing into a
// native recorder that "call flyTV" started, while another native window and an XWayland one are
// open; the focus is moved away from the target in the middle of the last station's step.
TEST_F(GnomeWindowsTest, TheScanTypesItsStationsKeypadKeysWithTheirPausesIntoItsNativeTarget) {
  test::RealKeysProgram program(launcher, windows, folder.path());
  Form1& form = program.form();
  std::optional<test::KeyRecorder> x11;
  if (!xwaylandDisplay.empty())
    x11.emplace(launcher, folder.path(), "x11", test::KeyRecorder::Start::WithPid, xwaylandDisplay);

  const std::string out = folder.path() + "/tv.keys";
  test::callFlyTvRecorder(form, out);
  WaylandRecorder target(out);
  ASSERT_GT(target.pid, 0);
  WaylandRecorder other(launcher, folder.path(), "other");
  focusElsewhere(other);

  test::scanThreeStations(form);
  const std::vector<std::string>& expected = test::kThreeStationsKeys;
  waitUntil([&] { return keysButNumLock(target).size() >= expected.size(); }, 15s);
  form.Command1_Click();
  ASSERT_TRUE(target.caughtUp());
  ASSERT_TRUE(other.caughtUp());

  const std::vector<WaylandKey> keys = keysButNumLock(target);
  std::vector<std::string> keysyms;
  for (const WaylandKey& key : keys) keysyms.push_back(key.keysym);
  ASSERT_EQ(keysyms, expected);
  EXPECT_TRUE(other.keys().empty()) << "the window that held the focus got nothing";
  if (x11) {
    EXPECT_TRUE(x11->keysyms().empty()) << "the XWayland window got nothing";
  }
  test::expectThreeStationsPauses(keys);
}

// Between the two keys of a step the user moves the focus: the second goes nowhere.
TEST_F(GnomeWindowsTest, AFocusMovedAwayBetweenTwoKeysStopsTheStep) {
  test::RealKeysProgram program(launcher, windows, folder.path());
  Form1& form = program.form();
  const std::string out = folder.path() + "/tv.keys";
  test::callFlyTvRecorder(form, out);
  WaylandRecorder target(out);
  ASSERT_GT(target.pid, 0);
  WaylandRecorder other(launcher, folder.path(), "other");
  focusElsewhere(other);
  windows.activate(target.pid);
  ASSERT_TRUE(waitUntil([&] { return target.toldFocus(); }));

  form.MSFlexGrid1[1][1] = "1 2";  // the space is a pause of 1.4 s
  form.Check6[1] = 1;
  form.Text1_1.text = "0";
  form.Label4 = "1";
  // The user, beside the scan: backends of its own.
  X11Windows userX11{xwaylandDisplay.empty() ? ":97" : xwaylandDisplay};
  GnomeShellWindows userWindows{std::make_shared<GnomeShellKeys>(bus), waylandDisplay, userX11};
  std::thread user([&] {
    waitUntil([&] { return !keysButNumLock(target).empty(); }, 10s);
    userWindows.activate(other.taskId);
  });
  form.Command4.click();
  user.join();
  form.Command1_Click();
  ASSERT_TRUE(target.caughtUp());
  ASSERT_TRUE(other.caughtUp());
  std::vector<std::string> keysyms;
  for (const WaylandKey& key : keysButNumLock(target)) keysyms.push_back(key.keysym);
  EXPECT_EQ(keysyms, (std::vector<std::string>{"KP_1"}));
  EXPECT_TRUE(other.keys().empty());
  EXPECT_NE(form.statusLine.caption.find("does not have the keyboard focus"), std::string::npos)
      << form.statusLine.caption;
}

// The shell's keymap gives keypad digits only with NumLock on, and letters in the case Caps Lock
// says: the locks are switched around the keys that need it and back.
TEST_F(GnomeWindowsTest, KeysArriveAsTypedWhateverNumLockAndCapsLockAndTheLocksStayAsTheyWere) {
  WaylandRecorder target(launcher, folder.path(), "target");
  WaylandRecorder other(launcher, folder.path(), "other");
  const auto isLockKey = [](const std::string& key) {
    return key == "Num_Lock" || key == "Caps_Lock";
  };
  const auto deadline = [] { return Clock::now() + 2s; };
  for (int round = 0; round < 2; ++round) {
    const auto before = shell->locks(deadline());
    ASSERT_TRUE(before) << "the extension tells the lock states";
    focusElsewhere(other);
    windows.activate(target.taskId);
    ASSERT_EQ(windows.waitForFocus(target.taskId, 300), KeyTarget::Focused);
    ASSERT_TRUE(waitUntil([&] { return target.toldFocus(); }));

    std::vector<std::string> expected{"KP_0",       "KP_1",   "KP_5", "KP_9",
                                      "KP_Decimal", "KP_Add", "Next", "space"};
    for (const char* key : {"Control_L", "a", "Shift_L", "B", "Return", "Shift_L", "A", "z"})
      expected.push_back(key);
    const std::size_t already = target.keys().size();
    for (const int vk : {96, 97, 101, 105, 110, 107, 34, 32}) windows.keyPress(vk);
    windows.sendKeys("^a+b{ENTER}Az");
    ASSERT_TRUE(target.caughtUp());
    std::vector<std::string> got = target.keysyms();
    got.erase(got.begin(), got.begin() + static_cast<long>(std::min(already, got.size())));
    const auto numLocks = std::count(got.begin(), got.end(), "Num_Lock");
    const auto capsLocks = std::count(got.begin(), got.end(), "Caps_Lock");
    got.erase(std::remove_if(got.begin(), got.end(), isLockKey), got.end());
    EXPECT_EQ(got, expected) << "NumLock " << before->numLock << ", Caps Lock " << before->capsLock;
    EXPECT_EQ(numLocks % 2, 0) << "each switch of NumLock is switched back";
    EXPECT_EQ(capsLocks % 2, 0) << "each switch of Caps Lock is switched back";
    const auto after = shell->locks(deadline());
    ASSERT_TRUE(after);
    EXPECT_EQ(after->numLock, before->numLock);
    EXPECT_EQ(after->capsLock, before->capsLock);
    ASSERT_TRUE(other.caughtUp());
    EXPECT_TRUE(other.keys().empty()) << "the window that held the focus got nothing";

    // The other states for the second round, as the user would press the lock keys.
    ASSERT_EQ(shell->type({target.pid}, {{{69, true}, {69, false}}, {{58, true}, {58, false}}},
                          deadline()),
              2u);
    ASSERT_TRUE(waitUntil([&] {
      const auto now = shell->locks(deadline());
      return now && now->numLock != before->numLock && now->capsLock != before->capsLock;
    }));
  }
  shell->type({target.pid}, {{{69, true}, {69, false}}, {{58, true}, {58, false}}}, deadline());
}

// The extension types only into a window of the processes it is named, and only for the programs
// its settings name.
TEST_F(GnomeWindowsTest, TheExtensionTypesForTavoAloneAndOnlyIntoTheFocusedWindowOfTheTask) {
  WaylandRecorder target(launcher, folder.path(), "target");
  WaylandRecorder other(launcher, folder.path(), "other");
  // The new window takes the focus once it is shown: then it is given to the target.
  focusElsewhere(other);
  focusElsewhere(target);
  const KeyStrokeEvents a{{30, true}, {30, false}};
  EXPECT_EQ(shell->type({other.pid}, {a, a}, Clock::now() + 2s), 0u)
      << "the window named has no focus: nothing is typed";

  // Another program on the session bus: gdbus, which the settings do not name.
  const std::string call = "DBUS_SESSION_BUS_ADDRESS='" + bus +
                           "' gdbus call --session --dest org.gnome.Shell --object-path "
                           "/org/tavo/Keys --method org.tavo.Keys.Type '[" +
                           std::to_string(target.pid) + "]' '[[(30, true), (30, false)]]' 2>&1";
  std::string answer;
  if (FILE* out = ::popen(call.c_str(), "r")) {
    char line[512];
    while (std::fgets(line, sizeof line, out)) answer += line;
    ::pclose(out);
  }
  EXPECT_NE(answer.find("org.tavo.Keys.Error.AccessDenied"), std::string::npos) << answer;

  ASSERT_TRUE(target.caughtUp());
  ASSERT_TRUE(other.caughtUp());
  EXPECT_TRUE(target.keys().empty());
  EXPECT_TRUE(other.keys().empty());
}

// A recorder stands for this program's own window, as the windows of `ownPid`.
TEST_F(GnomeWindowsTest, AStartedWindowThatTakesTheFocusGetsItTakenBackAndOwnWindowsNeverCount) {
  WaylandRecorder own(launcher, folder.path(), "own", /*behindWrapper=*/true);
  ASSERT_GT(own.pid, 0);
  GnomeShellWindows ownedBy(shell, waylandDisplay, xwayland, own.pid);
  focusElsewhere(own);
  for (const std::int32_t taskId : {own.pid, own.taskId}) {
    EXPECT_EQ(ownedBy.waitForFocus(taskId, 0), KeyTarget::NoWindow) << "never our own window";
    EXPECT_TRUE(ownedBy.windowsOf(taskId).value_or(std::vector<CompositorWindow>{1}).empty());
  }

  const std::string out = folder.path() + "/started.keys";
  const std::int32_t started =
      launcher.startProgram(std::string(TAVO_WAYLAND_KEY_RECORDER) + " " + out);
  const auto start = Clock::now();
  ownedBy.keepFocusFrom(started, 1000);
  EXPECT_GE(Clock::now() - start, 1000ms) << "the pause is the whole wait";
  WaylandRecorder startedRecorder(out);
  startedRecorder.taskId = started;
  EXPECT_TRUE(waitUntil([&] { return own.toldFocus(); })) << "the focus came back";
  ASSERT_TRUE(startedRecorder.caughtUp());
  EXPECT_FALSE(startedRecorder.toldFocus());
}

// Stands in for a GNOME Shell on the test's own bus: it answers every call to Tavo's extension as
// a shell without it would, or as the extension refusing this program.
class StandInShell {
 public:
  StandInShell(const std::string& address, std::string error) : error_(std::move(error)) {
    DBusError failure;
    dbus_error_init(&failure);
    connection_ = dbus_connection_open_private(address.c_str(), &failure);
    if (connection_ && dbus_bus_register(connection_, &failure))
      owned_ = dbus_bus_request_name(connection_, "org.gnome.Shell", DBUS_NAME_FLAG_DO_NOT_QUEUE,
                                     &failure) == DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER;
    dbus_error_free(&failure);
    if (owned_) answering_ = std::thread([this] { answer(); });
  }
  ~StandInShell() {
    stop_ = true;
    if (answering_.joinable()) answering_.join();
    if (!connection_) return;
    dbus_connection_close(connection_);
    dbus_connection_unref(connection_);
  }
  bool owned() const { return owned_; }

 private:
  void answer() {
    while (!stop_ && dbus_connection_read_write(connection_, 50)) {
      while (DBusMessage* call = dbus_connection_pop_message(connection_)) {
        if (dbus_message_get_type(call) == DBUS_MESSAGE_TYPE_METHOD_CALL) {
          DBusMessage* reply = dbus_message_new_error(call, error_.c_str(), "stand-in");
          dbus_connection_send(connection_, reply, nullptr);
          dbus_message_unref(reply);
        }
        dbus_message_unref(call);
      }
    }
  }

  std::string error_;
  DBusConnection* connection_ = nullptr;
  bool owned_ = false;
  std::atomic<bool> stop_ = false;
  std::thread answering_;
};

TEST(GnomeWindowsWithoutTheExtension, OnlyXWaylandIsReachedAndTheMessageSaysWhyAndWhatToDo) {
  const std::string bus = variable("DBUS_SESSION_BUS_ADDRESS");
  X11Windows noX(":97");
  const struct {
    const char* error;
    const char* said;
  } cases[] = {
      {DBUS_ERROR_UNKNOWN_OBJECT,
       "run \"gnome-extensions enable tavo-keys@tavo.example\", then log out and in again"},
      {"org.tavo.Keys.Error.AccessDenied", "serves only the Tavo its package installed, not /"},
  };
  for (const auto& c : cases) {
    StandInShell shell(bus, c.error);
    ASSERT_TRUE(shell.owned()) << "the test's own bus lets it take the shell's name";
    GnomeWindows windows(bus, "/nonexistent/wayland-0", noX);
    const std::string limits = windows.reachLimits();
    EXPECT_NE(limits.find("reach only programs that run through XWayland"), std::string::npos)
        << limits;
    EXPECT_NE(limits.find(c.said), std::string::npos) << limits;
    // Only the XWayland way is left, and this test has no X display: nothing is reached.
    EXPECT_EQ(windows.waitForFocus(static_cast<std::int32_t>(::getppid()), 0),
              KeyTarget::Unreachable);
  }
}

}  // namespace
}  // namespace tavo
