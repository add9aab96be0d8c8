// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A media player of the tests' own: it offers MPRIS on the session bus and appends every call it
// receives, with the playback status that follows, to a log file.
//
//   tavo_mpris_test_player --name NAME [--identity TEXT] [--status Playing|Paused|Stopped]
//                          [--delay-ms N] [--log FILE]
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QFile>
#include <QTimer>
#include <cstdio>

namespace {

// The state both adaptors share: they keep a pointer to it and hold no status of their own, so a
// call on one interface is logged with the status set through the other.
class Player : public QObject {
 public:
  QString identity;
  QString status = QStringLiteral("Stopped");
  QString logPath;

  // Opens and closes the log on each call, so a line is in the file by the time this returns and a
  // test can read it while the player runs. Without a path, or if the file cannot be opened, the
  // call goes unlogged.
  void record(const QString& call) {
    QFile log(logPath);
    if (logPath.isEmpty() || !log.open(QIODevice::Append)) return;
    log.write((call + QLatin1Char(' ') + status + QLatin1Char('\n')).toUtf8());
  }
};

class RootAdaptor : public QDBusAbstractAdaptor {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
  Q_PROPERTY(QString Identity READ identity)
  Q_PROPERTY(bool CanQuit READ yes)
  Q_PROPERTY(bool CanRaise READ no)
  Q_PROPERTY(bool HasTrackList READ no)

 public:
  explicit RootAdaptor(Player* player) : QDBusAbstractAdaptor(player), player_(player) {}
  QString identity() const { return player_->identity; }
  bool yes() const { return true; }
  bool no() const { return false; }

 public slots:
  void Raise() { player_->record(QStringLiteral("Raise")); }
  // Logged first, then the event loop is told to end, which makes main() return 0.
  void Quit() {
    player_->record(QStringLiteral("Quit"));
    QCoreApplication::quit();
  }

 private:
  Player* player_;
};

class PlayerAdaptor : public QDBusAbstractAdaptor {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
  Q_PROPERTY(QString PlaybackStatus READ status)
  Q_PROPERTY(bool CanPlay READ yes)
  Q_PROPERTY(bool CanPause READ yes)
  Q_PROPERTY(bool CanControl READ yes)

 public:
  explicit PlayerAdaptor(Player* player) : QDBusAbstractAdaptor(player), player_(player) {}
  QString status() const { return player_->status; }
  bool yes() const { return true; }

 public slots:
  void Play() { set(QStringLiteral("Play"), QStringLiteral("Playing")); }
  void Pause() { set(QStringLiteral("Pause"), QStringLiteral("Paused")); }
  void Stop() { set(QStringLiteral("Stop"), QStringLiteral("Stopped")); }
  // Only "Playing" turns into "Paused"; "Stopped", like any other status text, turns into
  // "Playing".
  void PlayPause() {
    set(QStringLiteral("PlayPause"), player_->status == QStringLiteral("Playing")
                                         ? QStringLiteral("Paused")
                                         : QStringLiteral("Playing"));
  }
  // Skipping leaves the status alone, so the log repeats the current one, as in "Next Playing".
  void Next() { player_->record(QStringLiteral("Next")); }
  void Previous() { player_->record(QStringLiteral("Previous")); }

 private:
  // The status must change before record() reads it: Pause while playing logs "Pause Paused", not
  // "Pause Playing".
  void set(const QString& call, const QString& status) {
    player_->status = status;
    player_->record(call);
  }
  Player* player_;
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCommandLineParser parser;
  const QCommandLineOption name(QStringLiteral("name"), QStringLiteral("bus name suffix"),
                                QStringLiteral("name"));
  const QCommandLineOption identity(QStringLiteral("identity"), QStringLiteral("identity"),
                                    QStringLiteral("text"));
  // The text is not checked against the three known states; it is shown to clients and logged as
  // given.
  const QCommandLineOption status(QStringLiteral("status"), QStringLiteral("playback status"),
                                  QStringLiteral("status"), QStringLiteral("Stopped"));
  const QCommandLineOption delay(QStringLiteral("delay-ms"),
                                 QStringLiteral("wait before appearing on the bus"),
                                 QStringLiteral("ms"), QStringLiteral("0"));
  const QCommandLineOption log(QStringLiteral("log"), QStringLiteral("call log"),
                               QStringLiteral("file"));
  parser.addOptions({name, identity, status, delay, log});
  parser.process(app);
  if (!parser.isSet(name)) {
    std::fprintf(stderr, "--name is needed\n");
    return 2;
  }

  Player player;
  player.identity = parser.isSet(identity) ? parser.value(identity) : parser.value(name);
  player.status = parser.value(status);
  player.logPath = parser.value(log);
  // Created with new and not stored, because the adaptors become children of player, which deletes
  // them. Being its children is also how Qt finds them when player is registered.
  new RootAdaptor(&player);
  new PlayerAdaptor(&player);

  const QString service = QStringLiteral("org.mpris.MediaPlayer2.") + parser.value(name);
  // Even a delay of 0 fires only once exec() runs, which exit(1) below relies on: it has no effect
  // before the loop has started. The captured locals stay alive because main() is still inside
  // exec(). Text that is not a number counts as 0.
  QTimer::singleShot(parser.value(delay).toInt(), [&] {
    QDBusConnection bus = QDBusConnection::sessionBus();
    // The object goes first, so a client that sees the name appear can call it at once.
    // Registering the name fails if another process already holds it.
    if (!bus.registerObject(QStringLiteral("/org/mpris/MediaPlayer2"), &player) ||
        !bus.registerService(service)) {
      std::fprintf(stderr, "cannot offer %s on the session bus\n", qPrintable(service));
      QCoreApplication::exit(1);
    }
  });
  return QCoreApplication::exec();
}

#include "mpris_test_player.moc"
