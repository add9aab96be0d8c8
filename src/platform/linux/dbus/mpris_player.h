// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDBusConnection>
#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/desktop.h"

namespace tavo {

// The music player remote over MPRIS on the D-Bus session bus. No player window class exists
// here: a lookup picks one of the players that offer org.mpris.MediaPlayer2.*, and its handle is
// the player's process id.
class MprisPlayer : public PlayerRemote {
 public:
  // On the session bus, connected at the first lookup so that start-up does not wait for it.
  MprisPlayer() = default;
  explicit MprisPlayer(const QDBusConnection& bus) : bus_(bus) {}

  // Ignores the class. Picks, in this order: the player that is the expected task or one of its
  // children; one whose bus name or identity is the expected program's name; one that is playing;
  // the first by bus name. While only the started player will do, the first alone.
  std::int32_t findWindow(const std::string& windowClass) override;
  // 40045 Play, 40046 PlayPause; other ids, and a player that has gone, do nothing.
  void sendCommand(std::int32_t handle, int commandId) override;
  void expectPlayer(std::int32_t taskId, const std::string& commandLine, bool startedOnly) override;
  bool isExpectedPlayer(std::int32_t handle) override;

 private:
  struct Player {
    QString service;
    std::int32_t pid = 0;
  };
  std::vector<Player> players();
  QString property(const QString& service, const QString& interface, const QString& name);
  bool isTaskOrChild(std::int32_t pid) const;
  bool hasProgramName(const Player& player);

  QDBusConnection& bus();

  std::optional<QDBusConnection> bus_;
  std::int32_t expectedTask_ = 0;
  QString expectedProgram_;  // lower case, without folder
  bool startedOnly_ = false;
  std::int32_t foundHandle_ = 0;
  QString foundService_;
  bool foundExpected_ = false;
};

}  // namespace tavo
