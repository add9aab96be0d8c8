// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The music player remote against MPRIS players of the tests' own on the run's session bus.
#include "platform/linux/dbus/mpris_player.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <memory>
#include <vector>

#include "app/main_controller.h"
#include "platform/fake/fake_desktop.h"
#include "platform/linux/absent_services.h"
#include "platform/linux/process_launcher.h"
#include "platform/qt/qt_runtime.h"
#include "players/winamp_control.h"
#include "test_folder.h"
#include "wait.h"

namespace tavo {
namespace {

// Starts small MPRIS players as processes of their own on the session bus and checks which one
// MprisPlayer picks and which calls arrive there. expectPlayer() says which player is wanted,
// findWindow() turns that into a handle, here the player's process id, and sendCommand() acts on
// that handle. Each player writes the calls it gets to a log that calls() reads back. The last two
// tests go the same way through MainController, which starts the player itself. The bus is shared
// by the whole run, so each test begins with no player on it and ends by waiting until its own
// have gone.
const QString kPlayer = QStringLiteral(TAVO_MPRIS_TEST_PLAYER);

// Null when there is no session bus; SetUp() checks this before the other helpers use it.
QDBusConnectionInterface* bus() { return QDBusConnection::sessionBus().interface(); }

using test::waitUntil;

QStringList playerNames() {
  return bus()->registeredServiceNames().value().filter(
      QRegularExpression(QStringLiteral("^org\\.mpris\\.MediaPlayer2\\.")));
}

QString playbackStatus(const QString& service) {
  QDBusMessage get = QDBusMessage::createMethodCall(
      service, QStringLiteral("/org/mpris/MediaPlayer2"),
      QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
  get << QStringLiteral("org.mpris.MediaPlayer2.Player") << QStringLiteral("PlaybackStatus");
  const QDBusMessage reply = QDBusConnection::sessionBus().call(get);
  if (reply.arguments().isEmpty()) return {};
  // `Get` returns its value wrapped in a D-Bus variant, so there are two layers to take off. An
  // error reply carries no such variant and ends as an empty string.
  return qvariant_cast<QDBusVariant>(reply.arguments().first()).variant().toString();
}

// Test players of the test's own, ended with it.
class MprisPlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(bus()) << "no session bus: run the tests through scripts/test";
    // Any other player would upset the choice by playing state and by first name.
    ASSERT_TRUE(playerNames().isEmpty()) << "a player of another test or of the desktop runs: "
                                         << playerNames().join(' ').toStdString();
  }
  void TearDown() override {
    for (auto& p : processes) {
      p->kill();
      p->waitForFinished();
    }
    // These have no QProcess in the fixture, so they are killed by number.
    for (qint64 pid : detached) ::kill(static_cast<pid_t>(pid), SIGKILL);
    // The bus lets go of a name a moment after its owner has gone.
    EXPECT_TRUE(waitUntil([] { return playerNames().isEmpty(); }));
  }

  QString logOf(const QString& name) const {
    return QString::fromStdString(folder.path()) + "/" + name + ".log";
  }
  QStringList arguments(const QString& name, const QStringList& more = {}) const {
    return QStringList{"--name", name, "--log", logOf(name)} + more;
  }
  // Starts a player and waits until it is on the bus; its process id.
  std::int32_t start(const QString& name, const QStringList& more = {}) {
    auto process = std::make_unique<QProcess>();
    process->start(kPlayer, arguments(name, more));
    // EXPECT and not ASSERT, because ASSERT returns without a value and this function has to give
    // one. The process reaches `processes` even after a failure, so TearDown() still ends it.
    EXPECT_TRUE(process->waitForStarted());
    const QString service = "org.mpris.MediaPlayer2." + name;
    EXPECT_TRUE(waitUntil([&] { return bus()->isServiceRegistered(service).value(); }))
        << name.toStdString();
    const auto pid = static_cast<std::int32_t>(process->processId());
    processes.push_back(std::move(process));
    return pid;
  }
  QStringList calls(const QString& name) const {
    QFile log(logOf(name));
    // A log that is not there counts as no calls.
    if (!log.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(log.readAll()).split('\n', Qt::SkipEmptyParts);
  }

  TestFolder folder;
  // In the order of start(), so front() is the first player a test started.
  std::vector<std::unique_ptr<QProcess>> processes;
  // Process ids of players started by a wrapper shell or by the application under test.
  std::vector<qint64> detached;
  MprisPlayer remote;
};

TEST_F(MprisPlayerTest, NoPlayerGivesNoHandle) {
  EXPECT_EQ(remote.findWindow("Winamp v1.x"), 0);
  remote.sendCommand(1234, 40045);  // nothing to reach, nothing happens
}

TEST_F(MprisPlayerTest, ChoosesTheStartedPlayerThenByNameThenThePlayingOneThenTheFirst) {
  // alpha comes first by name, beta is the only one playing, and gamma has an instance suffix and
  // an identity unlike its name, so that a wrong rule shows as a wrong process id.
  const std::int32_t alpha = start("alpha");
  const std::int32_t beta = start("beta", {"--status", "Playing"});
  const std::int32_t gamma = start("gamma.instance42", {"--identity", "Tunes"});
  // A player started through a wrapper is a child of the task id.
  QProcess wrapper;
  // `$0` is the player and `$@` its arguments. Running it in the background and waiting keeps the
  // shell from being replaced by the player, so the two have different process ids.
  wrapper.start("/bin/sh", {"-c", "\"$0\" \"$@\" & wait", kPlayer + "", "--name", "delta"});
  ASSERT_TRUE(wrapper.waitForStarted());
  ASSERT_TRUE(
      waitUntil([] { return bus()->isServiceRegistered("org.mpris.MediaPlayer2.delta").value(); }));
  const std::int32_t delta =
      static_cast<std::int32_t>(bus()->servicePid("org.mpris.MediaPlayer2.delta").value());
  // Killing the shell further down does not end its child, so delta is left to TearDown().
  detached.push_back(delta);
  const auto shell = static_cast<std::int32_t>(wrapper.processId());
  ASSERT_NE(delta, shell);

  // `chosen` is both the process id and the handle. `expected` is false where the handle is only a
  // fallback and not the player asked for.
  struct Case {
    const char* what;
    std::int32_t taskId;
    const char* commandLine;
    std::int32_t chosen;
    bool expected;
  };
  // The first case gives gamma's process id along with alpha's name: the id wins. "/usr/bin/Alpha
  // --play" still finds alpha, so folder, arguments and case do not count. 999999 matches no
  // player here, and the name decides.
  const Case cases[] = {
      {"the task id", gamma, "alpha", gamma, true},
      {"a child of the task id", shell, "", delta, true},
      {"the bus name", 0, "/usr/bin/Alpha --play", alpha, true},
      {"the bus name before its instance suffix", 0, "gamma", gamma, true},
      {"the identity", 0, "tunes", gamma, true},
      {"a task that has ended, then the name", 999999, "alpha", alpha, true},
      {"the one playing", 0, "other-player", beta, false},
  };
  for (const Case& c : cases) {
    // False lets the search go on to the name and then to the playing player when the task id
    // finds nothing.
    remote.expectPlayer(c.taskId, c.commandLine, false);
    const std::int32_t handle = remote.findWindow("Winamp v1.x");
    EXPECT_EQ(handle, c.chosen) << c.what;
    EXPECT_EQ(remote.isExpectedPlayer(handle), c.expected) << c.what;
  }

  // With none playing, the first by bus name.
  remote.sendCommand(beta, 40046);
  ASSERT_EQ(playbackStatus("org.mpris.MediaPlayer2.beta"), "Paused");
  remote.expectPlayer(0, "", false);
  EXPECT_EQ(remote.findWindow("Winamp v1.x"), alpha);
  EXPECT_FALSE(remote.isExpectedPlayer(alpha));
  wrapper.kill();
  wrapper.waitForFinished();
}

TEST_F(MprisPlayerTest, PlayAndPlayPauseReachThePlayerAndOtherIdsDoNothing) {
  // It comes before "tunes" both in start order and by name, so a command that ignored the handle
  // would be likely to land here.
  start("other");
  const std::int32_t pid = start("tunes");
  remote.expectPlayer(pid, "tunes", false);
  const std::int32_t handle = remote.findWindow("Winamp v1.x");
  ASSERT_EQ(handle, pid);
  remote.sendCommand(handle, 40045);
  EXPECT_EQ(playbackStatus("org.mpris.MediaPlayer2.tunes"), "Playing");
  remote.sendCommand(handle, 40046);
  remote.sendCommand(handle, 40044);
  remote.sendCommand(handle, 40046);
  // Four commands leave three lines: 40045 is Play, each 40046 is PlayPause, and 40044 reaches no
  // one. The word after the call is the state it led to.
  EXPECT_EQ(calls("tunes"), (QStringList{"Play Playing", "PlayPause Paused", "PlayPause Playing"}));
  EXPECT_TRUE(calls("other").isEmpty()) << "only the player of the handle is reached";
}

TEST_F(MprisPlayerTest, APlayerThatHasGoneIsLeftAloneAndItsHandleReachesNoOther) {
  const std::int32_t pid = start("gone");
  start("stays");
  remote.expectPlayer(pid, "", false);
  const std::int32_t handle = remote.findWindow("Winamp v1.x");
  ASSERT_EQ(handle, pid);
  processes.front()->kill();
  processes.front()->waitForFinished();
  // Until the bus has dropped the name, the commands below would not be meeting a player that has
  // gone.
  ASSERT_TRUE(
      waitUntil([] { return !bus()->isServiceRegistered("org.mpris.MediaPlayer2.gone").value(); }));
  remote.sendCommand(handle, 40045);
  remote.sendCommand(handle, 40046);
  EXPECT_TRUE(calls("stays").isEmpty());
}

// Answers every box with OK and keeps its text.
struct AnsweringDialogs : Dialogs {
  std::vector<std::string> texts;
  BoxAnswer messageBox(const MessageBoxRequest& request) override {
    texts.push_back(request.text);
    return BoxAnswer::Ok;
  }
  std::string inputBox(const std::string&, const std::string&) override { return {}; }
  // Returns at once, so a modal window cannot hold up the test.
  void showModal(ModalWindow&) override {}
};

// The main window on the real runtime, launcher and player remote, the rest fakes.
struct CallMusicPlayerRig {
  // The members are built before this body runs, so `app` already exists when the folder is set.
  explicit CallMusicPlayerRig(MprisPlayer& remote, const std::string& folder) : remote(remote) {
    system.folder = folder;
  }
  QtRuntime runtime;
  AnsweringDialogs dialogs;
  ProcessLauncher launcher;
  NoWindows windows;
  FakeShell shell;
  FakeSound sound;
  NoMixer mixer;
  FakeSystem system;
  MprisPlayer& remote;
  // Built from the members above it and used by `app` below it, so the order of declaration
  // matters: each has to exist before the next one takes it, and they go in reverse.
  Desktop desktop{runtime, dialogs, launcher, windows, shell, remote, sound, mixer, system};
  MainController app{desktop, {"help@tavo.example", "help.html"}};
};

TEST_F(MprisPlayerTest, CallWampWaitsForAPlayerThatAppearsTwoSecondsAfterItsStart) {
  // A decoy: the fallback to a playing player would pick this one at once if the wait did not hold
  // out for the started one.
  start("already-playing", {"--status", "Playing"});
  CallMusicPlayerRig rig(remote, folder.path());
  MainController& app = rig.app;
  AnsweringDialogs& dialogs = rig.dialogs;
  app.form.state.wamppath =
      (kPlayer + " --name late --delay-ms 2000 --log " + logOf("late")).toStdString();
  int eventsMeanwhile = 0;
  // Counts ticks during the click. At 500 ms a wait of 2000 ms has room for about four, and three
  // are asked for below.
  app.form.Timer4.onTick = [&] { ++eventsMeanwhile; };
  app.form.Timer4.setEnabled(true);  // 500 ms

  QElapsedTimer clock;
  clock.start();
  app.form.Command7.click();
  const qint64 took = clock.elapsed();
  app.form.Timer4.setEnabled(false);
  // The click has put the process id of the player it started into this box. The application
  // started it, so the fixture has to be told to end it.
  const std::int32_t pid = std::stoi(app.form.Text2b.text);
  detached.push_back(pid);

  EXPECT_GE(took, 2000);
  EXPECT_LT(took, 8000) << "the wait ends with the player's coming, not after all its 10 s";
  EXPECT_GE(eventsMeanwhile, 3) << "the window's events are handled while waiting";
  EXPECT_EQ(app.wamp().wamphnd, pid) << "the started player, not the one already playing";
  EXPECT_EQ(dialogs.texts, std::vector<std::string>{"when ready load  cont to start play"});
  // A single Play and nothing else: the command was sent once, after the player had come.
  EXPECT_EQ(calls("late"), QStringList{"Play Playing"});
  EXPECT_EQ(calls("already-playing"), QStringList{});
  EXPECT_FALSE(app.form.closeRequested());
}

// The user's own player runs, paused, under the program name of "winamp path"; the one that
// "call w-amp" starts appears on the bus a moment later.
TEST_F(MprisPlayerTest, CallWampPlaysAndPausesTheStartedPlayerNotTheUsersOfTheSameName) {
  const QString program = QFileInfo(kPlayer).fileName();
  // Registered under the program's own file name, so a search by name is bound to find it.
  const std::int32_t users = start(program, {"--status", "Paused"});
  remote.expectPlayer(0, kPlayer.toStdString(), true);
  // With the last argument true only a player of the given task will do, and task id 0 names none.
  // With false, the name below is enough.
  EXPECT_EQ(remote.findWindow("Winamp v1.x"), 0) << "while only the started one will do";
  remote.expectPlayer(0, kPlayer.toStdString(), false);
  EXPECT_EQ(remote.findWindow("Winamp v1.x"), users) << "by name once the wait is over";

  CallMusicPlayerRig rig(remote, folder.path());
  // Before its suffix the name equals that of the user's player, so only the process id tells them
  // apart. For the first 1500 ms the user's player is the only one on the bus.
  rig.app.form.state.wamppath =
      (kPlayer + " --name " + program + ".instance2 --delay-ms 1500" + " --log " + logOf("started"))
          .toStdString();
  rig.app.form.Command7.click();  // "call w-amp"
  const std::int32_t started = std::stoi(rig.app.form.Text2b.text);
  detached.push_back(started);
  EXPECT_EQ(rig.app.wamp().wamphnd, started);
  rig.app.form.Check5.click();  // "pause wamp"
  // The click on Check5 went to the handle kept from the start and did not search again by name,
  // which could have found the user's player.
  EXPECT_EQ(calls("started"), (QStringList{"Play Playing", "PlayPause Paused"}));
  EXPECT_EQ(calls(program), QStringList{}) << "the user's player is left alone";
  EXPECT_EQ(playbackStatus("org.mpris.MediaPlayer2." + program), "Paused");
}

}  // namespace
}  // namespace tavo
