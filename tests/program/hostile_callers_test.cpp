// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The shipped program against callers that do not play by the rules: a sound server that never
// answers or ends and comes back, many starts at once, a flood of presses behind a message box, an
// argument of 100 MB, a question about an interface it does not have, options it does not know.
#include <gtest/gtest.h>

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QString>
#include <QVariantMap>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "program/program_rig.h"
#include "stalled_sound_server.h"

namespace tavo {
namespace {

using namespace std::chrono_literals;
using test::ProgramRig;

const QString kService = QStringLiteral("org.tavo.Tavo");
const QString kPath = QStringLiteral("/org/tavo/Tavo");

class HostileCallers : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::getenv("TAVO_TEST_PULSE") == nullptr)
      GTEST_SKIP() << "TAVO_TEST_PULSE is not set: no PulseAudio server may be started here";
    if (const auto problem = tavo.problem()) FAIL() << *problem;
  }
  // The service's answer to `--status` within `within`.
  std::optional<std::string> statusWithin(std::chrono::milliseconds within) {
    std::optional<std::string> status;
    test::waitUntil(
        [&] {
          const test::CommandResult r = tavo.tavo("--status");
          if (r.status == 0) status = r.output;
          return status.has_value();
        },
        within);
    return status;
  }

  ProgramRig tavo{TAVO_BINARY};
};

// The window, the service and a second start do not wait for a sound server that never answers;
// what needs the mixer says it waits. The sound library gives up on the server after 30 s: a start
// that waited for it would take that long.
TEST_F(HostileCallers, AHungSoundServerHoldsUpNothingButTheVolume) {
  test::StalledSoundServer hung;
  ASSERT_TRUE(hung.listening());
  tavo.spawn();
  const std::optional<std::string> status = statusWithin(5s);
  ASSERT_TRUE(status) << "the service did not answer";
  // The service answers while the mixer still waits: it did not wait for the mixer.
  EXPECT_NE(status->find("mixer: waiting for the sound server"), std::string::npos) << *status;
  const test::CommandResult dim = tavo.tavo("--dim");
  EXPECT_EQ(dim.status, 1);
  EXPECT_EQ(dim.output, "tavo: Tavo is still waiting for the sound server\n");

  const auto second = std::chrono::steady_clock::now();
  EXPECT_EQ(tavo.tavo("").status, 0) << "a second start raises the first and ends";
  EXPECT_LT(std::chrono::steady_clock::now() - second, 10s);
}

// Of ten starts at once only the one that stays reaches the sound server: the single instance is
// decided first.
TEST_F(HostileCallers, OfTenStartsAtOnceOnlyTheOneThatStaysReachesTheSoundServer) {
  test::StalledSoundServer hung;
  ASSERT_TRUE(hung.listening());
  std::vector<pid_t> starts;
  for (int i = 0; i < 10; ++i) starts.push_back(tavo.spawn());
  std::vector<pid_t> ended, stayed;
  for (pid_t p : starts)
    (test::waitUntil([&] { return ::waitpid(p, nullptr, WNOHANG) == p; }, 5s) ? ended : stayed)
        .push_back(p);
  ASSERT_EQ(ended.size(), 9u);
  // The one that stays connects; whatever the nine that ended made is accepted by then.
  EXPECT_TRUE(test::waitUntil([&] { return hung.connectedFrom(stayed.front()); }, 5s));
  ASSERT_TRUE(hung.connectionsMadeSoFar());
  for (pid_t p : ended) EXPECT_FALSE(hung.connectedFrom(p)) << "one that ended reached it too";
  for (pid_t p : starts) ::kill(p, SIGKILL), ::waitpid(p, nullptr, 0);
}

// A sound server that comes after Tavo is found: the mixer is tried again until it opens.
TEST_F(HostileCallers, ASoundServerThatComesLaterIsFound) {
  tavo.soundServer().stop();
  tavo.spawn();
  ASSERT_TRUE(statusWithin(5s)) << "the service did not answer";
  // The service may answer while the first attempt to open the mixer is still under way.
  std::string status;
  EXPECT_TRUE(test::waitUntil(
      [&] {
        status = tavo.tavo("--status").output;
        return status.find("mixer: none") != std::string::npos;
      },
      5s))
      << status;
  ASSERT_TRUE(tavo.soundServer().start());
  ASSERT_TRUE(test::setSinkPercent(40));
  EXPECT_TRUE(test::waitUntil(
      [&] { return tavo.tavo("--status").output.find("mixer:") == std::string::npos; }, 20s))
      << "the mixer never opened: " << tavo.tavo("--status").output;
  EXPECT_EQ(tavo.tavo("--toggle-dim").status, 0);
  EXPECT_TRUE(test::waitUntil([] { return test::sinkPercent() == 5; }, 3s));
}

// A sound server that stops answering while the mixer is open holds up only the volume controls: a
// dim cycle switched off meanwhile gives the level back once the server answers again, and the
// controls come back.
TEST_F(HostileCallers, ASoundServerThatStopsAnsweringHoldsUpOnlyTheVolume) {
  ASSERT_TRUE(tavo.start());
  ASSERT_EQ(tavo.tavo("--toggle-dim").status, 0);
  ASSERT_TRUE(test::waitUntil([] { return test::sinkPercent() == 5; }, 3s));

  tavo.soundServer().signal(SIGSTOP);
  // Switched off, the cycle's write of the level goes unanswered; then the window knows. The server
  // stays stopped until the end of these checks: a window that waited for it would not answer.
  EXPECT_EQ(tavo.tavo("--toggle-dim").status, 0);
  const std::optional<std::string> status = statusWithin(5s);
  ASSERT_TRUE(status) << "the service did not answer";
  EXPECT_NE(status->find("OFF-ON dim: off"), std::string::npos) << *status;
  EXPECT_NE(status->find("mixer: the sound server does not answer"), std::string::npos) << *status;
  const test::CommandResult dim = tavo.tavo("--dim");
  EXPECT_EQ(dim.status, 1);
  EXPECT_EQ(dim.output, "tavo: the sound server does not answer\n");

  tavo.soundServer().signal(SIGCONT);
  EXPECT_TRUE(test::waitUntil(
      [&] { return tavo.tavo("--status").output.find("mixer:") == std::string::npos; }, 10s))
      << tavo.tavo("--status").output;
  EXPECT_TRUE(test::waitUntil([] { return test::sinkPercent() == 40; }, 3s))
      << "left dimmed at " << test::sinkPercent().value_or(-1);
  EXPECT_EQ(tavo.tavo("--toggle-dim").status, 0);
  EXPECT_TRUE(test::waitUntil([] { return test::sinkPercent() == 5; }, 3s)) << "it dims again";
}

// A sound server that ends while a dim holds the volume, and comes back with the sink where the
// dim left it: the dim's end cannot give the level back, the window says the server has gone, and
// once it is back the mixer opens again and the level is put back; the next dim starts from the
// user's level, not from the one Tavo left.
TEST_F(HostileCallers, ASoundServerThatEndsAndComesBackGetsTheLevelBack) {
  tavo.soundServer().stop();
  ASSERT_TRUE(tavo.soundServer().start(true));
  ASSERT_TRUE(test::setSinkPercent(70));
  tavo.settings("0.1", "5");
  ASSERT_TRUE(tavo.start());
  ASSERT_EQ(tavo.tavo("--dim").status, 0);
  ASSERT_TRUE(test::waitUntil([] { return test::sinkPercent() == 5; }, 3s));
  tavo.soundServer().signal(SIGKILL);
  tavo.soundServer().stop();
  std::string status;
  EXPECT_TRUE(test::waitUntil(
      [&] {
        status = tavo.tavo("--status").output;
        return status.find("dim AD vol: off") != std::string::npos &&
               status.find("mixer: none") != std::string::npos;
      },
      15s))
      << status;
  EXPECT_TRUE(std::filesystem::exists(tavo.restoreRecord()));

  ASSERT_TRUE(tavo.soundServer().start(true));
  ASSERT_EQ(test::sinkPercent(), 5) << "the server did not keep the sink's level";
  EXPECT_TRUE(test::waitUntil([] { return test::sinkPercent() == 70; }, 40s))
      << "left at " << test::sinkPercent().value_or(-1) << ": " << tavo.tavo("--status").output;
  EXPECT_TRUE(test::waitUntil([&] { return !std::filesystem::exists(tavo.restoreRecord()); }, 3s));
  ASSERT_TRUE(test::waitUntil(
      [&] { return tavo.tavo("--status").output.find("mixer:") == std::string::npos; }, 5s));
  ASSERT_EQ(tavo.tavo("--dim").status, 0);
  EXPECT_TRUE(test::waitUntil([] { return test::sinkPercent() == 5; }, 3s));
  EXPECT_TRUE(test::waitUntil([] { return test::sinkPercent() == 70; }, 15s));
}

// Of ten starts at once one stays, and it has the mixer.
TEST_F(HostileCallers, TenStartsAtOnceLeaveOneTavoWithAMixer) {
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    std::vector<pid_t> starts;
    for (int i = 0; i < 10; ++i) starts.push_back(tavo.spawn());
    int running = 0;
    for (pid_t p : starts) {
      int status = 0;
      const bool ended = test::waitUntil([&] { return ::waitpid(p, &status, WNOHANG) == p; }, 5s);
      if (!ended) {
        ++running;
        continue;
      }
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_EQ(running, 1);
    const std::optional<std::string> status = statusWithin(5s);
    ASSERT_TRUE(status);
    EXPECT_TRUE(test::waitUntil(
        [&] { return tavo.tavo("--status").output.find("mixer:") == std::string::npos; }, 5s))
        << *status;
    EXPECT_EQ(tavo.tavo("--toggle-dim").status, 0);
    EXPECT_TRUE(test::waitUntil([] { return test::sinkPercent() == 5; }, 3s)) << "it dims";
    EXPECT_EQ(tavo.tavo("--toggle-dim").status, 0);
    EXPECT_TRUE(test::waitUntil([] { return test::sinkPercent() == 40; }, 3s));
    for (pid_t p : starts) ::kill(p, SIGTERM);
    for (pid_t p : starts) ::waitpid(p, nullptr, 0);
  }
}

// A flood of presses whose handler refuses its field: one box, the caller of that press told its
// text, every other press told a box is open; the service answers all the while.
TEST_F(HostileCallers, AFloodOfPressesBehindAMessageBoxStacksNoBoxes) {
  tavo.settings("abc", "5");
  ASSERT_TRUE(tavo.start());
  const std::string command = "for p in $(seq 8); do (for i in $(seq 25); do " + tavo.program() +
                              " --dim 2>&1 & done; wait) & done; wait";
  const test::CommandResult flood = test::run(command);
  int failed = 0, busy = 0, other = 0;
  std::size_t at = 0;
  for (std::size_t end; (end = flood.output.find('\n', at)) != std::string::npos; at = end + 1) {
    const std::string line = flood.output.substr(at, end - at);
    if (line == "tavo: a message box is open in Tavo")
      ++busy;
    else if (line.rfind("tavo: \"dim ad [min]\"", 0) == 0)
      ++failed;
    else
      ++other;
  }
  EXPECT_EQ(failed, 1) << flood.output.substr(0, 2000);
  EXPECT_EQ(busy, 199);
  EXPECT_EQ(other, 0) << flood.output.substr(0, 2000);
  EXPECT_TRUE(statusWithin(2s));
}

// The peak of the memory process `pid` has held, in kilobytes.
long peakKilobytesOf(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  return 0;
}

// An argument of 100 MB is refused for its length before the service copies it, and the service
// goes on answering. The bus library and the toolkit hold it once each before the service sees
// it (about 300 MB); converting it as well made that half as much again.
TEST_F(HostileCallers, AHugeArgumentIsRefusedForItsLengthAndTheServiceStaysResponsive) {
  ASSERT_TRUE(tavo.start());
  QDBusConnection client = QDBusConnection::sessionBus();
  ASSERT_TRUE(client.isConnected());
  QDBusMessage call = QDBusMessage::createMethodCall(
      kService, kPath, QStringLiteral("org.tavo.Tavo"), QStringLiteral("WorkTimerPreset"));
  call << QString(100'000'000, QLatin1Char('x'));
  const long before = peakKilobytesOf(tavo.pid());
  // A service that hung on it would leave the call to end with its timeout, not with this error.
  const QDBusMessage reply = client.call(call, QDBus::Block, 60000);
  EXPECT_EQ(reply.errorName(), QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"));
  EXPECT_EQ(reply.errorMessage(),
            QStringLiteral("a preset name has at most 16 characters; this one has 100000000"));
  EXPECT_LT(peakKilobytesOf(tavo.pid()) - before, 400 * 1024) << "kilobytes more at the peak";
  EXPECT_TRUE(statusWithin(2s)) << "the service no longer answers";
  EXPECT_EQ(tavo.tavo("--toggle-dim").status, 0);
}

// Properties of an interface the object does not have: the standard error, not Tavo's.
TEST_F(HostileCallers, PropertiesOfAnUnknownInterfaceAreTheStandardError) {
  ASSERT_TRUE(tavo.start());
  QDBusConnection client = QDBusConnection::sessionBus();
  auto getAll = [&](const QString& interface) {
    QDBusMessage call = QDBusMessage::createMethodCall(
        kService, kPath, QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("GetAll"));
    call << interface;
    return client.call(call);
  };
  const QDBusMessage unknown = getAll(QStringLiteral("org.example.Nothing"));
  EXPECT_EQ(unknown.errorName(), QStringLiteral("org.freedesktop.DBus.Error.UnknownInterface"));
  const QDBusMessage own = getAll(QStringLiteral("org.tavo.Tavo"));
  ASSERT_EQ(own.type(), QDBusMessage::ReplyMessage);
  const QVariantMap properties = qdbus_cast<QVariantMap>(own.arguments().value(0));
  EXPECT_TRUE(properties.contains(QStringLiteral("DimRunning")));
  EXPECT_EQ(properties.value(QStringLiteral("Mixer")), QStringLiteral("open"));
}

// A wrong option, with one dash or two, prints the usage and exits 2, and the running Tavo hears
// nothing of it; the toolkit's own options, a value missing aside, still start the window.
TEST_F(HostileCallers, UnknownOptionsPrintTheUsageAndTouchNothing) {
  tavo.settings("5", "5");
  ASSERT_TRUE(tavo.start());
  for (const char* arguments :
       {"-dim", "-x", "-version", "--bogus", "-stop", "-platform", "-display :0 --dim", "stop",
        "--", "--dim=now", "--dim --", "--days 7 --dim", "-style", "-stylesheet=", "-reverse --dim",
        "--display :0", "-styles Fusion"}) {
    const test::CommandResult r = tavo.tavo(arguments);
    EXPECT_EQ(r.status, 2) << arguments;
    EXPECT_NE(r.output.find("Usage: tavo [OPTION]"), std::string::npos) << arguments;
  }
  EXPECT_EQ(tavo.tavo("--status").output.rfind("dim AD vol: off", 0), 0u);
  EXPECT_EQ(tavo.killHardAndReadSink(), 40) << "no dim started";

  const std::string sheet = tavo.folder() + "/look.qss";
  std::ofstream(sheet) << "QPushButton { font-weight: bold; }\n";
  const pid_t offscreen = ::fork();
  if (offscreen == 0) {
    ::execl(tavo.program().c_str(), tavo.program().c_str(), "-platform", "offscreen",
            "-style=Fusion", "--reverse", "-stylesheet", sheet.c_str(), nullptr);
    ::_exit(127);
  }
  EXPECT_TRUE(statusWithin(10s)) << "the toolkit's options started the window";
  ::kill(offscreen, SIGTERM);
  ::waitpid(offscreen, nullptr, 0);
}

}  // namespace
}  // namespace tavo
