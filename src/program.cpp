// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "program.h"

#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QIcon>
#include <QSocketNotifier>
#include <csignal>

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

// The installed icon comes from the desktop's icon theme, which may draw its own version of it; run
// from a build folder, the sizes copied beside the program.
QIcon programIcon() {
  QIcon icon = QIcon::fromTheme(QStringLiteral("tavo"));
  if (!icon.isNull()) return icon;
  QDirIterator sizes(QCoreApplication::applicationDirPath() + QStringLiteral("/icons"),
                     {QStringLiteral("tavo.png")}, QDir::Files, QDirIterator::Subdirectories);
  while (sizes.hasNext()) icon.addFile(sizes.next());
  return icon;
}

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

int runProgram(int argc, char** argv, const MixerWrapper& wrapMixer) {
  // The report and the commands for the running Tavo need neither the display nor the mixer.
  if (const std::optional<int> exitCode = tavo::runCommandLine(argc, argv, TAVO_VERSION))
    return *exitCode;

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
  if (bus.isConnected() && !bus.registerService(tavo::dbus_names::kService)) {
    if (bus.interface()->isServiceRegistered(tavo::dbus_names::kService))
      return tavo::raiseRunningInstance(bus);
    // A bus that refuses the name for another reason: run, only without the remote control.
  }

  QApplication::setWindowIcon(programIcon());

  // The master volume of the desktop, opened in the background once the window is built.
  tavo::AlsaMixer alsaMixer;
  alsaMixer.setHandlerRunner(&tavo::FormView::handle);
  const std::unique_ptr<tavo::Mixer> wrapped = wrapMixer ? wrapMixer(alsaMixer) : nullptr;
  tavo::Mixer& mixer = wrapped ? *wrapped : alsaMixer;
  tavo::LinuxDesktop services(mixer);
  tavo::MainController controller(
      services.desktop(),
      {TAVO_SUPPORT_MAIL, resolveDataPath(TAVO_HELP_URL), resolveDataPath(TAVO_ALERT_SOUND)});
  controller.Form_Load();

  tavo::MainWindow window(controller);
  services.attachMainWindow(&window);
  closeOnSignals(window);

  tavo::ExternalControls external(controller, window, bus);
  // The session ending closes the window like its close box: a dim waiting inside a handler
  // learns of it at once and the volume is put back.
  QObject::connect(&app, &QGuiApplication::commitDataRequest, &window,
                   [&window] { window.close(); });
  // However else the program is told to quit, the shutdown runs once.
  QObject::connect(&app, &QCoreApplication::aboutToQuit,
                   [&controller] { controller.Form_Unload(); });
  window.show();
  return QApplication::exec();
}

}  // namespace tavo
