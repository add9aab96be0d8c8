// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "program.h"

#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QIcon>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTimer>
#include <QWindow>
#include <csignal>
#include <functional>
#include <utility>

#include "app/main_controller.h"
#include "platform/linux/sound/alsa_mixer.h"
#include "session/bus_names.h"
#include "session/command_line.h"
#include "session/dbus_service.h"
#include "session/external_controls.h"
#include "session/linux_desktop.h"
#include "ui/form_view.h"
#include "ui/main_window.h"

namespace {

// A relative data path is looked up beside the program (a build folder), then in the data folder
// of the installation the program runs from, wherever it was installed, then in the configured one.
std::string resolveDataPath(const std::string& setting) {
  const QString path = QString::fromStdString(setting);
  if (path.isEmpty() || path.contains(QStringLiteral("://")) || QDir::isAbsolutePath(path))
    return setting;
  const QString programFolder = QCoreApplication::applicationDirPath();
  for (const QString& folder :
       {programFolder, QDir(programFolder).filePath(QStringLiteral(TAVO_DATA_DIR_FROM_PROGRAM)),
        QStringLiteral(TAVO_DATA_DIR)}) {
    const QFileInfo candidate(QDir(folder).filePath(path));
    if (candidate.exists()) return candidate.absoluteFilePath().toStdString();
  }
  return setting;
}

// The window icon in the sizes window managers and task switchers draw, each from its own bitmap:
// the desktop's icon theme may draw its own version of it; installed, hicolor has the package's;
// run from a build folder, the sizes copied beside the program. The SVG is left to those that
// ask for a scalable icon: drawing it would load Qt's SVG plugin for a picture of a few pixels.
QIcon programIcon() {
  QStringList folders;
  const QStringList dataFolders =
      QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
  QStringList themes{QStringLiteral("hicolor")};
  if (const QString theme = QIcon::themeName(); !theme.isEmpty() && theme != themes.front())
    themes.prepend(theme);
  for (const QString& theme : themes)
    for (const QString& data : dataFolders)
      folders << data + QStringLiteral("/icons/") + theme + QStringLiteral("/%1x%1/apps");
  folders << QCoreApplication::applicationDirPath() + QStringLiteral("/icons/%1x%1");
  for (const QString& folder : folders) {
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64, 128}) {
      const QString file = folder.arg(size) + QStringLiteral("/tavo.png");
      // Read when the window manager is given the icon, not here.
      if (QFileInfo::exists(file)) icon.addFile(file, QSize(size, size));
    }
    if (!icon.isNull()) return icon;
  }
  return {};
}

// Runs `work` once, right after the window's first frame: on its first expose, through the event
// loop, so that the frame is painted before. A window the desktop keeps from the screen (started
// minimised) gets it after a while all the same.
class AfterFirstFrame : public QObject {
 public:
  AfterFirstFrame(QWindow& window, std::function<void()> work) : work_(std::move(work)) {
    window.installEventFilter(this);
    unshown_.setSingleShot(true);
    QObject::connect(&unshown_, &QTimer::timeout, this, &AfterFirstFrame::run);
    unshown_.start(kUnshownMs);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed()) {
      watched->removeEventFilter(this);
      QTimer::singleShot(0, this, &AfterFirstFrame::run);
    }
    return false;
  }

 private:
  static constexpr int kUnshownMs = 2000;

  void run() {
    unshown_.stop();
    if (std::function<void()> work = std::exchange(work_, nullptr)) work();
  }

  std::function<void()> work_;
  QTimer unshown_;
};

int signalPipe[2] = {-1, -1};

void onTerminate(int) {
  const char byte = 1;
  [[maybe_unused]] const ssize_t n = ::write(signalPipe[1], &byte, 1);
}

// SIGTERM, SIGINT and SIGHUP close the window like its close box, so the shutdown runs.
void closeOnSignals(QWidget& window) {
  if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &window);
  QObject::connect(notifier, &QSocketNotifier::activated, &window, [&window] {
    char byte;
    while (::read(signalPipe[0], &byte, 1) > 0) {
    }
    window.close();
  });
  struct sigaction action {};
  action.sa_handler = onTerminate;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGHUP, &action, nullptr);
}

}  // namespace

namespace tavo {

int runProgram(int argc, char** argv, const MixerWrapper& wrapMixer,
               const StreamsWrapper& wrapStreams) {
  // On a Wayland session the window stays on XWayland, where its attention hint and taking the
  // focus back after a start work, unless the user picked a platform.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY"))
    qputenv("QT_QPA_PLATFORM", "xcb");
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Tavo"));
  QApplication::setDesktopFileName(QStringLiteral("tavo"));

  // One Tavo per session: a second start brings the first to the front before it reads or
  // changes anything, and before it reaches the sound server.
  tavo::registerDBusTypes();
  QDBusConnection bus = QDBusConnection::sessionBus();
  tavo::keepReadingWhateverArrives(bus);
  // The object is there before the name is ours: a command sent while the window is being built
  // waits for it instead of finding nothing at the path.
  std::unique_ptr<tavo::DBusNode> busObject = bus.isConnected() ? tavo::exportNode(bus) : nullptr;
  if (bus.isConnected() && !bus.registerService(tavo::dbus_names::kService)) {
    if (bus.interface()->isServiceRegistered(tavo::dbus_names::kService))
      return tavo::raiseRunningInstance(bus);
    // A bus that refuses the name for another reason: run, only without the remote control.
  }

  // The master volume of the desktop, opened once the window is on screen.
  tavo::AlsaMixer alsaMixer;
  alsaMixer.setHandlerRunner(&tavo::FormView::handle);
  const std::unique_ptr<tavo::Mixer> wrapped = wrapMixer ? wrapMixer(alsaMixer) : nullptr;
  tavo::Mixer& mixer = wrapped ? *wrapped : alsaMixer;
  tavo::LinuxDesktop services(mixer, wrapStreams);
  tavo::MainController controller(
      services.desktop(),
      {TAVO_SUPPORT_MAIL, resolveDataPath(TAVO_HELP_URL), resolveDataPath(TAVO_ALERT_SOUND)});
  // The volume controls wait, greyed, as while the mixer opens.
  controller.loadBeforeShowing();

  tavo::MainWindow window(controller);
  services.attachMainWindow(&window);
  closeOnSignals(window);

  tavo::ExternalControls external(controller, window, bus, std::move(busObject));
  // The session ending closes the window like its close box: a dim waiting inside a handler
  // learns of it at once and the volume is put back.
  QObject::connect(&app, &QGuiApplication::commitDataRequest, &window,
                   [&window] { window.close(); });
  // However else the program is told to quit, the shutdown runs once.
  QObject::connect(&app, &QCoreApplication::aboutToQuit,
                   [&controller] { controller.Form_Unload(); });
  window.show();
  // What the first frame does not show waits for it. Nothing can be pressed before the frame,
  // and the volume controls stay greyed until the mixer is open and a crashed run's level is
  // back.
  AfterFirstFrame afterFirstFrame(*window.windowHandle(), [&] {
    if (controller.form.unloaded()) return;
    controller.openMixer();
    QApplication::setWindowIcon(programIcon());
    external.showTray();
  });
  return QApplication::exec();
}

}  // namespace tavo
