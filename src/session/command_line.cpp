// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/command_line.h"

#include <dbus/dbus.h>

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QVariantMap>
#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "app/remote_control.h"
#include "platform/linux/program_folder.h"
#include "report/report_command.h"
#include "report/work_log.h"
#include "report/work_log_line.h"
#include "session/bus_names.h"
#include "session/descriptor_stream.h"

namespace tavo {

namespace {

// The window may be inside a blocking pause of a few seconds before it answers.
constexpr int kCallTimeoutMs = 10000;

// One row serves the parser, the help text and the dispatch.
struct Option {
  const char* name;
  // A pointer because the table is constexpr while a QString is built at run time; it is followed
  // only when the call is made.
  const QString* method;  // none: handled here
  const char* help;
};

// A row without a method needs its own handling before the general call in callRunningTavo, which
// dereferences the pointer. "--status" is caught there, "--help" and "--version" already in
// runCommandLine.
constexpr std::array<Option, 7> kOptions{{
    {"--stop", &dbus_names::kStop, "press STOP: ends a dim or a scan early"},
    {"--dim", &dbus_names::kDim, "press \"dim AD vol\": dim the volume for an ad break"},
    {"--toggle-dim", &dbus_names::kToggleDimCycle,
     "switch the dim cycle (\"OFF-ON dim\") on or off"},
    {"--toggle-play", &dbus_names::kTogglePlayCycle,
     "switch the play cycle (\"OFF-ON play\") on or off"},
    {"--status", nullptr, "show what runs now"},
    {"--help", nullptr, "show this help (also -h)"},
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
      "                 print the work log's minutes per work type and day (no Tavo needed):\n"
      "    --days N     the last N days up to today, 30 unless given\n"
      "    --format F   table (the default), csv (one row per day and work type) or json\n"
      "  tavo -platform NAME, -display DISPLAY, -style STYLE, -stylesheet FILE, -reverse\n"
      "                 start the window with these options of its toolkit (Qt): another\n"
      "                 platform or X display, widget style or style sheet, right to left\n"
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

// Prints why a call failed; the exit code.
int callFailed(const QString& name, const QString& message) {
  if (name == QStringLiteral("org.freedesktop.DBus.Error.ServiceUnknown") ||
      name == QStringLiteral("org.freedesktop.DBus.Error.NameHasNoOwner")) {
    std::fprintf(stderr, "tavo: Tavo is not running in this session\n");
  } else if (name == dbus_names::kDisabledError || name == dbus_names::kBusyError ||
             name == dbus_names::kFailedError) {
    std::fprintf(stderr, "tavo: %s\n", qPrintable(message));
  } else {
    std::fprintf(stderr, "tavo: the running Tavo did not answer: %s\n", qPrintable(message));
  }
  return 1;
}

// The value of a property as the bus library reads it; nothing for a type no property has.
QVariant readVariant(DBusMessageIter& variant) {
  DBusMessageIter value;
  dbus_message_iter_recurse(&variant, &value);
  switch (dbus_message_iter_get_arg_type(&value)) {
    case DBUS_TYPE_BOOLEAN: {
      dbus_bool_t b = false;
      dbus_message_iter_get_basic(&value, &b);
      return bool(b);
    }
    case DBUS_TYPE_INT32: {
      dbus_int32_t i = 0;
      dbus_message_iter_get_basic(&value, &i);
      return int(i);
    }
    case DBUS_TYPE_UINT32: {
      dbus_uint32_t u = 0;
      dbus_message_iter_get_basic(&value, &u);
      return uint(u);
    }
    case DBUS_TYPE_DOUBLE: {
      double d = 0;
      dbus_message_iter_get_basic(&value, &d);
      return d;
    }
    case DBUS_TYPE_STRING: {
      const char* text = "";
      dbus_message_iter_get_basic(&value, &text);
      return QString::fromUtf8(text);
    }
    default:
      return {};
  }
}

// GetAll's answer, a{sv}, by name.
QVariantMap readProperties(DBusMessage* reply) {
  QVariantMap properties;
  DBusMessageIter args, entries;
  if (!dbus_message_iter_init(reply, &args) ||
      dbus_message_iter_get_arg_type(&args) != DBUS_TYPE_ARRAY)
    return properties;
  for (dbus_message_iter_recurse(&args, &entries);
       dbus_message_iter_get_arg_type(&entries) == DBUS_TYPE_DICT_ENTRY;
       dbus_message_iter_next(&entries)) {
    DBusMessageIter entry;
    dbus_message_iter_recurse(&entries, &entry);
    if (dbus_message_iter_get_arg_type(&entry) != DBUS_TYPE_STRING) continue;
    const char* name = "";
    dbus_message_iter_get_basic(&entry, &name);
    if (!dbus_message_iter_next(&entry) ||
        dbus_message_iter_get_arg_type(&entry) != DBUS_TYPE_VARIANT)
      continue;
    const QVariant value = readVariant(entry);
    if (value.isValid()) properties.insert(QString::fromUtf8(name), value);
  }
  return properties;
}

// A command is one call and its answer: the bus library alone, on a connection of its own,
// without an event loop or a thread for the bus.
int talkToRunningTavo(const Option& option) {
  DBusError error;
  dbus_error_init(&error);
  DBusConnection* bus = dbus_bus_get_private(DBUS_BUS_SESSION, &error);
  if (!bus) {
    dbus_error_free(&error);
    std::fprintf(stderr, "tavo: no D-Bus session bus, so no running Tavo can be reached\n");
    return 1;
  }
  dbus_connection_set_exit_on_disconnect(bus, false);
  const bool status = std::strcmp(option.name, "--status") == 0;
  const QByteArray service = dbus_names::kService.toUtf8(), path = dbus_names::kPath.toUtf8(),
                   interface = dbus_names::kInterface.toUtf8();
  DBusMessage* call =
      status ? dbus_message_new_method_call(service.constData(), path.constData(),
                                            "org.freedesktop.DBus.Properties", "GetAll")
             : dbus_message_new_method_call(service.constData(), path.constData(),
                                            interface.constData(),
                                            option.method->toUtf8().constData());
  const char* asked = interface.constData();
  if (status) dbus_message_append_args(call, DBUS_TYPE_STRING, &asked, DBUS_TYPE_INVALID);
  // Only a Tavo that runs already counts; none is started for a command.
  dbus_message_set_auto_start(call, false);
  DBusMessage* reply = dbus_connection_send_with_reply_and_block(bus, call, kCallTimeoutMs, &error);
  dbus_message_unref(call);
  int exitCode = 0;
  if (!reply) {
    exitCode = callFailed(QString::fromUtf8(error.name), QString::fromUtf8(error.message));
    dbus_error_free(&error);
  } else {
    if (status)
      std::fputs(statusReport(statusFromBusProperties(readProperties(reply))).c_str(), stdout);
    dbus_message_unref(reply);
  }
  dbus_connection_close(bus);
  dbus_connection_unref(bus);
  return exitCode;
}

const QString kReport = QStringLiteral("report");
const QString kDays = QStringLiteral("days");
const QString kFormat = QStringLiteral("format");

// "--stop" as the parser names it.
QString optionName(const char* spelled) { return QString::fromLatin1(spelled).mid(2); }

// How the user typed the option the parser names `name`: "-dim" for the unknown "d".
std::string spelling(const QStringList& args, const QString& name) {
  const bool shortName = name.size() == 1;
  for (const QString& arg : args.mid(1)) {
    const bool longArg = arg.startsWith(QLatin1String("--"));
    // Passes over words of the other kind, so that the short "d" is not looked for in "--days".
    if (shortName == longArg || !arg.startsWith(QLatin1Char('-'))) continue;
    // Cuts off a value: "--days=5" is compared as "days".
    const QString bare = arg.mid(longArg ? 2 : 1).section(QLatin1Char('='), 0, 0);
    if (shortName ? bare.startsWith(name) : bare == name) return arg.toStdString();
  }
  // Reached when no word begins with the name: in "-hx" the unknown letter is x, and the message
  // says "-x".
  return ((shortName ? "-" : "--") + name).toStdString();
}

int reportUsageError(const std::string& message) {
  std::fprintf(stderr, "tavo: %s\n%s\n", message.c_str(), kReportUsage);
  return 2;
}

// Why the parser refused the line; the exit code.
int parseError(const QCommandLineParser& parser, const QStringList& args, bool report) {
  if (!parser.unknownOptionNames().isEmpty()) {
    const std::string spelled = spelling(args, parser.unknownOptionNames().first());
    return report ? reportUsageError("unknown argument \"" + spelled + "\" for --report")
                  : usageError("unknown option '" + spelled + "'");
  }
  // Else an option that needs a value ended the line, or one that takes none was given one.
  const QString last = args.last();
  // Only these two options take a value, so a line ending in one of them lacks it.
  if (report && (last == QLatin1String("--") + kDays || last == QLatin1String("--") + kFormat))
    return reportUsageError(last.toStdString() + " needs a value");
  QString wrong = last;
  // An option given a value it does not take need not be the last word: in "--stop=1 --dim" this
  // names "--stop=1".
  for (const QString& arg : args.mid(1))
    if (arg.startsWith(QLatin1String("--")) && arg.contains(QLatin1Char('='))) {
      wrong = arg;
      break;
    }
  return report ? reportUsageError("unknown argument \"" + wrong.toStdString() + "\" for --report")
                : usageError("unknown option '" + wrong.toStdString() + "'");
}

// The report for scripts: no window, no mixer, no sound server; the core application only
// tells the program's folder.
int runReport(const QCommandLineParser& parser, const QStringList& args, int argc, char** argv) {
  bool reportSeen = false;
  for (const QString& name : parser.optionNames()) {
    if (name == kDays || name == kFormat || (name == kReport && !std::exchange(reportSeen, true)))
      continue;
    return reportUsageError("unknown argument \"" + spelling(args, name) + "\" for --report");
  }
  if (!parser.positionalArguments().isEmpty())
    return reportUsageError("unknown argument \"" +
                            parser.positionalArguments().first().toStdString() + "\" for --report");
  // Each value is checked as it was given; the last one counts.
  ReportRequest request;
  for (const QString& days : parser.values(kDays))
    if (const std::optional<std::string> wrong = readReportDays(days.toStdString(), request))
      return reportUsageError(*wrong);
  for (const QString& format : parser.values(kFormat))
    if (const std::optional<std::string> wrong = readReportFormat(format.toStdString(), request))
      return reportUsageError(*wrong);
  QCoreApplication core(argc, argv);
  // Only reads: a folder not there yet is not made.
  const ProgramFolderChoice folder = chooseThisUsersProgramFolder(
      QCoreApplication::applicationDirPath().toStdString(), /*create=*/false);
  DescriptorStream out(STDOUT_FILENO), err(STDERR_FILENO);
  if (folder.folder.empty()) {
    err << "tavo: no work log to read: " << folder.problem << "\n";
    return 1;
  }
  return runReportCommand(request, workLogPath(folder.folder), localToday(), out, err);
}

// How many arguments at `argv[i]` are one of the toolkit's own options that start the window, as
// the toolkit takes them: -platform NAME, -display DISPLAY, -style STYLE or -style=STYLE,
// -stylesheet FILE or -stylesheet=FILE, -reverse; all but -display also with two dashes. 0 when
// it is none of them; -1 when it lacks its value.
int toolkitOption(int argc, char** argv, int i) {
  std::string_view arg = argv[i];
  const bool twoDashes = arg.starts_with("--");
  if (twoDashes) arg.remove_prefix(1);
  if (arg == "-reverse") return 1;
  for (const std::string_view withValue : {"-platform", "-display", "-style", "-stylesheet"}) {
    if (twoDashes && withValue == "-display") continue;
    if (arg == withValue) return i + 1 < argc ? 2 : -1;
    const bool joined = withValue == "-style" || withValue == "-stylesheet";
    if (joined && arg.starts_with(withValue) && arg.substr(withValue.size()).starts_with('='))
      return arg.size() > withValue.size() + 1 ? 1 : -1;
  }
  return 0;
}

}  // namespace

std::optional<int> runCommandLine(int argc, char** argv, const char* version) {
  // The toolkit's own options a user may pass start the window, which hands them to the toolkit.
  int first = 1;
  while (first < argc) {
    const int taken = toolkitOption(argc, argv, first);
    if (taken == 0) break;
    if (taken < 0) return usageError(std::string(argv[first]) + " needs a value");
    first += taken;
  }
  if (first == argc) return std::nullopt;
  if (first > 1) return usageError("'" + std::string(argv[first]) + "' cannot follow " + argv[1]);

  QStringList args;
  for (int i = 0; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
  // The parser takes "--" for the end of the options; here it is no option at all.
  if (args.indexOf(QStringLiteral("--"), 1) > 0) return usageError("unknown option '--'");

  QCommandLineParser parser;
  const QString help = QStringLiteral("help");
  for (const Option& o : kOptions)
    if (optionName(o.name) != help) parser.addOption(QCommandLineOption(optionName(o.name)));
  parser.addOption(QCommandLineOption(QStringList{QStringLiteral("h"), help}));
  parser.addOption(QCommandLineOption(kReport));
  parser.addOption(QCommandLineOption(kDays, QString(), QStringLiteral("N")));
  parser.addOption(QCommandLineOption(kFormat, QString(), QStringLiteral("FORMAT")));
  const bool parsed = parser.parse(args);
  // The report's options follow it; elsewhere they are unknown.
  const bool report = args[1] == QLatin1String("--") + kReport;
  if (!parsed) return parseError(parser, args, report);
  if (report) return runReport(parser, args, argc, argv);
  if (!parser.positionalArguments().isEmpty())
    return usageError("unexpected argument '" + parser.positionalArguments().first().toStdString() +
                      "'");
  const QStringList given = parser.optionNames();
  for (const QString& name : given)
    if (name == kDays || name == kFormat)
      return usageError("unknown option '" + spelling(args, name) + "'");
  if (given.size() > 1)
    return usageError("one option at a time; '" + spelling(args, given[1]) + "' is extra");
  const QString& name = given.first();
  if (name == QLatin1String("h") || name == help) {
    printUsage(stdout);
    return 0;
  }
  if (name == QLatin1String("version")) {
    std::printf("tavo %s\n", version);
    return 0;
  }
  for (const Option& o : kOptions)
    if (optionName(o.name) == name) return talkToRunningTavo(o);
  return usageError("unknown option '" + spelling(args, name) + "'");
}

}  // namespace tavo
