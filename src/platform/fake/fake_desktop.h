#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/desktop.h"
#include "platform/fake/fake_mixer.h"
#include "platform/fake/virtual_runtime.h"

namespace tavo {

// Recording fakes of every desktop service, for behaviour tests in virtual time.

class FakeDialogs : public Dialogs {
 public:
  explicit FakeDialogs(VirtualRuntime& runtime) : runtime_(runtime) {}
  struct Shown {
    double time;
    MessageBoxRequest request;
  };
  std::vector<Shown> boxes;
  std::deque<BoxAnswer> answers;   // next answers; Ok or Yes when empty
  std::deque<std::string> inputs;  // next input-box texts; empty when none
  std::vector<std::string> prompts;
  // What the user does in the next modal form; the form is closed afterwards if the script did
  // not close it. Virtual time the script lets pass runs the main window's timers meanwhile.
  std::deque<std::function<void(Form&)>> formScripts;
  std::vector<std::string> formsShown;  // captions
  // Virtual seconds the user takes to answer each box; timers fire meanwhile.
  double secondsPerBox = 0;

  BoxAnswer messageBox(const MessageBoxRequest& request) override;
  std::string inputBox(const std::string& prompt, const std::string& defaultText) override;
  void showModal(Form& form) override;

 private:
  VirtualRuntime& runtime_;
};

class FakeLauncher : public Launcher {
 public:
  std::vector<std::string> started;
  std::int32_t nextTaskId = 4000;  // 0: every start fails
  std::int32_t startProgram(const std::string& commandLine) override;
};

class FakeWindows : public Windows {
 public:
  explicit FakeWindows(VirtualRuntime& runtime) : runtime_(runtime) {}
  struct Event {
    double time;
    std::string what;  // "activate 4000", "keys {F5}", "key 97"
  };
  std::vector<Event> events;
  void activate(std::int32_t taskId) override;
  void sendKeys(const std::string& keys) override;
  void keyPress(int virtualKey) override;

 private:
  VirtualRuntime& runtime_;
};

class FakeShell : public WindowShell {
 public:
  int flashes = 0;
  int restores = 0;
  void flashWindow() override { ++flashes; }
  void restoreWindow() override { ++restores; }
};

class FakePlayer : public PlayerRemote {
 public:
  std::int32_t handle = 0;  // what findWindow answers
  std::vector<std::string> lookedUp;
  std::vector<std::pair<std::int32_t, int>> commands;
  std::int32_t findWindow(const std::string& windowClass) override;
  void sendCommand(std::int32_t h, int commandId) override { commands.emplace_back(h, commandId); }
};

class FakeSound : public Sound {
 public:
  struct Play {
    std::string path;
    bool looping;
  };
  std::vector<Play> plays;
  int stops = 0;
  void play(const std::string& path, bool looping) override { plays.push_back({path, looping}); }
  void stop() override { ++stops; }
};

class FakeSystem : public System {
 public:
  std::string folder;  // the program folder; a test's own temporary folder
  std::vector<std::pair<std::string, std::string>> appended;
  std::vector<std::string> opened;
  std::map<std::string, std::optional<std::uint32_t>> serials;  // by root; missing: query fails
  std::vector<std::string> serialQueries;
  int endCalls = 0;

  std::string programFolder() override { return folder; }
  bool appendLine(const std::string& path, const std::string& text) override;
  void openDocument(const std::string& pathOrAddress) override { opened.push_back(pathOrAddress); }
  std::optional<std::uint32_t> volumeSerial(const std::string& root) override;
  void endProgram() override { ++endCalls; }
};

class FakeNotifier : public Notifier {
 public:
  explicit FakeNotifier(VirtualRuntime& runtime) : runtime_(runtime) {}
  struct Shown {
    double time;
    std::string summary;
    std::string body;
  };
  std::vector<Shown> shown;
  void notify(const std::string& summary, const std::string& body) override {
    shown.push_back({runtime_.now(), summary, body});
  }

 private:
  VirtualRuntime& runtime_;
};

// All fakes with one virtual clock, bundled as a Desktop.
struct FakeDesktop {
  explicit FakeDesktop(double startSecondsSinceMidnight = 12 * 3600.0)
      : runtime(startSecondsSinceMidnight) {}
  FakeDesktop(const FakeDesktop&) = delete;
  FakeDesktop& operator=(const FakeDesktop&) = delete;

  VirtualRuntime runtime;
  FakeDialogs dialogs{runtime};
  FakeLauncher launcher;
  FakeWindows windows{runtime};
  FakeShell shell;
  FakePlayer player;
  FakeSound sound;
  FakeMixer mixer{runtime};
  FakeSystem system;
  FakeNotifier notifier{runtime};
  Desktop desktop{runtime, dialogs, launcher, windows, shell,
                  player,  sound,   mixer,    system,  notifier};
};

}  // namespace tavo
