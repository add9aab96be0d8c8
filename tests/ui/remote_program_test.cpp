// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The shipped program driven from outside: its D-Bus service and command line on a private
// session bus, one Tavo per session, the crash restore on a private sound server, and the
// notification of a finished dim at a notification server of the tests' own.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>
#include <QObject>
#include <QVariantMap>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "notification_server.h"
#include "private_bus.h"
#include "private_pulse.h"
#include "program/program_rig.h"
#include "program_copy.h"
#include "settings/settings_format.h"
#include "test_folder.h"
#include "ui/x11_input.h"

// Xlib's macros clash with other headers: included last.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace tavo {
namespace {

using namespace std::chrono_literals;

// The service and the interface share one string but play different parts in a D-Bus call: the
// first says which program on the bus is addressed, the second which group of methods or
// properties on the object at kPath is meant.
const QString kService = QStringLiteral("org.tavo.Tavo");
const QString kPath = QStringLiteral("/org/tavo/Tavo");
const QString kInterface = QStringLiteral("org.tavo.Tavo");

// The managed top-level windows of process `pid`.
std::vector<Window> windowsOf(Display* display, pid_t pid) {
  // False asks the X server to create an atom that does not exist yet, so the lookups below work
  // even before a window manager has used these names.
  const Atom netPid = XInternAtom(display, "_NET_WM_PID", False);
  const Atom clientList = XInternAtom(display, "_NET_CLIENT_LIST", False);
  std::vector<Window> result;
  Atom type;
  int format;
  unsigned long count, rest;
  unsigned char* data = nullptr;
  // The window manager keeps this list on the root window. Without one the property is missing,
  // data stays null and the result is empty, which start() takes as "not up yet" and asks again.
  // The length limit of 1024 counts 32-bit items, here one per window.
  if (XGetWindowProperty(display, DefaultRootWindow(display), clientList, 0, 1024, False, XA_WINDOW,
                         &type, &format, &count, &rest, &data) != Success ||
      !data)
    return result;
  // Xlib hands format 32 data over as an array of longs, whatever their size on this machine, so
  // the list can be read as Window values and a process id as an unsigned long.
  const auto* windows = reinterpret_cast<Window*>(data);
  for (unsigned long i = 0; i < count; ++i) {
    // Reset for each window: one that does not name its process leaves this null and is passed
    // over.
    unsigned char* owner = nullptr;
    unsigned long length;
    if (XGetWindowProperty(display, windows[i], netPid, 0, 1, False, XA_CARDINAL, &type, &format,
                           &length, &rest, &owner) == Success &&
        owner) {
      if (*reinterpret_cast<unsigned long*>(owner) == static_cast<unsigned long>(pid))
        result.push_back(windows[i]);
      // Xlib allocates a buffer for each property read, also for a window of another process, so
      // this is outside the comparison.
      XFree(owner);
    }
  }
  XFree(data);
  return result;
}

// ICCCM state of a managed window: 1 normal, 3 iconic; 0 when unknown.
long wmState(Display* display, Window window) {
  // The property WM_STATE has a type of the same name, so this atom is passed both as the property
  // and as the wanted type.
  const Atom state = XInternAtom(display, "WM_STATE", False);
  Atom type;
  int format;
  unsigned long count, rest;
  unsigned char* data = nullptr;
  long value = 0;
  if (XGetWindowProperty(display, window, state, 0, 2, False, state, &type, &format, &count, &rest,
                         &data) == Success &&
      data) {
    // A property of another type comes back with a count of 0, which leaves the value at 0,
    // "unknown".
    if (count > 0) value = *reinterpret_cast<long*>(data);
    XFree(data);
  }
  return value;
}

using test::kRawPerPercent;
using test::readText;
using test::sinkPercent;
using test::waitUntil;

// Collects the PropertiesChanged signals of the service.
class ChangeRecorder : public QObject {
  Q_OBJECT

 public:
  // One entry per signal, in order of arrival. Nothing is removed, so saw() looks at the
  // recorder's whole life: waiting for a value that was already announced once returns at once,
  // even if the property has changed since.
  std::vector<QVariantMap> changes;
  bool saw(const QString& property, const QVariant& value) const {
    // contains() comes first because value() gives an invalid QVariant for a property that the
    // signal did not carry, which must not count as a match.
    for (const QVariantMap& c : changes)
      if (c.contains(property) && c.value(property) == value) return true;
    return false;
  }

 public slots:
  // Connected by its signature as text, so a change of the parameters must be repeated in the
  // SLOT() of the test. QtDBus delivers the signal through the event loop of the recorder's
  // thread: the slot runs only while a test waits in a way that handles Qt events.
  void changed(const QString& interface, const QVariantMap& properties, const QStringList&) {
    // PropertiesChanged belongs to the standard properties interface; its first argument tells
    // whose properties changed.
    if (interface == QStringLiteral("org.tavo.Tavo")) changes.push_back(properties);
  }
};

// Runs a copy of the program in a folder of its own, so that tavo.ini and tavo.restore lie beside
// it and can be prepared or examined there. SetUp brings up the bus and the sound server before a
// test starts the program. A test then writes the settings if it needs them, calls start(), acts
// through the command line or D-Bus, and reads the result from the sink, the windows or the files.
// Whatever still runs at the end is killed in TearDown.
class RemoteProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Only the variable's presence counts, not its value. The skip leaves SetUp here, but TearDown
    // still runs, with both process ids 0 and no display.
    if (std::getenv("TAVO_TEST_PULSE") == nullptr)
      GTEST_SKIP() << "TAVO_TEST_PULSE is not set: no PulseAudio server may be started here";
    ASSERT_TRUE(bus.started()) << "dbus-daemon did not start";
    ASSERT_TRUE(pulse.start()) << pulse.log();
    // The level the tests expect back after a dim: the later checks for 40 rest on this line.
    setSinkPercent(40);
    display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr) << "the tests need the display that scripts/test starts";
    program = folder.path() + "/tavo";
    copyProgram(TAVO_BINARY, program);
  }
  void TearDown() override {
    // An id of 0 means no process, and must be passed over: kill() with 0 signals the whole
    // process group, the test itself included. Waiting after the kill makes sure the programs are
    // gone before the bus and the sound server are destroyed with the fixture.
    for (pid_t p : {pid, secondPid})
      if (p > 0) ::kill(p, SIGKILL), ::waitpid(p, nullptr, 0);
    if (display) XCloseDisplay(display);
  }

  void setSinkPercent(int percent) {
    // pactl takes a number without a percent sign as raw volume units, hence the factor.
    ASSERT_TRUE(
        test::pactl("set-sink-volume @DEFAULT_SINK@ " + std::to_string(percent * kRawPerPercent)));
  }
  // tavo.ini with "dim ad [min]" and "to level [%]"; the other items keep their defaults.
  void settings(const std::string& dimMinutes, const std::string& level) {
    // Replaces the whole file, and has to come before start() for the program to find it.
    // settings("5", "5") writes "5","5" as the first line: a dim of five minutes, 300 seconds,
    // down to 5 %.
    std::ofstream(folder.path() + "/tavo.ini", std::ios::binary)
        << "\"" << dimMinutes << "\",\"" << level << "\"\r\n\"1\",\"1\"\r\n";
  }

  pid_t spawn() {
    const pid_t child = ::fork();
    // The child inherits the test's environment, and with it the address of the session bus. execl
    // returns only if it fails; _exit then ends the child at once, so that it does not go on
    // running the tests as a second copy of this process.
    if (child == 0) {
      ::execl(program.c_str(), program.c_str(), nullptr);
      ::_exit(127);
    }
    return child;
  }
  // Starts the program and waits until its window is up and its service answers.
  void start() {
    // Kept in the fixture before the first check, so that TearDown ends the program even if its
    // window never shows.
    pid = spawn();
    ASSERT_TRUE(waitUntil([&] { return !windowsOf(display, pid).empty(); }, 20s))
        << "no window of the program";
    // Each try runs the command line as a process of its own. Exit code 0 alone is not enough: a
    // status that still has a "mixer:" entry means the sound is not ready, and a dim or a look at
    // the restored level would come too early.
    ASSERT_TRUE(waitUntil([&] {
      const test::CommandResult r = tavo("--status");
      return r.status == 0 && r.output.find("mixer:") == std::string::npos;
    })) << "no service, or no mixer";
  }
  // SIGKILL cannot be caught, so the program gets no chance to put the volume back or write its
  // settings. The wait makes sure it is gone when this returns.
  void killHard() {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    // The id is reaped and may be given to another process, so TearDown must not signal it.
    // start() can be called again after this.
    pid = 0;
  }
  int terminate() {
    ::kill(pid, SIGTERM);
    // Not 0, so that a failed waitpid() is not taken for a normal end.
    int status = -1;
    ::waitpid(pid, &status, 0);
    pid = 0;
    // The raw wait status: 0 means a normal exit with code 0, while an end by a signal gives
    // another value.
    return status;
  }

  // Runs the program's command line; its exit code and everything it printed.
  test::CommandResult tavo(const std::string& arguments) {
    return test::runProgram(program, arguments);
  }

  // The record a dim leaves on disk while it runs; the next start reads it after a kill and
  // removes it.
  std::string restoreRecord() const { return folder.path() + "/tavo.restore"; }

  test::PrivateSessionBus bus;
  test::PrivatePulseServer pulse;
  TestFolder folder;
  Display* display = nullptr;
  std::string program;
  pid_t pid = 0;
  // A second start has its own id, so that the first program stays known to the test and to
  // TearDown.
  pid_t secondPid = 0;
};

TEST_F(RemoteProgramTest, TheCommandLineWithoutARunningTavoSaysSoAndFails) {
  // The exit codes form three groups: 0 for an answer, 1 for a valid request that finds no running
  // Tavo, 2 for a command line that is itself wrong. "--dim --stop" gets 2 although both options
  // are valid alone.
  struct Case {
    const char* arguments;
    int status;
    const char* says;
  };
  for (const Case& c : {Case{"--status", 1, "tavo: Tavo is not running in this session\n"},
                        Case{"--dim", 1, "tavo: Tavo is not running in this session\n"},
                        Case{"--stop", 1, "tavo: Tavo is not running in this session\n"},
                        Case{"--bogus", 2, "tavo: unknown option '--bogus'\n"},
                        Case{"stop", 2, "tavo: unexpected argument 'stop'\n"},
                        Case{"--dim --stop", 2, "tavo: one option at a time; '--stop' is extra\n"},
                        Case{"--version", 0, "tavo 1.0\n"}}) {
    const test::CommandResult r = tavo(c.arguments);
    EXPECT_EQ(r.status, c.status) << c.arguments;
    // Only the beginning is compared, so more text may follow the message.
    EXPECT_EQ(r.output.substr(0, std::strlen(c.says)), c.says) << c.arguments;
  }
  const test::CommandResult help = tavo("--help");
  EXPECT_EQ(help.status, 0);
  for (const char* option :
       {"--stop", "--dim", "--toggle-dim", "--toggle-play", "--status", "--version", "--report",
        "--days N", "--format", "-platform NAME", "-display DISPLAY"})
    EXPECT_NE(help.output.find(option), std::string::npos) << option;

  // Changes the environment of the test process, which the next command inherits. The private
  // address is put back straight after that one command, before the results are checked.
  setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus", 1);
  const test::CommandResult unreachable = tavo("--dim");
  setenv("DBUS_SESSION_BUS_ADDRESS", bus.address().c_str(), 1);
  EXPECT_EQ(unreachable.status, 1);
  EXPECT_NE(unreachable.output.find("no D-Bus session bus"), std::string::npos)
      << unreachable.output;
  EXPECT_FALSE(std::filesystem::exists(folder.path() + "/tavo.ini")) << "no window ran";
}

TEST_F(RemoteProgramTest, TheStatusAndTheBusSayWhatADimLowers) {
  // The settings() helper writes only the first two lines, which do not reach this item, so the
  // complete file is formatted from the values.
  SettingsValues programs;
  programs.dimprograms = 1;
  std::ofstream(folder.path() + "/tavo.ini", std::ios::binary) << formatSettings(programs);
  start();
  // The line breaks on both sides make this match a whole line, not a part of one.
  EXPECT_NE(tavo("--status").output.find("\ndim lowers: only the programs Tavo drives\n"),
            std::string::npos);
  // QtDBus keeps connections by name within the process, so each test that opens one uses a name
  // of its own.
  QDBusConnection client = QDBusConnection::connectToBus(QString::fromStdString(bus.address()),
                                                         QStringLiteral("dim-lowers-test"));
  QDBusMessage get = QDBusMessage::createMethodCall(
      kService, kPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
  get << kInterface << QStringLiteral("DimLowers");
  const QDBusMessage reply = client.call(get);
  ASSERT_FALSE(reply.arguments().isEmpty()) << reply.errorMessage().toStdString();
  // Get wraps its result in a D-Bus variant, so the value is unpacked twice: the reply's argument
  // to a QDBusVariant, and that to the string.
  EXPECT_EQ(reply.arguments().first().value<QDBusVariant>().variant().toString(), "programs");
}

TEST_F(RemoteProgramTest, TheCommandLineDrivesTheRunningTavoWithTheRulesOfItsWindow) {
  settings("5", "5");
  start();
  // The complete text is compared, so a line added to the status has to be added here too.
  EXPECT_EQ(tavo("--status").output,
            "dim AD vol: off\nOFF-ON dim: off\nOFF-ON play: off\n"
            "work timer: stopped, 0 min (total 0 min)\ndim lowers: the master volume\n");

  // The command returns once the dim is accepted, not when its five minutes are over; the effect
  // on the sink is therefore waited for.
  EXPECT_EQ(tavo("--dim").status, 0);
  EXPECT_TRUE(waitUntil([] { return sinkPercent() == 5; })) << "the sink went to 5 %";
  EXPECT_NE(tavo("--status").output.find("dim AD vol: running, "), std::string::npos);
  const test::CommandResult again = tavo("--dim");
  EXPECT_EQ(again.status, 1) << "the busy lock holds";
  EXPECT_EQ(again.output, "tavo: \"dim AD vol\" is disabled now\n");
  EXPECT_EQ(tavo("--stop").status, 0);
  EXPECT_TRUE(waitUntil([] { return sinkPercent() == 40; })) << "STOP put the level back";
  // rfind() with position 0 tests for a beginning. The level and the state are observed
  // separately, so each has a wait of its own.
  EXPECT_TRUE(waitUntil([&] { return tavo("--status").output.rfind("dim AD vol: off", 0) == 0; }));

  // The first toggle starts the cycle in its dim phase, 40 to 5 %; the second switches it off and
  // the level returns to 40 %.
  EXPECT_EQ(tavo("--toggle-dim").status, 0);
  EXPECT_TRUE(waitUntil([] { return sinkPercent() == 5; })) << "the dim cycle's dim phase";
  EXPECT_NE(tavo("--status").output.find("OFF-ON dim: dim phase"), std::string::npos);
  EXPECT_EQ(tavo("--toggle-dim").status, 0);
  EXPECT_TRUE(waitUntil([] { return sinkPercent() == 40; }));
  // No music player runs: the window says so in a box, and the caller hears it as a failure.
  const test::CommandResult play = tavo("--toggle-play");
  EXPECT_EQ(play.status, 1);
  EXPECT_EQ(play.output, "tavo: WinAMP window not found yet...\n");
  const test::CommandResult behindTheBox = tavo("--stop");
  EXPECT_EQ(behindTheBox.status, 1);
  EXPECT_EQ(behindTheBox.output, "tavo: a message box is open in Tavo\n");

  // The message box has not been answered and is still open; termination must get through to a
  // normal exit all the same.
  EXPECT_EQ(terminate(), 0);
  std::ifstream ini(folder.path() + "/tavo.ini", std::ios::binary);
  std::string first;
  // getline() removes the line feed but keeps the carriage return of the binary file, hence the \r
  // in the expected text.
  std::getline(ini, first);
  EXPECT_EQ(first, "\"5\",\"5\"\r") << "the shutdown wrote the settings";
}

TEST_F(RemoteProgramTest, ASecondStartBringsTheFirstWindowBackAndEnds) {
  start();
  const std::vector<Window> windows = windowsOf(display, pid);
  ASSERT_EQ(windows.size(), 1u);
  // Only a request to the window manager, which may act on it later. Without the wait below, the
  // second start could find a window that was never iconic, and the check for its return would
  // prove nothing.
  XIconifyWindow(display, windows[0], DefaultScreen(display));
  XFlush(display);
  ASSERT_TRUE(waitUntil([&] { return wmState(display, windows[0]) == IconicState; }));

  secondPid = spawn();
  int status = -1;
  // With WNOHANG the call gives 0 while the process runs and its id once it has ended; that last
  // call also fills in status.
  ASSERT_TRUE(waitUntil([&] { return ::waitpid(secondPid, &status, WNOHANG) == secondPid; }))
      << "the second start did not end";
  secondPid = 0;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_TRUE(waitUntil([&] { return wmState(display, windows[0]) == NormalState; }))
      << "the first window came back";
  // 0 means the child exists and has not ended.
  EXPECT_EQ(::waitpid(pid, nullptr, WNOHANG), 0) << "the first still runs";
  EXPECT_FALSE(std::filesystem::exists(folder.path() + "/tavo.ini"))
      << "the second start neither read nor wrote the settings";
}

TEST_F(RemoteProgramTest, AfterAKillDuringADimTheNextStartPutsTheLevelBack) {
  settings("5", "5");
  start();
  ASSERT_EQ(tavo("--dim").status, 0);
  ASSERT_TRUE(waitUntil([] { return sinkPercent() == 5; }));
  // The kill must not come before the record is on disk, or the next start would know no level to
  // go back to.
  ASSERT_TRUE(waitUntil([&] { return std::filesystem::exists(restoreRecord()); }));
  killHard();  // reaped: it writes nothing more
  ASSERT_EQ(sinkPercent(), 5) << "the kill left the speakers dimmed";
  // Read now for the failure message, since the start below removes the file.
  const std::string record = readText(restoreRecord());

  start();
  // No wait is needed: start() returns only when the mixer is open, and the level is put back by
  // then. The sink went from 40 to 5, stayed at 5 through the kill, and is at 40 again.
  EXPECT_EQ(sinkPercent(), 40) << "the start put the level from before the dim back; the record "
                               << "was \"" << record << "\"";
  EXPECT_FALSE(std::filesystem::exists(restoreRecord()));
}

TEST_F(RemoteProgramTest, AfterAKillALevelTheUserSetSinceIsLeftAlone) {
  settings("5", "5");
  start();
  ASSERT_EQ(tavo("--toggle-dim").status, 0);
  ASSERT_TRUE(waitUntil([] { return sinkPercent() == 5; }));
  ASSERT_TRUE(waitUntil([&] { return std::filesystem::exists(restoreRecord()); }));
  killHard();
  // Differs from the 5 % the dim had left, which shows the next start that somebody has set the
  // level since.
  setSinkPercent(60);

  // The start looks at the record when its mixer opens, before its service answers with the
  // mixer open: a put-back would be on the sink by now (as the test before sees).
  start();
  EXPECT_EQ(sinkPercent(), 60);
  // The record goes even though it was not applied, so that a later start does not act on an old
  // level.
  EXPECT_FALSE(std::filesystem::exists(restoreRecord()));
}

TEST_F(RemoteProgramTest, PropertiesAndTheirSignalsFollowTheWindow) {
  settings("5", "5");
  start();
  QDBusConnection client = QDBusConnection::connectToBus(QString::fromStdString(bus.address()),
                                                         QStringLiteral("remote-test"));
  ASSERT_TRUE(client.isConnected());
  ChangeRecorder recorder;
  // Connected before the first call, so that no change made by the test is missed.
  ASSERT_TRUE(client.connect(kService, kPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                             QStringLiteral("PropertiesChanged"), &recorder,
                             SLOT(changed(QString, QVariantMap, QStringList))));
  auto call = [&](const QString& method, const QVariantList& args = {}) {
    QDBusMessage m = QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
    m.setArguments(args);
    return client.call(m);
  };
  auto property = [&](const QString& name) {
    QDBusMessage m = QDBusMessage::createMethodCall(
        kService, kPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    m << kInterface << name;
    const QDBusMessage reply = client.call(m);
    // A reply without arguments becomes an invalid QVariant, which fails the comparison in the
    // test instead of reading from an empty list.
    return reply.arguments().isEmpty() ? QVariant()
                                       : reply.arguments().first().value<QDBusVariant>().variant();
  };

  QDBusMessage introspect = QDBusMessage::createMethodCall(
      kService, kPath, QStringLiteral("org.freedesktop.DBus.Introspectable"),
      QStringLiteral("Introspect"));
  // value(0) gives an empty string if the call failed, so each missing part is then reported by
  // name.
  const QString xml = client.call(introspect).arguments().value(0).toString();
  for (const char* part : {"<interface name=\"org.tavo.Tavo\">", "<method name=\"Stop\">",
                           "<method name=\"Dim\">", "<method name=\"ToggleDimCycle\">",
                           "<method name=\"TogglePlayCycle\">", "<method name=\"StartScan\">",
                           "<method name=\"WorkTimerPreset\">", "<method name=\"CountUpStart\">",
                           "<method name=\"CountUpPause\">", "<method name=\"CountUpStop\">",
                           "<property name=\"DimSecondsLeft\" type=\"i\" access=\"read\"/>",
                           "<property name=\"DimCycle\" type=\"s\" access=\"read\"/>"})
    EXPECT_TRUE(xml.contains(QString::fromLatin1(part))) << part;

  EXPECT_EQ(property(QStringLiteral("DimCycle")), QStringLiteral("off"));
  EXPECT_EQ(call(QStringLiteral("ToggleDimCycle")).type(), QDBusMessage::ReplyMessage);
  // The signal is awaited first; after it, the property and the sink are expected to agree without
  // a further wait.
  EXPECT_TRUE(test::waitUntil(
      [&] { return recorder.saw(QStringLiteral("DimCycle"), QStringLiteral("dim")); }));
  EXPECT_EQ(property(QStringLiteral("DimCycle")), QStringLiteral("dim"));
  EXPECT_EQ(sinkPercent(), 5);

  EXPECT_EQ(call(QStringLiteral("Dim")).type(), QDBusMessage::ReplyMessage);
  EXPECT_TRUE(test::waitUntil([&] { return recorder.saw(QStringLiteral("DimRunning"), true); }));
  // Five minutes are 300 seconds, so 298 is reached about two seconds in. The exact value must be
  // announced, which a signal at the start and end of the dim alone would not do.
  EXPECT_TRUE(
      test::waitUntil([&] { return recorder.saw(QStringLiteral("DimSecondsLeft"), 298); }, 5s))
      << "the seconds left count down";
  // The refusal is a D-Bus error with a name of its own, so a caller can tell a disabled control
  // from a failed call.
  const QDBusMessage locked = call(QStringLiteral("Dim"));
  EXPECT_EQ(locked.errorName(), QStringLiteral("org.tavo.Tavo.Error.Disabled"));
  EXPECT_EQ(call(QStringLiteral("Stop")).type(), QDBusMessage::ReplyMessage);
  EXPECT_TRUE(test::waitUntil([&] { return recorder.saw(QStringLiteral("DimRunning"), false); }));
  EXPECT_EQ(property(QStringLiteral("DimSecondsLeft")), 0);

  // An unknown preset is refused before a valid one is tried: "2h" gives the error, "1h" sets 60
  // minutes and starts the countdown that locks the count-up below.
  EXPECT_EQ(call(QStringLiteral("WorkTimerPreset"), {QStringLiteral("2h")}).errorName(),
            QStringLiteral("org.tavo.Tavo.Error.UnknownPreset"));
  EXPECT_EQ(call(QStringLiteral("WorkTimerPreset"), {QStringLiteral("1h")}).type(),
            QDBusMessage::ReplyMessage);
  EXPECT_TRUE(
      test::waitUntil([&] { return recorder.saw(QStringLiteral("WorkTimerMinutes"), 60); }));
  EXPECT_EQ(property(QStringLiteral("WorkTimerRunning")), true);
  EXPECT_EQ(call(QStringLiteral("CountUpStart")).errorName(),
            QStringLiteral("org.tavo.Tavo.Error.Disabled"))
      << "a running countdown locks the count-up group";
  QDBusConnection::disconnectFromBus(QStringLiteral("remote-test"));
}

// A dim handles events once a second; a question about the state is answered from what the window
// published, between those passes.
TEST_F(RemoteProgramTest, AQuestionDuringADimIsAnsweredWithoutWaitingForItsEventPass) {
  settings("5", "5");
  start();
  ASSERT_EQ(tavo("--dim").status, 0);
  ASSERT_TRUE(waitUntil([] { return sinkPercent() == 5; }));
  QDBusConnection client = QDBusConnection::connectToBus(QString::fromStdString(bus.address()),
                                                         QStringLiteral("question-test"));
  ASSERT_TRUE(client.isConnected());
  // Each question asked right after the answer to the one before: held for the pass, ten of them
  // would take nine seconds at the least.
  constexpr int kQuestions = 10;
  // The five minutes of the settings in seconds, the highest value the first answer may have.
  // After that each answer is the limit for the next: the time left may stay the same between two
  // questions but not grow, and must stay above 0.
  int left = 300;
  const auto began = std::chrono::steady_clock::now();
  for (int i = 0; i < kQuestions; ++i) {
    QDBusMessage getAll = QDBusMessage::createMethodCall(
        kService, kPath, QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("GetAll"));
    getAll << kInterface;
    const QDBusMessage reply = client.call(getAll);
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    // The map arrives still packed in D-Bus form; the cast unpacks it into names and values.
    const QVariantMap properties = qdbus_cast<QVariantMap>(reply.arguments().value(0));
    EXPECT_EQ(properties.value(QStringLiteral("DimRunning")), true);
    const int now = properties.value(QStringLiteral("DimSecondsLeft")).toInt();
    EXPECT_TRUE(now > 0 && now <= left) << now << " after " << left;
    left = now;
  }
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - began;
  // Ten questions give a limit of 5 seconds: well below the nine that waiting for the passes would
  // take, and with room for a slow machine.
  EXPECT_LT(took.count(), kQuestions / 2.0) << "the questions waited for the dim's passes";
  QDBusConnection::disconnectFromBus(QStringLiteral("question-test"));
  EXPECT_NE(tavo("--status").output.find("dim AD vol: running, "), std::string::npos);

  // A press still waits for the pass, and takes effect.
  EXPECT_EQ(tavo("--stop").status, 0);
  EXPECT_TRUE(waitUntil([] { return sinkPercent() == 40; }));
  EXPECT_TRUE(waitUntil([&] { return tavo("--status").output.rfind("dim AD vol: off", 0) == 0; }));
}

TEST_F(RemoteProgramTest, ADimThatRanOutRaisesADesktopNotification) {
  // On the same private bus as the program and started before it, so the notification finds a
  // receiver.
  test::RecordingNotificationServer server(QString::fromStdString(bus.address()));
  ASSERT_TRUE(server.start());
  settings("0.05", "5");  // three seconds
  start();
  ASSERT_EQ(tavo("--dim").status, 0);
  // The dim lasts three seconds; the longer limit leaves time for a slow start of the sound or the
  // bus.
  ASSERT_TRUE(test::waitUntil([&] { return !server.received.empty(); }, 15s)) << "no notification";
  EXPECT_EQ(server.received[0].appName, QStringLiteral("Tavo"));
  EXPECT_EQ(server.received[0].summary, QStringLiteral("Ad break over"));
  EXPECT_EQ(server.received[0].body, QStringLiteral("The volume is back at 40 %."));
  // Checked without a wait: the volume has to be back by the time the notification says so.
  EXPECT_EQ(sinkPercent(), 40);
}

}  // namespace
}  // namespace tavo

#include "remote_program_test.moc"
