// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/dbus/mpris_player.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>
#include <QFileInfo>
#include <QProcess>
#include <algorithm>

#include "platform/linux/process_tree.h"

namespace tavo {

namespace {

const QString kPrefix = QStringLiteral("org.mpris.MediaPlayer2.");
const QString kPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kRootInterface = QStringLiteral("org.mpris.MediaPlayer2");
const QString kPlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
// A player that hangs must not freeze the window for D-Bus's default 25 seconds.
constexpr int kCallTimeoutMs = 1000;
}  // namespace

QDBusConnection& MprisPlayer::bus() {
  if (!bus_) bus_ = QDBusConnection::sessionBus();
  return *bus_;
}

// Lists the players as pairs of bus name and process id. With no bus or no answer the list is
// empty, which callers treat as no player.
std::vector<MprisPlayer::Player> MprisPlayer::players() {
  std::vector<Player> result;
  QDBusConnectionInterface* daemon = bus().interface();
  if (!daemon) return result;
  const QDBusReply<QStringList> names = daemon->registeredServiceNames();
  if (!names.isValid()) return result;
  QStringList services;
  for (const QString& name : names.value())
    if (name.startsWith(kPrefix)) services.append(name);
  // Sorted so that findWindow's passes, which take the first match, do not depend on the order the
  // bus lists names in.
  services.sort();
  for (const QString& service : services) {
    const QDBusReply<uint> pid = daemon->servicePid(service);
    // Without a process id a player has no handle to stand for it.
    if (pid.isValid() && pid.value() > 0 && pid.value() <= INT32_MAX)
      result.push_back({service, static_cast<std::int32_t>(pid.value())});
  }
  return result;
}

QString MprisPlayer::property(const QString& service, const QString& interface,
                              const QString& name) {
  QDBusMessage get = QDBusMessage::createMethodCall(
      service, kPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
  get << interface << name;
  const QDBusMessage reply = bus().call(get, QDBus::Block, kCallTimeoutMs);
  // An error, a timeout and a property that is not there all give an empty string, which matches
  // none of the values the callers look for.
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return {};
  return qvariant_cast<QDBusVariant>(reply.arguments().first()).variant().toString();
}

bool MprisPlayer::isTaskOrChild(std::int32_t pid) const {
  // 0 means no task is expected, and 1 is the init process, from which nearly every process
  // descends, so it would match any player.
  return expectedTask_ > 1 && descendsFrom(pid, expectedTask_);
}

bool MprisPlayer::hasProgramName(const Player& player) {
  // Without this, a player whose Identity cannot be read would match, as both strings would be
  // empty.
  if (expectedProgram_.isEmpty()) return false;
  // "org.mpris.MediaPlayer2.name" or "...name.instance123".
  const QString name = player.service.mid(kPrefix.size()).section(QLatin1Char('.'), 0, 0);
  // The bus name is compared first because it costs no call; asking for the Identity can block for
  // up to a second.
  if (name.compare(expectedProgram_, Qt::CaseInsensitive) == 0) return true;
  const QString identity = property(player.service, kRootInterface, QStringLiteral("Identity"));
  return identity.compare(expectedProgram_, Qt::CaseInsensitive) == 0;
}

void MprisPlayer::expectPlayer(std::int32_t taskId, const std::string& commandLine,
                               bool startedOnly) {
  expectedTask_ = taskId;
  startedOnly_ = startedOnly;
  const QStringList words = QProcess::splitCommand(QString::fromStdString(commandLine));
  // For "/opt/my player/play" --loop, with the quotes, this gives play. The case is kept, since
  // hasProgramName ignores it.
  expectedProgram_ = words.isEmpty() ? QString() : QFileInfo(words.first()).fileName();
}

// Runs up to four passes, each acting only while nothing is chosen, so an earlier rule beats a
// later one whatever the order of the players.
std::int32_t MprisPlayer::findWindow(const std::string&) {
  const std::vector<Player> all = players();
  const Player* chosen = nullptr;
  bool expected = true;
  for (const Player& p : all)
    if (!chosen && isTaskOrChild(p.pid)) chosen = &p;
  if (!startedOnly_) {
    for (const Player& p : all)
      if (!chosen && hasProgramName(p)) chosen = &p;
    // Neither the task nor the program name matched: what the passes below choose can still be
    // used, but isExpectedPlayer() will deny it.
    if (!chosen) expected = false;
    for (const Player& p : all)
      if (!chosen &&
          property(p.service, kPlayerInterface, QStringLiteral("PlaybackStatus")) == "Playing")
        chosen = &p;
    if (!chosen && !all.empty()) chosen = &all.front();
  }

  // Copied because chosen points into the local list. A failed lookup clears all three, so an
  // earlier player is not taken for the current one.
  foundHandle_ = chosen ? chosen->pid : 0;
  foundService_ = chosen ? chosen->service : QString();
  foundExpected_ = chosen && expected;
  return foundHandle_;
}

// Knows only the latest findWindow() result; a handle from an earlier lookup is refused unless it
// is the same process id.
bool MprisPlayer::isExpectedPlayer(std::int32_t handle) {
  return handle != 0 && handle == foundHandle_ && foundExpected_;
}

void MprisPlayer::sendCommand(std::int32_t handle, int commandId) {
  QString method;
  if (commandId == 40045) method = QStringLiteral("Play");
  if (commandId == 40046) method = QStringLiteral("PlayPause");
  if (method.isEmpty() || handle == 0) return;
  // The player found last, if it is still the process of the handle; else any of its names.
  QString service;
  QDBusConnectionInterface* daemon = bus().interface();
  if (!foundService_.isEmpty() && handle == foundHandle_ && daemon) {
    // The name may have passed to another process since the lookup, so its process id is asked for
    // again before it is used.
    const QDBusReply<uint> pid = daemon->servicePid(foundService_);
    if (pid.isValid() && static_cast<std::int32_t>(pid.value()) == handle) service = foundService_;
  }
  if (service.isEmpty()) {
    // One process may own several player names; the first in sorted order is taken.
    for (const Player& p : players())
      if (p.pid == handle) {
        service = p.service;
        break;
      }
  }
  if (service.isEmpty()) return;
  const QDBusMessage call =
      QDBusMessage::createMethodCall(service, kPath, kPlayerInterface, method);
  // Waits up to kCallTimeoutMs for the player, but its answer is dropped, so the caller does not
  // learn of a failure.
  bus().call(call, QDBus::Block, kCallTimeoutMs);
}

}  // namespace tavo
