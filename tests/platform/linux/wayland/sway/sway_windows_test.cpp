// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/wayland/sway/sway_windows.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/linux/process_launcher.h"
#include "platform/linux/real_keys_program.h"
#include "platform/linux/wayland/native_scan.h"
#include "platform/linux/wayland/wayland_limited_windows.h"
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

// The headless sway that the test command starts, and the X11 and Wayland backends on it.
class SwayWindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (swaySocket.empty() || waylandDisplay.empty())
      GTEST_SKIP() << "no headless sway: the test command could not start it";
    if (!SwayIpc(swaySocket).views()) GTEST_SKIP() << "sway does not answer on " << swaySocket;
    // The recorders the launcher starts find the compositor through it.
    ::setenv("WAYLAND_DISPLAY", waylandDisplay.c_str(), 1);
  }
  // Whether the compositor's focused view is the recorder's.
  bool focused(const WaylandRecorder& recorder) {
    const auto views = SwayIpc(swaySocket).views();
    return views && std::any_of(views->begin(), views->end(), [&](const SwayView& view) {
             return view.focused && view.pid == recorder.pid;
           });
  }
  // Gives the focus to `other` as a user would, so that activating another is seen to work.
  void focusElsewhere(WaylandRecorder& other) {
    SwayIpc(swaySocket).command("[pid=" + std::to_string(other.pid) + "] focus");
    ASSERT_TRUE(waitUntil([&] { return focused(other); }));
  }

  const std::string swaySocket = variable("TAVO_TEST_SWAYSOCK");
  const std::string waylandDisplay = variable("TAVO_TEST_WAYLAND_DISPLAY");
  const std::string xwaylandDisplay = variable("TAVO_TEST_XWAYLAND_DISPLAY");
  TestFolder folder;
  ProcessLauncher launcher;
  X11Windows xwayland{xwaylandDisplay.empty() ? ":97" : xwaylandDisplay};
  SwayWindows windows{swaySocket, waylandDisplay, xwayland};
};

TEST_F(SwayWindowsTest, FindsAndFocusesTheNativeWindowOfTheTaskOrOfAProcessItStarted) {
  for (const bool wrapper : {false, true}) {
    WaylandRecorder target(launcher, folder.path(), "target", wrapper);
    ASSERT_GT(target.pid, 0) << "wrapper " << wrapper;
    EXPECT_EQ(target.pid != target.taskId, wrapper);
    WaylandRecorder other(launcher, folder.path(), "other");
    focusElsewhere(other);

    const std::vector<CompositorWindow> views =
        windows.windowsOf(target.taskId).value_or(std::vector<CompositorWindow>{});
    ASSERT_EQ(views.size(), 1u) << "wrapper " << wrapper;
    EXPECT_EQ(views[0].pid, target.pid);
    EXPECT_FALSE(views[0].xwayland);
    EXPECT_EQ(windows.waitForFocus(target.taskId, 0), KeyTarget::NotFocused);

    windows.activate(target.taskId);
    EXPECT_EQ(windows.waitForFocus(target.taskId, 300), KeyTarget::Focused);
    EXPECT_TRUE(focused(target));
    EXPECT_EQ(windows.waitForFocus(other.taskId, 0), KeyTarget::NotFocused);
  }
}

TEST_F(SwayWindowsTest, SaysWhyKeysWouldNotReachATaskWithoutAWindow) {
  const std::int32_t windowless = launcher.startProgram("sh -c 'exec sleep 30 >/dev/null 2>&1'");
  ASSERT_GT(windowless, 0);
  const std::int32_t dead = launcher.startProgram("true");
  waitUntil([&] { return ::kill(dead, 0) != 0; });
  // Ended, but not reaped by its parent yet.
  const pid_t zombie = ::fork();
  if (zombie == 0) ::_exit(0);
  siginfo_t ended{};
  ASSERT_EQ(::waitid(P_PID, zombie, &ended, WEXITED | WNOWAIT), 0) << "it has ended, unreaped";
  const struct {
    std::int32_t taskId;
    KeyTarget expected;
  } cases[] = {{windowless, KeyTarget::NoWindow},
               {dead, KeyTarget::NoProcess},
               {zombie, KeyTarget::NoProcess},
               {0, KeyTarget::NoProcess},
               {-1, KeyTarget::NoProcess}};
  for (const auto& c : cases) {
    EXPECT_EQ(windows.waitForFocus(c.taskId, 50), c.expected) << c.taskId;
    EXPECT_TRUE(windows.windowsOf(c.taskId).value_or(std::vector<CompositorWindow>{1}).empty())
        << c.taskId;
  }
  ::kill(windowless, SIGTERM);
  ::waitpid(zombie, nullptr, 0);
  EXPECT_EQ(windows.reachLimits(), "") << "sway lets keys reach native windows";
}

TEST_F(SwayWindowsTest, KeysReachTheFocusedNativeWindowOnlyAndEachCallReturnsOnceDelivered) {
  WaylandRecorder target(launcher, folder.path(), "target");
  WaylandRecorder other(launcher, folder.path(), "other");
  // An XWayland window of another program that held the focus keeps the X server's focus
  // remembered: no key may go there through the X server.
  std::unique_ptr<test::KeyRecorder> x11Other;
  if (!xwaylandDisplay.empty()) {
    x11Other = std::make_unique<test::KeyRecorder>(
        launcher, folder.path(), "x11-other", test::KeyRecorder::Start::WithPid, xwaylandDisplay);
    ASSERT_NE(x11Other->window, 0u);
    SwayIpc(swaySocket).command("[pid=" + std::to_string(x11Other->pid) + "] focus");
  }
  windows.activate(target.taskId);
  ASSERT_EQ(windows.waitForFocus(target.taskId, 300), KeyTarget::Focused);
  ASSERT_TRUE(focused(target));

  for (const int vk : {96, 97, 98, 99, 100, 101, 102, 103, 104, 105, 110, 107, 34, 32})
    windows.keyPress(vk);
  windows.sendKeys("^a+b{ENTER}A");
  windows.sendKeys("\xC3\xA9\xE2\x82\xAC");  // é€: keys the keymap gets for them
  const std::vector<std::string> expected{
      "KP_0",    "KP_1", "KP_2",       "KP_3",    "KP_4", "KP_5",   "KP_6",      "KP_7",
      "KP_8",    "KP_9", "KP_Decimal", "KP_Add",  "Next", "space",  "Control_L", "a",
      "Shift_L", "B",    "Return",     "Shift_L", "A",    "eacute", "EuroSign"};
  // The round trip has handed every key to the recorder's connection before the calls returned.
  EXPECT_TRUE(waitUntil([&] { return target.keys().size() >= expected.size(); }, 2s));
  EXPECT_EQ(target.keysyms(), expected);
  EXPECT_TRUE(target.toldFocus());
  EXPECT_TRUE(other.keys().empty());
  if (x11Other) {
    EXPECT_TRUE(x11Other->keys().empty());
  }
}

// The scan of the program on the real Qt runtime, launcher and sway backend, typing into a
// native recorder that "call flyTV" started, while another native window held the focus.
TEST_F(SwayWindowsTest, TheScanTypesItsStationsKeypadKeysWithTheirPausesIntoItsNativeTarget) {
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
  waitUntil([&] { return target.keys().size() >= expected.size(); }, 15s);
  form.Command1_Click();
  ASSERT_TRUE(target.caughtUp());
  ASSERT_TRUE(other.caughtUp());

  const std::vector<WaylandKey> keys = target.keys();
  ASSERT_EQ(target.keysyms(), expected);
  EXPECT_TRUE(other.keys().empty()) << "the window that held the focus got nothing";
  test::expectThreeStationsPauses(keys);
}

// A program that runs through XWayland is focused through the compositor and typed into through
// the X server, and only while the compositor's focus is with it.
TEST_F(SwayWindowsTest, AnXWaylandTargetIsFocusedThroughSwayAndTypedIntoThroughXTest) {
  if (xwaylandDisplay.empty()) GTEST_SKIP() << "sway started no XWayland";
  test::KeyRecorder target(launcher, folder.path(), "x11-target",
                           test::KeyRecorder::Start::WithoutPid, xwaylandDisplay);
  ASSERT_NE(target.window, 0u) << "the X11 recorder came up on " << xwaylandDisplay;
  ASSERT_TRUE(waitUntil([&] {
    const auto found = windows.windowsOf(target.taskId);
    return found && !found->empty();
  }));
  const std::vector<CompositorWindow> views =
      windows.windowsOf(target.taskId).value_or(std::vector<CompositorWindow>{});
  ASSERT_EQ(views.size(), 1u);
  EXPECT_TRUE(views[0].xwayland);
  EXPECT_EQ(views[0].x11Window, target.window) << "found through the X server without a pid";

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
  EXPECT_TRUE(native.keys().empty());
}

// A recorder stands for this program's own window, as the windows of `ownPid`.
TEST_F(SwayWindowsTest, AStartedWindowThatTakesTheFocusGivesItBackAtOnceAndOwnWindowsNeverCount) {
  WaylandRecorder own(launcher, folder.path(), "own", /*behindWrapper=*/true);
  ASSERT_GT(own.pid, 0);
  SwayWindows ownedBy(swaySocket, waylandDisplay, xwayland, own.pid);
  focusElsewhere(own);
  // The wrapper's task id lies above this program's window: it covers whatever has the focus.
  for (const std::int32_t taskId : {own.pid, own.taskId}) {
    EXPECT_EQ(ownedBy.waitForFocus(taskId, 0), KeyTarget::NoWindow) << "never our own window";
    EXPECT_TRUE(ownedBy.windowsOf(taskId).value_or(std::vector<CompositorWindow>{1}).empty());
  }

  // Follows sway's focus events while the call blocks: when the started window took the focus,
  // when it came back. Subscribed before the start, so no change is missed, however short.
  SwayWindowEvents events(swaySocket);
  ASSERT_TRUE(events.ok());
  std::atomic<bool> watching{true};
  std::optional<Clock::time_point> taken, back;
  std::int32_t started = 0;
  std::thread watcher([&] {
    while (watching) {
      const std::optional<SwayWindowEvents::Event> event = events.next(50);
      if (!event || event->change != "focus") continue;
      if (!taken && event->pid != own.pid && event->pid > 0) taken = Clock::now();
      if (taken && !back && event->pid == own.pid) back = Clock::now();
    }
  });
  const std::string out = folder.path() + "/started.keys";
  started = launcher.startProgram(std::string(TAVO_WAYLAND_KEY_RECORDER) + " " + out);
  const auto start = Clock::now();
  ownedBy.keepFocusFrom(started, 1000);
  const auto end = Clock::now();
  watching = false;
  watcher.join();
  WaylandRecorder startedRecorder(out);
  startedRecorder.taskId = started;

  EXPECT_GE(end - start, std::chrono::milliseconds(1000)) << "the pause is the whole wait";
  ASSERT_TRUE(taken) << "sway gave the new window the focus";
  ASSERT_TRUE(back);
  // A wait that only looked again at its end would give the focus back after the pause.
  EXPECT_LT(*back, start + std::chrono::milliseconds(1000)) << "woken by the focus change";
  EXPECT_TRUE(focused(own));
}

// On a desktop that lets no program activate another, an XWayland program is typed into only
// once the user has brought it to the front: sway, as such a desktop, marks it urgent instead.
TEST_F(SwayWindowsTest, WithoutTheIpcAnXWaylandTargetIsTypedIntoOnlyOnceTheUserFocusedIt) {
  if (xwaylandDisplay.empty()) GTEST_SKIP() << "sway started no XWayland";
  WaylandLimitedWindows limited(xwayland, "sway");
  test::KeyRecorder target(launcher, folder.path(), "x11-target", test::KeyRecorder::Start::WithPid,
                           xwaylandDisplay);
  ASSERT_NE(target.window, 0u);
  WaylandRecorder native(launcher, folder.path(), "native");
  focusElsewhere(native);

  limited.activate(target.taskId);
  EXPECT_EQ(limited.waitForFocus(target.taskId, 300), KeyTarget::NotFocused);
  EXPECT_EQ(limited.waitForFocus(native.taskId, 0), KeyTarget::Unreachable);
  for (const int above : {static_cast<int>(::getpid()), 1})
    EXPECT_EQ(limited.waitForFocus(above, 0), KeyTarget::NoWindow)
        << above << ": a task above this program has no window of its own";

  SwayIpc(swaySocket).command("[pid=" + std::to_string(target.pid) + "] focus");
  EXPECT_EQ(limited.waitForFocus(target.taskId, 300), KeyTarget::Focused);
  limited.keyPress(110);
  EXPECT_TRUE(waitUntil([&] { return !target.keysyms().empty(); }, 2s));
  EXPECT_EQ(target.keysyms(), std::vector<std::string>{"KP_Decimal"});
}

TEST(SwayIpcTree, GivesEveryViewTiledOrFloatingWithItsProcessShellAndFocus) {
  const char* tree = R"({"id": 1, "type": "root", "nodes": [
    {"id": 2, "type": "output", "nodes": [
      {"id": 3, "type": "workspace", "floating_nodes": [
         {"id": 9, "type": "floating_con", "pid": 12, "shell": "xdg_shell", "focused": false,
          "nodes": []}],
       "nodes": [
         {"id": 4, "type": "con", "layout": "splitv", "focused": false, "nodes": [
           {"id": 5, "type": "con", "pid": 10, "shell": "xdg_shell", "focused": false,
            "nodes": []},
           {"id": 6, "type": "con", "pid": 0, "shell": "xwayland", "window": 4194307,
            "focused": true, "nodes": []}]}]}]}]})";
  const auto views = SwayIpc::parseTree(tree);
  ASSERT_TRUE(views);
  ASSERT_EQ(views->size(), 3u);
  const struct {
    std::int64_t conId;
    int pid;
    bool xwayland;
    unsigned long window;
    bool focused;
  } expected[] = {{5, 10, false, 0, false}, {6, 0, true, 4194307, true}, {9, 12, false, 0, false}};
  for (std::size_t i = 0; i < views->size(); ++i) {
    const SwayView& view = (*views)[i];
    EXPECT_EQ(view.conId, expected[i].conId);
    EXPECT_EQ(view.pid, expected[i].pid) << view.conId;
    EXPECT_EQ(view.xwayland, expected[i].xwayland) << view.conId;
    EXPECT_EQ(view.x11Window, expected[i].window) << view.conId;
    EXPECT_EQ(view.focused, expected[i].focused) << view.conId;
  }
  EXPECT_FALSE(SwayIpc::parseTree("not json"));
}

// A compositor's IPC socket of the test's own that answers the one request made to it with a
// header of its choosing, then `body` in pieces of `piece` bytes; then it closes, or waits until
// the asker has closed.
class ScriptedSwayIpc {
 public:
  ScriptedSwayIpc(std::uint32_t claimed, std::string body, std::size_t piece, bool closeAfter)
      : path_(folder_.path() + "/ipc.sock") {
    listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path_.c_str(), sizeof address.sun_path - 1);
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 1) != 0)
      return;
    server_ = std::thread([=, this] {
      const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) return;
      char request[14];
      if (::recv(client, request, sizeof request, MSG_WAITALL) == sizeof request) {
        std::string reply = "i3-ipc";
        const std::uint32_t header[2] = {claimed, 4};
        reply.append(reinterpret_cast<const char*>(header), sizeof header);
        ::send(client, reply.data(), reply.size(), MSG_NOSIGNAL);
        for (std::size_t at = 0; at < body.size(); at += piece)
          ::send(client, body.data() + at, std::min(piece, body.size() - at), MSG_NOSIGNAL);
        char rest;
        if (!closeAfter) ::recv(client, &rest, 1, 0);
      }
      ::close(client);
    });
  }
  ~ScriptedSwayIpc() {
    if (server_.joinable()) server_.join();
    if (listener_ >= 0) ::close(listener_);
  }
  const std::string& path() const { return path_; }

 private:
  TestFolder folder_;
  std::string path_;
  int listener_ = -1;
  std::thread server_;
};

long residentKilobytes() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  return 0;
}

// The length in a reply's header comes from the other side: one claiming 2 GB, or a length
// within reason that never arrives, costs the asker no more memory than the bytes that came. The
// asker runs in a child, whose peak memory the system reports.
TEST(SwayIpcReply, AClaimedLengthCostsOnlyWhatArrivesAndAHugeOneIsRefused) {
  const struct {
    const char* name;
    std::uint32_t claimed;
    bool closeAfter;
  } cases[] = {
      {"2 GB claimed, 10 bytes sent, the connection kept", 2'000'000'000u, false},
      {"48 MB claimed, 10 bytes sent, then closed", 48u << 20, true},
  };
  for (const auto& c : cases) {
    ScriptedSwayIpc ipc(c.claimed, "{\"id\": 1, ", 10, c.closeAfter);
    const long before = residentKilobytes();
    const pid_t child = ::fork();
    if (child == 0) ::_exit(SwayIpc(ipc.path()).views() ? 1 : 0);
    int status = 0;
    rusage usage{};
    ASSERT_EQ(::wait4(child, &status, 0, &usage), child) << c.name;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.name << ": " << status;
    EXPECT_LT(usage.ru_maxrss - before, 16 * 1024) << c.name << ": kilobytes more at the peak";
  }

  // A tree in many small pieces is read whole.
  std::string tree = R"({"id": 1, "type": "root", "nodes": [)";
  for (int i = 0; i < 2000; ++i)
    tree += R"({"id": )" + std::to_string(10 + i) + R"(, "type": "con", "pid": 7, "nodes": []},)";
  tree.back() = ']';
  tree += '}';
  ScriptedSwayIpc pieces(static_cast<std::uint32_t>(tree.size()), tree, 1000, true);
  const auto views = SwayIpc(pieces.path()).views();
  ASSERT_TRUE(views);
  EXPECT_EQ(views->size(), 2000u);
}

TEST(SwayWindowsWithoutCompositor, ReachesNothingAndSaysSo) {
  X11Windows xwayland(":97");
  SwayWindows windows("/nonexistent/sway-ipc.sock", "/nonexistent/wayland-0", xwayland);
  EXPECT_NE(windows.reachLimits().find("/nonexistent/sway-ipc.sock"), std::string::npos)
      << windows.reachLimits();
  EXPECT_EQ(windows.waitForFocus(static_cast<std::int32_t>(::getpid()), 50),
            KeyTarget::Unreachable);
  windows.activate(static_cast<std::int32_t>(::getpid()));
  windows.keyPress(101);
  windows.sendKeys("a");
}

}  // namespace
}  // namespace tavo
