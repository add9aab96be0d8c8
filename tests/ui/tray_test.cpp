// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The tray icon on a real X11 tray (a small panel from the distribution) under the test display.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAction>
#include <QDBusConnection>
#include <QMenu>
#include <QSystemTrayIcon>
#include <string>
#include <vector>

#include "session/external_controls.h"
#include "ui/real_window.h"

// Xlib's macros clash with other headers: included last.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

// Starts a real tray panel as a child process and checks, through Xlib and Qt, that the program's
// icon ends up inside it and that the icon's menu drives the form. The fixture opens an X
// connection of its own for looking at the window tree and builds the real window. The test makes
// the icon first and the panel second, because an icon that has to wait for its tray is the case
// under test. Teardown ends the panel.
extern char** environ;

namespace tavo {
namespace {

using namespace std::chrono_literals;

unsigned long pidOf(Display* display, Window window) {
  const Atom netPid = XInternAtom(display, "_NET_WM_PID", False);
  Atom type;
  int format;
  unsigned long count, rest;
  unsigned char* data = nullptr;
  unsigned long pid = 0;
  if (XGetWindowProperty(display, window, netPid, 0, 1, False, XA_CARDINAL, &type, &format, &count,
                         &rest, &data) == Success &&
      data) {
    // Xlib hands out 32-bit items as an array of long, 8 bytes each on 64-bit Linux, hence the
    // cast. A missing property or one of another type gives count 0, and the pid stays 0.
    if (count == 1) pid = *reinterpret_cast<unsigned long*>(data);
    XFree(data);
  }
  return pid;
}

// Whether a window of process `inner` lies inside a window of process `outer`: an icon the tray
// has embedded.
bool embedded(Display* display, Window window, unsigned long outer, unsigned long inner,
              bool insideOuter = false) {
  // Depth first, with the flag handed down: for root, panel, icon it turns true at the panel, so
  // the icon matches. A window of `inner` directly under the root does not count, and windows
  // without a pid in between keep the flag they inherited.
  const unsigned long pid = pidOf(display, window);
  if (insideOuter && pid == inner) return true;
  insideOuter = insideOuter || pid == outer;
  Window root, parent, *children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(display, window, &root, &parent, &children, &count)) return false;
  bool found = false;
  for (unsigned int i = 0; i < count && !found; ++i)
    found = embedded(display, children[i], outer, inner, insideOuter);
  if (children) XFree(children);
  return found;
}

class TrayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr) << "the tests need the display that scripts/test starts";
    real = std::make_unique<test::RealWindow>(mixer);
  }
  void TearDown() override {
    // TearDown also runs after a failed SetUp, so both members may be unset. The check matters:
    // kill() with pid 0 would signal the whole process group of the test. waitpid() then reaps the
    // panel.
    if (trayer > 0) ::kill(trayer, SIGTERM), ::waitpid(trayer, nullptr, 0);
    if (display) XCloseDisplay(display);
  }

  void startTrayer() {
    std::vector<std::string> args = {"trayer", "--edge",        "top",     "--align",
                                     "right",  "--widthtype",   "request", "--height",
                                     "32",     "--SetDockType", "true"};
    // These pointers reach into the strings of `args`, which must stay unchanged until the spawn;
    // the null ends the list.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    ASSERT_EQ(posix_spawnp(&trayer, "trayer", nullptr, nullptr, argv.data(), environ), 0)
        << "trayer is one of the test packages";
    // Each screen has its own selection: screen 0 gives "_NET_SYSTEM_TRAY_S0". The spawn returns
    // before the panel is ready, and an owner of this selection shows that it is.
    const std::string selection = "_NET_SYSTEM_TRAY_S" + std::to_string(DefaultScreen(display));
    const Atom tray = XInternAtom(display, selection.c_str(), False);
    ASSERT_TRUE(test::waitUntil([&] { return XGetSelectionOwner(display, tray) != None; }, 10s))
        << "trayer took no tray selection";
  }

  // Declared before the window that is built on it, so it is destroyed after it.
  test::QuietMixer mixer;
  std::unique_ptr<test::RealWindow> real;
  Display* display = nullptr;
  pid_t trayer = 0;
  // The tray needs no bus; a connection never opened stands for none.
  QDBusConnection noBus{QStringLiteral("tray-test-no-bus")};
};

// The icon is made before any tray runs: the tray that starts later gets it.
TEST_F(TrayTest, ATrayThatStartsLaterGetsTheIconWhichShowsWhatRunsAndRunsItsMenu) {
  ASSERT_FALSE(QSystemTrayIcon::isSystemTrayAvailable()) << "no tray runs yet";
  ExternalControls external(real->app, real->window, noBus);
  EXPECT_EQ(external.tray(), nullptr) << "made once the window is on screen";
  external.showTray();
  ASSERT_NE(external.tray(), nullptr);
  TrayIcon& tray = *external.tray();
  startTrayer();
  ASSERT_TRUE(test::waitUntil([] { return QSystemTrayIcon::isSystemTrayAvailable(); }));
  EXPECT_TRUE(test::waitUntil(
      [&] {
        return embedded(display, DefaultRootWindow(display), static_cast<unsigned long>(trayer),
                        static_cast<unsigned long>(::getpid()));
      },
      10s))
      << "the icon sits in the tray";
  EXPECT_EQ(tray.icon().toolTip(), QStringLiteral("Tavo"));

  QStringList captions;
  for (QAction* a : tray.menu().actions())
    if (!a->isSeparator()) captions << a->text();
  EXPECT_EQ(captions, (QStringList{"STOP", "OFF-ON dim", "OFF-ON play", "Hide"}));

  // The checks follow without a wait, so the form, tooltip and tick must all be up to date when
  // trigger() returns.
  tray.action(QStringLiteral("dimCycle"))->trigger();
  EXPECT_EQ(real->form.Check2.value, 1) << "the menu ran \"Toggle dim\"";
  EXPECT_EQ(tray.icon().toolTip(), QStringLiteral("Tavo\ndim cycle: dim phase"))
      << "the tooltip follows the handled event";
  EXPECT_TRUE(tray.action(QStringLiteral("dimCycle"))->isChecked());
  tray.action(QStringLiteral("dimCycle"))->trigger();
  EXPECT_EQ(real->form.Check2.value, 0);
  EXPECT_FALSE(tray.action(QStringLiteral("dimCycle"))->isChecked());

  tray.action(QStringLiteral("stop"))->trigger();
  EXPECT_EQ(real->form.state.stopflag, -1);
  // Put back by hand, so that the steps below start without a pending stop.
  real->form.state.stopflag = 0;

  tray.action(QStringLiteral("showHide"))->trigger();
  EXPECT_FALSE(real->window.isVisible());
  EXPECT_EQ(tray.action(QStringLiteral("showHide"))->text(), QStringLiteral("Show"));
  tray.action(QStringLiteral("showHide"))->trigger();
  // Unlike hiding, showing may need turns of the event loop, so it is waited for before the
  // caption is read.
  EXPECT_TRUE(test::waitUntil([&] { return real->window.isVisible(); }));
  EXPECT_EQ(tray.action(QStringLiteral("showHide"))->text(), QStringLiteral("Hide"));
}

}  // namespace
}  // namespace tavo
