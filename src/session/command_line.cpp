#include "session/command_line.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusSignature>
#include <QDBusUnixFileDescriptor>
#include <QDBusVariant>
#include <QVariantMap>
#include <array>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/remote_control.h"
#include "session/bus_names.h"

namespace tavo {

namespace {

// The window may be inside a blocking pause of a few seconds before it answers.
constexpr int kCallTimeoutMs = 10000;

struct Option {
  const char* name;
  const QString* method;  // none: handled here
  const char* help;
};

constexpr std::array<Option, 7> kOptions{{
    {"--stop", &dbus_names::kStop, "press STOP: ends a dim or a scan early"},
    {"--dim", &dbus_names::kDim, "press \"dim AD vol\": dim the volume for an ad break"},
    {"--toggle-dim", &dbus_names::kToggleDimCycle,
     "switch the dim cycle (\"OFF-ON dim\") on or off"},
    {"--toggle-play", &dbus_names::kTogglePlayCycle,
     "switch the play cycle (\"OFF-ON play\") on or off"},
    {"--status", nullptr, "show what runs now"},
    {"--help", nullptr, "show this help"},
    {"--version", nullptr, "show the version"},
}};

void printUsage(FILE* to) {
  std::fprintf(to,
               "Usage: tavo [OPTION]\n"
               "Without an option, starts Tavo (or brings the running one to the front).\n"
               "With one, tells the Tavo running in this session what to do:\n\n");
  for (const Option& o : kOptions) std::fprintf(to, "  %-14s %s\n", o.name, o.help);
  std::fprintf(
      to,
      "\n  tavo --report [--days N] [--format table|csv|json]\n"
      "                 print the work log's minutes per work type and day (no Tavo needed)\n"
      "  tavo -platform NAME, tavo -display DISPLAY\n"
      "                 start the window on another Qt platform or X display\n"
      "\nThe running Tavo is also on the session bus as %s at %s.\n"
      "Exit status: 0 done, 1 no running Tavo or the action is not available now, 2 wrong "
      "usage.\n",
      qPrintable(dbus_names::kService), qPrintable(dbus_names::kPath));
}

// A wrong command line never reaches the running Tavo.
int usageError(const std::string& message) {
  std::fprintf(stderr, "tavo: %s\n\n", message.c_str());
  printUsage(stderr);
  return 2;
}

QDBusMessage methodCall(const QString& interface, const QString& method) {
  QDBusMessage call =
      QDBusMessage::createMethodCall(dbus_names::kService, dbus_names::kPath, interface, method);
  // Only a Tavo that runs already counts; none is started for a command.
  call.setAutoStartService(false);
  return call;
}

// Prints why a call failed; the exit code.
int callFailed(const QDBusMessage& reply) {
  const QString name = reply.errorName();
  if (name == QStringLiteral("org.freedesktop.DBus.Error.ServiceUnknown") ||
      name == QStringLiteral("org.freedesktop.DBus.Error.NameHasNoOwner")) {
    std::fprintf(stderr, "tavo: Tavo is not running in this session\n");
  } else if (name == dbus_names::kDisabledError || name == dbus_names::kBusyError ||
             name == dbus_names::kFailedError) {
    std::fprintf(stderr, "tavo: %s\n", qPrintable(reply.errorMessage()));
  } else {
    std::fprintf(stderr, "tavo: the running Tavo did not answer: %s\n",
                 qPrintable(reply.errorMessage()));
  }
  return 1;
}

int callRunningTavo(const Option& option, QDBusConnection& bus) {
  if (!bus.isConnected()) {
    std::fprintf(stderr, "tavo: no D-Bus session bus, so no running Tavo can be reached\n");
    return 1;
  }
  if (std::strcmp(option.name, "--status") == 0) {
    QDBusMessage call =
        methodCall(QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("GetAll"));
    call << dbus_names::kInterface;
    const QDBusMessage reply = bus.call(call, QDBus::Block, kCallTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
      return callFailed(reply);
    const QVariantMap properties = qdbus_cast<QVariantMap>(reply.arguments().first());
    std::fputs(statusReport(statusFromBusProperties(properties)).c_str(), stdout);
    return 0;
  }
  const QDBusMessage reply =
      bus.call(methodCall(dbus_names::kInterface, *option.method), QDBus::Block, kCallTimeoutMs);
  if (reply.type() != QDBusMessage::ReplyMessage) return callFailed(reply);
  return 0;
}

int talkToRunningTavo(const Option& option, int argc, char** argv) {
  QCoreApplication app(argc, argv);
  registerDBusTypes();
  // A connection of its own, closed before the application goes: the bus thread must not be
  // reading a late message while the program is torn down.
  const QString name = QStringLiteral("tavo-command-line");
  int exitCode = 1;
  {
    QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, name);
    exitCode = callRunningTavo(option, bus);
  }
  QDBusConnection::disconnectFromBus(name);
  return exitCode;
}

}  // namespace

void registerDBusTypes() {
  qRegisterMetaType<QDBusArgument>();
  qRegisterMetaType<QDBusObjectPath>();
  qRegisterMetaType<QDBusSignature>();
  qRegisterMetaType<QDBusVariant>();
  qRegisterMetaType<QDBusUnixFileDescriptor>();
  qRegisterMetaType<QDBusMessage>();
  qRegisterMetaType<QDBusError>();
}

std::optional<int> runCommandLine(int argc, char** argv, const char* version) {
  // The toolkit's own options a user may pass, each with its value, start the window.
  int first = 1;
  while (first < argc && (std::strcmp(argv[first], "-platform") == 0 ||
                          std::strcmp(argv[first], "-display") == 0)) {
    if (first + 1 >= argc) return usageError(std::string(argv[first]) + " needs a value");
    first += 2;
  }
  if (first == argc) return std::nullopt;
  const std::string arg = argv[first];
  if (first > 1) return usageError("'" + arg + "' cannot follow " + argv[1]);
  if (arg == "-h") {
    printUsage(stdout);
    return 0;
  }
  const Option* option = nullptr;
  for (const Option& o : kOptions)
    if (arg == o.name) option = &o;
  if (option == nullptr) {
    return usageError(arg.size() > 1 && arg[0] == '-' ? "unknown option '" + arg + "'"
                                                      : "unexpected argument '" + arg + "'");
  }
  if (argc > 2) return usageError("one option at a time; '" + std::string(argv[2]) + "' is extra");
  if (arg == "--help") {
    printUsage(stdout);
    return 0;
  }
  if (arg == "--version") {
    std::printf("tavo %s\n", version);
    return 0;
  }
  return talkToRunningTavo(*option, argc, argv);
}

int raiseRunningInstance(QDBusConnection& bus) {
  const QDBusMessage reply = bus.call(methodCall(dbus_names::kInterface, dbus_names::kRaise),
                                      QDBus::Block, kCallTimeoutMs);
  if (reply.type() == QDBusMessage::ReplyMessage) return 0;
  std::fprintf(stderr,
               "tavo: another Tavo runs in this session but did not come to the front: %s\n",
               qPrintable(reply.errorMessage()));
  return 1;
}

}  // namespace tavo
