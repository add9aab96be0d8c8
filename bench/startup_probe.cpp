// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Starts two programs by turns and measures, for each, the time from just before fork to its first
// top-level window being shown, its peak memory once the window has settled, and how often it
// wakes up while idle. Prints the medians and the ratios of the first program to the second.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "stalled_sound_server.h"

namespace {

// Beyond the sound library's own connect timeout of 30 s, so that a start that waits for it shows.
constexpr double kShowTimeoutSeconds = 40;

double monotonicSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

void sleepSeconds(double seconds) {
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

// A "Name:   value kB" line of a /proc status file; nothing when missing.
std::optional<long> statusField(const std::string& statusPath, const std::string& name) {
  std::ifstream in(statusPath);
  std::string line;
  const std::string key = name + ":";
  while (std::getline(in, line)) {
    if (line.compare(0, key.size(), key) == 0)
      return std::strtol(line.c_str() + key.size(), nullptr, 10);
  }
  return std::nullopt;
}

// Each time a thread blocks it counts one voluntary switch, so an idle process that gets no events
// stays at the same total.
long voluntarySwitches(pid_t pid) {
  long total = 0;
  const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
  std::error_code error;
  for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
    total += statusField(task.path() / "status", "voluntary_ctxt_switches").value_or(0);
  }
  return total;
}

int ignoreXErrors(Display*, XErrorEvent*) { return 0; }

std::optional<pid_t> windowPid(Display* display, Window window, Atom pidAtom) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count,
                         &after, &data) != Success)
    return std::nullopt;
  std::optional<pid_t> pid;
  if (data && type == XA_CARDINAL && format == 32 && count == 1)
    pid = static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data));
  if (data) XFree(data);
  return pid;
}

class Probe {
 public:
  explicit Probe(Display* display)
      : display_(display),
        root_(DefaultRootWindow(display)),
        pidAtom_(XInternAtom(display, "_NET_WM_PID", False)) {
    XSetErrorHandler(ignoreXErrors);
    fcntl(ConnectionNumber(display_), F_SETFD, FD_CLOEXEC);
    XSelectInput(display_, root_, SubstructureNotifyMask);
    XSync(display_, True);
  }

  // Starts `program`; its pid once its window is shown, with the seconds that took.
  std::optional<std::pair<pid_t, double>> start(const std::string& program) {
    XSync(display_, True);
    created_.clear();
    const double startedAt = monotonicSeconds();
    const pid_t pid = fork();
    if (pid < 0) return std::nullopt;
    if (pid == 0) {
      const int null = open("/dev/null", O_WRONLY);
      dup2(null, STDOUT_FILENO);
      dup2(null, STDERR_FILENO);
      execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    if (!waitUntilShown(pid, startedAt + kShowTimeoutSeconds)) {
      stop(pid);
      return std::nullopt;
    }
    return std::pair{pid, monotonicSeconds() - startedAt};
  }

  // SIGKILL, so that the program runs no shutdown of its own (Tavo would save its settings).
  void stop(pid_t pid) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    // Let the window manager forget the window before the next start.
    sleepSeconds(0.2);
    XSync(display_, True);
  }

 private:
  bool waitUntilShown(pid_t pid, double deadline) {
    pollfd connection{ConnectionNumber(display_), POLLIN, 0};
    for (;;) {
      while (XPending(display_)) {
        XEvent event;
        XNextEvent(display_, &event);
        if (event.type == CreateNotify && event.xcreatewindow.parent == root_) {
          // The window manager reparents the window before it maps it; its own map arrives here.
          created_.push_back(event.xcreatewindow.window);
          XSelectInput(display_, event.xcreatewindow.window, StructureNotifyMask);
        } else if (event.type == MapNotify && anyShown(pid)) {
          return true;
        }
      }
      const double left = deadline - monotonicSeconds();
      if (left <= 0) return false;
      // Left unreaped, so that stop() cannot signal a pid that has been reused.
      siginfo_t exited{};
      if (waitid(P_PID, static_cast<id_t>(pid), &exited, WEXITED | WNOHANG | WNOWAIT) == 0 &&
          exited.si_pid == pid)
        return false;
      poll(&connection, 1, std::min(100, static_cast<int>(left * 1000) + 1));
    }
  }

  // Viewable: the window and every ancestor (the window manager's frame) are mapped.
  bool anyShown(pid_t pid) {
    for (Window window : created_) {
      if (windowPid(display_, window, pidAtom_) != pid) continue;
      XWindowAttributes attributes{};
      if (XGetWindowAttributes(display_, window, &attributes) && attributes.map_state == IsViewable)
        return true;
    }
    return false;
  }

  Display* display_;
  Window root_;
  Atom pidAtom_;
  std::vector<Window> created_;
};

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct Program {
  explicit Program(std::string programPath)
      : path(std::move(programPath)), name(std::filesystem::path(path).filename().string()) {}
  std::string path;
  std::string name;
  std::vector<double> seconds;
  std::vector<double> peakMiB;
  long idleWakeups = 0;
};

bool measureStartUp(Probe& probe, Program& program, double settleSeconds, bool record) {
  const auto started = probe.start(program.path);
  if (!started) {
    std::fprintf(stderr, "%s: no window was shown\n", program.path.c_str());
    return false;
  }
  const auto [pid, seconds] = *started;
  sleepSeconds(settleSeconds);
  const auto peakKiB = statusField("/proc/" + std::to_string(pid) + "/status", "VmHWM");
  probe.stop(pid);
  if (record) {
    program.seconds.push_back(seconds);
    program.peakMiB.push_back(static_cast<double>(peakKiB.value_or(0)) / 1024.0);
  }
  return true;
}

bool measureIdle(Probe& probe, Program& program, double settleSeconds, double idleSeconds) {
  const auto started = probe.start(program.path);
  if (!started) {
    std::fprintf(stderr, "%s: no window was shown\n", program.path.c_str());
    return false;
  }
  const pid_t pid = started->first;
  sleepSeconds(settleSeconds);
  const long before = voluntarySwitches(pid);
  sleepSeconds(idleSeconds);
  program.idleWakeups = voluntarySwitches(pid) - before;
  probe.stop(pid);
  return true;
}

int usage() {
  std::fprintf(stderr,
               "usage: startup_probe [--runs N] [--settle SECONDS] [--idle SECONDS] "
               "[--hung-sound-server] PROGRAM BASELINE\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 15;
  double settleSeconds = 0.5;
  double idleSeconds = 5;
  std::vector<std::string> paths;
  bool hungSoundServer = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--hung-sound-server") {
      hungSoundServer = true;
    } else if (i + 1 < argc && arg == "--runs") {
      runs = std::atoi(argv[++i]);
    } else if (i + 1 < argc && arg == "--settle") {
      settleSeconds = std::atof(argv[++i]);
    } else if (i + 1 < argc && arg == "--idle") {
      idleSeconds = std::atof(argv[++i]);
    } else {
      paths.push_back(arg);
    }
  }
  if (paths.size() != 2 || runs < 1) return usage();

  // The programs find a sound server that takes their connection and never answers.
  std::optional<tavo::test::StalledSoundServer> hung;
  if (hungSoundServer) hung.emplace();

  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "startup_probe: cannot open the X display\n");
    return 1;
  }
  Probe probe(display);
  std::vector<Program> programs;
  for (const std::string& path : paths) programs.emplace_back(path);

  // One start each that is not counted, so that both find their files in the page cache.
  for (Program& program : programs)
    if (!measureStartUp(probe, program, 0, false)) return 1;
  for (int run = 0; run < runs; ++run)
    for (Program& program : programs)
      if (!measureStartUp(probe, program, settleSeconds, true)) return 1;
  for (Program& program : programs)
    if (!measureIdle(probe, program, settleSeconds, idleSeconds)) return 1;
  XCloseDisplay(display);

  const Program& first = programs[0];
  const Program& second = programs[1];
  const double time[2] = {median(first.seconds) * 1000, median(second.seconds) * 1000};
  const double memory[2] = {median(first.peakMiB), median(second.peakMiB)};
  std::printf("Start-up, median of %d runs each, taken by turns%s\n", runs,
              hungSoundServer ? ", with a sound server that never answers" : "");
  std::printf("  %-22s %14s %18s %20s\n", "program", "to shown [ms]", "peak memory [MiB]",
              "wake-ups idle");
  for (int i = 0; i < 2; ++i)
    std::printf("  %-22s %14.1f %18.1f %13ld in %.0f s\n", programs[i].name.c_str(), time[i],
                memory[i], programs[i].idleWakeups, idleSeconds);
  const std::string ratio = first.name + " / " + second.name;
  std::printf("  %-22s %14.2f %18.2f\n", ratio.c_str(), time[0] / time[1], memory[0] / memory[1]);
  return 0;
}
