// The shipped program itself: started from a folder of its own, closed by a signal as a session
// ending closes it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

// Xlib's macros clash with other headers: included last.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include "test_folder.h"

namespace tavo {
namespace {

std::string readFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream content;
  content << file.rdbuf();
  return content.str();
}

// Whether a managed top-level window of process `pid` has the given title. Other tests show
// windows with the same title at the same time.
bool windowTitled(Display* display, const std::string& title, pid_t pid) {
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
    return false;
  bool found = false;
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
      found = title == reinterpret_cast<char*>(name);
      XFree(name);
    }
  }
  XFree(data);
  return found;
}

class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr) << "the tests need the display that scripts/test starts";
    program = folder.path() + "/tavo";
    std::filesystem::copy_file(TAVO_BINARY, program);
  }
  void TearDown() override {
    if (pid > 0) ::kill(pid, SIGKILL), ::waitpid(pid, nullptr, 0);
    if (display) XCloseDisplay(display);
  }

  void start() {
    pid = ::fork();
    if (pid == 0) {
      ::execl(program.c_str(), program.c_str(), nullptr);
      ::_exit(127);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!windowTitled(display, "Tavo 1.0", pid)) {
      ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "no window titled \"Tavo 1.0\"";
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }

  // Sends `signal` and returns the exit status.
  int stopWith(int signal) {
    ::kill(pid, signal);
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (::waitpid(pid, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) return -1;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    pid = 0;
    return status;
  }

  TestFolder folder;
  Display* display = nullptr;
  std::string program;
  pid_t pid = 0;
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

}  // namespace
}  // namespace tavo
