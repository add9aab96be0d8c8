// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The shipped program itself: started from a folder of its own, closed by a signal as a session
// ending closes it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QImage>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

#include "program_copy.h"
#include "report/work_log.h"
#include "report/work_log_line.h"
#include "test_folder.h"
#include "ui/report_window_loader.h"
#include "wait.h"

// Xlib's macros clash with other headers: included last.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace tavo {
namespace {

std::string readFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream content;
  content << file.rdbuf();
  return content.str();
}

// The managed top-level window of process `pid` with the given title, or 0. Other tests show
// windows with the same title at the same time.
Window findWindow(Display* display, const std::string& title, pid_t pid) {
  const Atom netPid = XInternAtom(display, "_NET_WM_PID", False);
  const Atom clientList = XInternAtom(display, "_NET_CLIENT_LIST", False);
  const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
  Atom type;
  int format;
  unsigned long count, rest;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, DefaultRootWindow(display), clientList, 0, 1024, False, XA_WINDOW,
                         &type, &format, &count, &rest, &data) != Success ||
      !data)
    return 0;
  Window found = 0;
  const auto* windows = reinterpret_cast<Window*>(data);
  for (unsigned long i = 0; i < count && !found; ++i) {
    unsigned char* owner = nullptr;
    unsigned long length;
    if (XGetWindowProperty(display, windows[i], netPid, 0, 1, False, XA_CARDINAL, &type, &format,
                           &length, &rest, &owner) != Success ||
        !owner)
      continue;
    const bool ours = *reinterpret_cast<unsigned long*>(owner) == static_cast<unsigned long>(pid);
    XFree(owner);
    if (!ours) continue;
    unsigned char* name = nullptr;
    if (XGetWindowProperty(display, windows[i], netName, 0, 256, False, utf8, &type, &format,
                           &length, &rest, &name) == Success &&
        name) {
      if (title == reinterpret_cast<char*>(name)) found = windows[i];
      XFree(name);
    }
  }
  XFree(data);
  return found;
}

// The icon images the window offers the window manager (_NET_WM_ICON), by their width: each a
// row-major list of ARGB pixels.
std::map<unsigned long, std::vector<unsigned long>> windowIcons(Display* display, Window window) {
  const Atom netIcon = XInternAtom(display, "_NET_WM_ICON", False);
  Atom type;
  int format;
  unsigned long count, rest;
  unsigned char* data = nullptr;
  std::map<unsigned long, std::vector<unsigned long>> icons;
  if (XGetWindowProperty(display, window, netIcon, 0, 1 << 20, False, XA_CARDINAL, &type, &format,
                         &count, &rest, &data) != Success ||
      !data)
    return icons;
  // Format 32 arrives as longs on the client side.
  const auto* values = reinterpret_cast<unsigned long*>(data);
  for (unsigned long i = 0; i + 2 <= count;) {
    const unsigned long width = values[i], height = values[i + 1];
    if (i + 2 + width * height > count) break;
    icons[width].assign(values + i + 2, values + i + 2 + width * height);
    i += 2 + width * height;
  }
  XFree(data);
  return icons;
}

// A 16x16 icon of one colour, so a test can tell which of the icons the window got.
void writeIcon(const std::string& path, QRgb colour) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  QImage image(16, 16, QImage::Format_ARGB32);
  image.fill(colour);
  ASSERT_TRUE(image.save(QString::fromStdString(path), "PNG")) << path;
}

// Whether process `pid` has a file whose name holds `name` mapped.
bool mapsFile(pid_t pid, const std::string& name) {
  return readFile("/proc/" + std::to_string(pid) + "/maps").find(name) != std::string::npos;
}

// Whether process `pid` shows a popup (an override-redirect window, as a menu is) on the screen.
bool showsPopup(Display* display, pid_t pid) {
  const Atom netPid = XInternAtom(display, "_NET_WM_PID", False);
  Window root, parent, *children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
    return false;
  bool found = false;
  for (unsigned int i = 0; i < count && !found; ++i) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, children[i], &attributes) || !attributes.override_redirect ||
        attributes.map_state != IsViewable)
      continue;
    Atom type;
    int format;
    unsigned long length, rest;
    unsigned char* owner = nullptr;
    if (XGetWindowProperty(display, children[i], netPid, 0, 1, False, XA_CARDINAL, &type, &format,
                           &length, &rest, &owner) == Success &&
        owner) {
      found = *reinterpret_cast<unsigned long*>(owner) == static_cast<unsigned long>(pid);
      XFree(owner);
    }
  }
  if (children) XFree(children);
  return found;
}

void pressKey(Display* display, KeySym key) {
  const KeyCode code = XKeysymToKeycode(display, key);
  XTestFakeKeyEvent(display, code, True, 0);
  XTestFakeKeyEvent(display, code, False, 0);
  XFlush(display);
}

// Whether the window shows a pixel of colour, not only greys: the bars of the chart.
bool showsColour(Display* display, Window window) {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, window, &attributes)) return false;
  XImage* image =
      XGetImage(display, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
  if (!image) return false;
  bool colour = false;
  for (int y = 0; y < image->height && !colour; ++y)
    for (int x = 0; x < image->width && !colour; ++x) {
      const unsigned long pixel = XGetPixel(image, x, y);
      const int r = (pixel >> 16) & 0xff, g = (pixel >> 8) & 0xff, b = pixel & 0xff;
      colour = std::max({r, g, b}) - std::min({r, g, b}) > 60;
    }
  XDestroyImage(image);
  return colour;
}

class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr) << "the tests need the display that scripts/test starts";
    program = folder.path() + "/tavo";
    copyProgram(TAVO_BINARY, program);
  }
  void TearDown() override {
    if (pid > 0) ::kill(pid, SIGKILL), ::waitpid(pid, nullptr, 0);
    if (display) XCloseDisplay(display);
  }

  // Starts the program with `environment` added to the test's own.
  void start(const std::map<std::string, std::string>& environment = {}) {
    std::vector<std::string> settings;
    for (char** variable = environ; *variable; ++variable) {
      const std::string setting = *variable;
      if (!environment.count(setting.substr(0, setting.find('=')))) settings.push_back(setting);
    }
    for (const auto& [name, value] : environment) settings.push_back(name + "=" + value);
    std::vector<char*> envp;
    for (std::string& setting : settings) envp.push_back(setting.data());
    envp.push_back(nullptr);
    pid = ::fork();
    if (pid == 0) {
      ::execle(program.c_str(), program.c_str(), nullptr, envp.data());
      ::_exit(127);
    }
    ASSERT_TRUE(
        test::waitUntil([&] { return (window = findWindow(display, "Tavo 1.0", pid)) != 0; },
                        std::chrono::seconds(20)))
        << "no window titled \"Tavo 1.0\"";
  }

  // Sends `signal` and returns the exit status.
  int stopWith(int signal) {
    ::kill(pid, signal);
    int status = 0;
    if (!test::waitUntil([&] { return ::waitpid(pid, &status, WNOHANG) != 0; },
                         std::chrono::seconds(10)))
      return -1;
    pid = 0;
    return status;
  }

  TestFolder folder;
  Display* display = nullptr;
  std::string program;
  pid_t pid = 0;
  Window window = 0;
};

TEST_F(ProgramTest, OpensItsWindowAndTerminationRunsTheShutdownIntoItsOwnFolder) {
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
    std::filesystem::remove(folder.path() + "/tavo.ini");
    start();
    const int status = stopWith(signal);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "signal " << signal;
    const std::string ini = readFile(folder.path() + "/tavo.ini");
    EXPECT_EQ(ini.substr(0, 20), "\"1\",\"5\"\r\n\"1\",\"1\"\r\n\"\"") << "signal " << signal;
  }
}

TEST_F(ProgramTest, KeepsEverySettingFromRunToRun) {
  const std::string settings =
      "\"2\",\"7\"\r\n\"3\",\"1\"\r\n"
      "\"1\",\"{F5}\",\"m\",\"\",\"\",\"\",\"\"\r\n\"2\",\"\",\"\",\"\",\"\",\"\",\"\"\r\n"
      "\"\",\"\",\"\",\"\",\"\",\"\",\"\"\r\n\"\",\"\",\"\",\"\",\"\",\"\",\"\"\r\n"
      "1,0,2,0,1,0\r\n\"player --queue, \"\"x\"\"\"\r\n\"tv\"\r\n\"radio -s 3\"\r\n\"\"\r\n"
      "\"## for combo1  2 row of default val\"\r\n\"2:2\"\r\n\"4:4\"\r\n\"\"\r\n\" \"\r\n"
      "\"%{F2}\"\r\n\"## for counter mode mod number\"\r\n-7\r\n\"scan hold:xx\",\"9\"\r\n";
  std::ofstream(folder.path() + "/tavo.ini", std::ios::binary) << settings;
  start();
  ASSERT_EQ(stopWith(SIGTERM), 0);
  EXPECT_EQ(readFile(folder.path() + "/tavo.ini"), settings);
}

// The window shows the icon the desktop's icon theme has for Tavo, where the package installs it;
// without one (a build folder), the bitmaps beside the program. It comes after the first frame.
TEST_F(ProgramTest, ShowsTheIconOfTheIconThemeElseTheOneBesideItself) {
  const std::string themes = folder.path() + "/share/icons";
  constexpr QRgb kThemeColour = 0xffd02020, kBesideColour = 0xff2060d0;
  struct Case {
    bool inTheme, besideProgram;
    QRgb expected;
  };
  for (const Case& c : {Case{true, false, kThemeColour}, Case{false, true, kBesideColour},
                        Case{true, true, kThemeColour}}) {
    std::filesystem::remove_all(themes);
    std::filesystem::remove_all(folder.path() + "/icons");
    // hicolor: the theme every other icon theme falls back to.
    std::filesystem::create_directories(themes + "/hicolor");
    std::ofstream(themes + "/hicolor/index.theme")
        << "[Icon Theme]\nName=Hicolor\nDirectories=16x16/apps\n\n"
           "[16x16/apps]\nSize=16\nType=Fixed\n";
    if (c.inTheme) writeIcon(themes + "/hicolor/16x16/apps/tavo.png", kThemeColour);
    if (c.besideProgram) writeIcon(folder.path() + "/icons/16x16/tavo.png", kBesideColour);
    start({{"XDG_DATA_DIRS", folder.path() + "/share"},
           {"XDG_DATA_HOME", folder.path() + "/no-data"},
           {"HOME", folder.path()}});
    // Given to the window manager once the window is on screen.
    std::map<unsigned long, std::vector<unsigned long>> icons;
    test::waitUntil([&] { return (icons = windowIcons(display, window)).count(16) == 1; });
    ASSERT_EQ(icons.count(16), 1u) << "theme " << c.inTheme << ", beside " << c.besideProgram;
    EXPECT_EQ(icons.at(16).front() & 0xffffffffu, c.expected)
        << "theme " << c.inTheme << ", beside " << c.besideProgram;
    ASSERT_EQ(stopWith(SIGTERM), 0);
  }
}

// Qt Charts is loaded with the report window's library the first time the window opens, not at
// the start.
TEST_F(ProgramTest, LoadsTheChartsOnlyWhenTheReportWindowFirstOpens) {
  const std::filesystem::path built = std::filesystem::path(TAVO_BINARY).parent_path();
  std::filesystem::copy_file(built / kReportWindowLibrary,
                             folder.path() + "/" + kReportWindowLibrary);
  std::ofstream(folder.path() + "/tavo.log", std::ios::binary)
      << "90\t1:30:00 AM\t" << formatLogDate(localToday()) << "\telec\r\n";
  start();
  EXPECT_TRUE(mapsFile(pid, "libQt6Widgets")) << "the maps are read";
  EXPECT_FALSE(mapsFile(pid, "libQt6Charts"));
  EXPECT_FALSE(mapsFile(pid, "libtavo-report-window"));

  // The menu "key", the first of the menu bar; its last entry is "report".
  int x, y;
  Window child;
  XTranslateCoordinates(display, window, DefaultRootWindow(display), 12, 8, &x, &y, &child);
  XTestFakeMotionEvent(display, -1, x, y, 0);
  XTestFakeButtonEvent(display, 1, True, 0);
  XTestFakeButtonEvent(display, 1, False, 0);
  XFlush(display);
  ASSERT_TRUE(test::waitUntil([&] { return showsPopup(display, pid); }, std::chrono::seconds(5)))
      << "the menu opens";
  pressKey(display, XK_Up);
  pressKey(display, XK_Return);
  Window report = 0;
  ASSERT_TRUE(
      test::waitUntil([&] { return (report = findWindow(display, "Tavo report", pid)) != 0; }));
  EXPECT_TRUE(
      test::waitUntil([&] { return showsColour(display, report); }, std::chrono::seconds(5)))
      << "the bars are drawn";
  EXPECT_TRUE(mapsFile(pid, folder.path() + "/" + kReportWindowLibrary));
  EXPECT_TRUE(mapsFile(pid, "libQt6Charts"));
  ASSERT_EQ(stopWith(SIGTERM), 0);
}

// Without the window's library the program says where it looked and ends; its command line still
// answers.
TEST(ProgramWithoutItsLibrary, SaysWhereItLookedAndEnds) {
  TestFolder folder;
  const std::string program = folder.path() + "/tavo";
  std::filesystem::copy_file(TAVO_BINARY, program);
  const auto run = [&](const std::string& args, std::string& output) {
    FILE* out = ::popen((program + args + " 2>&1").c_str(), "r");
    char buffer[512];
    while (out && std::fgets(buffer, sizeof buffer, out)) output += buffer;
    const int status = out ? ::pclose(out) : -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  std::string window, version;
  EXPECT_EQ(run("", window), 1);
  EXPECT_EQ(window.rfind("tavo: cannot start the window: libtavo-program-", 0), 0u) << window;
  EXPECT_NE(window.find(" is in none of " + folder.path() + ", "), std::string::npos) << window;
  EXPECT_FALSE(std::filesystem::exists(folder.path() + "/tavo.ini")) << "no window ran";
  EXPECT_EQ(run(" --version", version), 0);
  EXPECT_EQ(version, "tavo 1.0\n");
}

}  // namespace
}  // namespace tavo
