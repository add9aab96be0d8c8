// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A small AT-SPI client, as a screen reader sees a program: walks the accessible tree of the
// program with the given process id on the accessibility bus and prints one line per object,
// indented by its depth:
//
//   <depth> TAB <role> TAB <name> TAB <description> TAB <states> TAB <actions> TAB <value>
//
// states and actions separated by commas; value the Value interface's current value, if any.
//
//   atspi_walk PID
//
// The bus is AT_SPI_BUS_ADDRESS, else the one org.a11y.Bus on the session bus names. Exits 0
// once it has printed the tree, 1 when no program of that process id joined the bus in 10 s.
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <cstdio>
#include <optional>
#include <utility>
#include <vector>

#include "wait.h"

namespace {

const QString kAccessible = QStringLiteral("org.a11y.atspi.Accessible");
const QString kRootPath = QStringLiteral("/org/a11y/atspi/accessible/root");
// The limit holds for one call, not for the whole walk: print() makes at least six blocking calls
// per object, so a program that stops answering can hold the walk up for many times this long.
constexpr int kCallTimeoutMs = 5000;

// The names of the AT-SPI states, by their number.
const char* const kStateNames[] = {
    "invalid",         "active",
    "armed",           "busy",
    "checked",         "collapsed",
    "defunct",         "editable",
    "enabled",         "expandable",
    "expanded",        "focusable",
    "focused",         "has-tooltip",
    "horizontal",      "iconified",
    "modal",           "multi-line",
    "multiselectable", "opaque",
    "pressed",         "resizable",
    "selectable",      "selected",
    "sensitive",       "showing",
    "single-line",     "stale",
    "transient",       "vertical",
    "visible",         "manages-descendants",
    "indeterminate",   "required",
    "truncated",       "animated",
    "invalid-entry",   "supports-autocompletion",
    "selectable-text", "is-default",
    "visited",         "checkable",
    "has-popup",       "read-only",
};

// An object is addressed by the bus name of its program together with its path. The path alone
// would be ambiguous, since programs on one bus may use the same paths.
struct Reference {
  QString service;
  QString path;
};

class Walker {
 public:
  explicit Walker(QDBusConnection bus) : bus_(std::move(bus)) {}

  // The children of the registry's root are the programs on the bus; the bus itself is asked for
  // the process id behind each one's service name. A program that has left meanwhile gives an
  // invalid reply and is skipped. If the registry does not answer, children() is empty and so is
  // the result, which lets main() simply ask again.
  std::optional<Reference> application(uint pid) {
    for (const Reference& app : children({QStringLiteral("org.a11y.atspi.Registry"), kRootPath})) {
      const QDBusReply<uint> owner = bus_.interface()->servicePid(app.service);
      if (owner.isValid() && owner.value() == pid) return app;
    }
    return std::nullopt;
  }

  // Prints the object before its children, so a reader can rebuild the tree from the depths alone.
  // A failed call leaves its field empty, but the line keeps its seven fields and the walk goes
  // on.
  void print(const Reference& node, int depth) {
    const QString role = call(node, kAccessible, QStringLiteral("GetRoleName")).toString();
    const QString name = property(node, kAccessible, QStringLiteral("Name"));
    const QString description = property(node, kAccessible, QStringLiteral("Description"));
    // Fetched once per object, to decide here on the Value call and in actions() on the Action
    // call; objects without these interfaces are not asked.
    const QStringList interfaces =
        call(node, kAccessible, QStringLiteral("GetInterfaces")).toStringList();
    QString value;
    if (interfaces.contains(QStringLiteral("org.a11y.atspi.Value")))
      value =
          property(node, QStringLiteral("org.a11y.atspi.Value"), QStringLiteral("CurrentValue"));
    std::printf("%d\t%s\t%s\t%s\t%s\t%s\t%s\n", depth, qPrintable(role), qPrintable(oneLine(name)),
                qPrintable(oneLine(description)), qPrintable(states(node).join(',')),
                qPrintable(actions(node, interfaces).join(',')), qPrintable(value));
    for (const Reference& child : children(node)) print(child, depth + 1);
  }

 private:
  // Names and descriptions are free text, and a tab or newline inside one would break the line
  // format: "Save", newline, "as" becomes "Save as". The parameter is a copy, so the caller's
  // string stays as it was.
  static QString oneLine(QString text) {
    return text.replace(QLatin1Char('\n'), QLatin1Char(' '))
        .replace(QLatin1Char('\t'), QLatin1Char(' '));
  }

  // Blocks until the reply, so the walk needs no running event loop. An error or a timeout also
  // comes back as a message, which is why callers check for ReplyMessage before reading arguments.
  QDBusMessage message(const Reference& node, const QString& interface, const QString& method,
                       const QVariantList& arguments = {}) {
    QDBusMessage call = QDBusMessage::createMethodCall(node.service, node.path, interface, method);
    call.setArguments(arguments);
    return bus_.call(call, QDBus::Block, kCallTimeoutMs);
  }

  // Gives the first argument of the reply, or an invalid QVariant on failure; that converts to an
  // empty string or list, so print() needs no error branch.
  QVariant call(const Reference& node, const QString& interface, const QString& method) {
    const QDBusMessage reply = message(node, interface, method);
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()
               ? reply.arguments().first()
               : QVariant();
  }

  QString property(const Reference& node, const QString& interface, const QString& name) {
    const QDBusMessage reply = message(node, QStringLiteral("org.freedesktop.DBus.Properties"),
                                       QStringLiteral("Get"), {interface, name});
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return {};
    // Properties.Get wraps its result in a D-Bus variant, which must be unwrapped before
    // toString() can turn it into text; a number such as CurrentValue becomes text here too.
    return reply.arguments().first().value<QDBusVariant>().variant().toString();
  }

  std::vector<Reference> children(const Reference& node) {
    std::vector<Reference> found;
    const QDBusMessage reply = message(node, kAccessible, QStringLiteral("GetChildren"));
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return found;
    // The array of (service, path) structures has to be taken apart by hand, in the order it was
    // sent, with each begin matched by its end. The const matters: it selects QDBusArgument's
    // reading overloads instead of the writing ones.
    const QDBusArgument list = reply.arguments().first().value<QDBusArgument>();
    list.beginArray();
    while (!list.atEnd()) {
      QString service;
      QDBusObjectPath path;
      list.beginStructure();
      list >> service >> path;
      list.endStructure();
      found.push_back({service, path.path()});
    }
    list.endArray();
    return found;
  }

  QStringList states(const Reference& node) {
    QStringList names;
    const QDBusMessage reply = message(node, kAccessible, QStringLiteral("GetState"));
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return names;
    QList<uint> words;
    reply.arguments().first().value<QDBusArgument>() >> words;
    // The states are a bit set in 32-bit words, lowest word first. Bit 9 of word 1 is state 1 * 32
    // + 9 = 41, "checkable" in the table.
    for (int word = 0; word < words.size(); ++word)
      for (int bit = 0; bit < 32; ++bit)
        if (words[word] & (1u << bit)) {
          const std::size_t state = static_cast<std::size_t>(word * 32 + bit);
          // A state past the end of the table, 44 or higher, is printed as its number rather than
          // dropped.
          names << (state < std::size(kStateNames) ? QString::fromLatin1(kStateNames[state])
                                                   : QString::number(state));
        }
    return names;
  }

  QStringList actions(const Reference& node, const QStringList& interfaces) {
    QStringList names;
    if (!interfaces.contains(QStringLiteral("org.a11y.atspi.Action"))) return names;
    const QDBusMessage reply =
        message(node, QStringLiteral("org.a11y.atspi.Action"), QStringLiteral("GetActions"));
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return names;
    const QDBusArgument list = reply.arguments().first().value<QDBusArgument>();
    list.beginArray();
    while (!list.atEnd()) {
      QString name, description, keys;
      list.beginStructure();
      // Only the name is kept, but all three strings must be read to reach the end of the
      // structure.
      list >> name >> description >> keys;
      list.endStructure();
      names << name;
    }
    list.endArray();
    return names;
  }

  QDBusConnection bus_;
};

// A non-empty variable wins and the session bus is not contacted at all; an empty one counts as
// unset. An empty result means that no address could be had.
QString accessibilityBusAddress() {
  const QString given = qEnvironmentVariable("AT_SPI_BUS_ADDRESS");
  if (!given.isEmpty()) return given;
  QDBusMessage call = QDBusMessage::createMethodCall(
      QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
      QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress"));
  const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, kCallTimeoutMs);
  return reply.type() == QDBusMessage::ReplyMessage ? reply.arguments().value(0).toString()
                                                    : QString();
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  bool numeric = false;
  // With a wrong argument count toUInt() does not run and numeric stays false, so the one check
  // below also covers that case. Text such as "12x" or "-1" fails the conversion.
  const uint pid = argc == 2 ? QString::fromLocal8Bit(argv[1]).toUInt(&numeric) : 0;
  if (!numeric) {
    std::fprintf(stderr, "usage: atspi_walk PID\n");
    return 2;
  }
  const QString address = accessibilityBusAddress();
  if (address.isEmpty()) {
    std::fprintf(stderr, "atspi_walk: no accessibility bus\n");
    return 1;
  }
  // The accessibility bus is separate from the session bus, so it is reached by address; "a11y" is
  // just the label Qt files the connection under in this process.
  Walker walker(QDBusConnection::connectToBus(address, QStringLiteral("a11y")));
  // The program joins the bus a moment after its window opens.
  std::optional<Reference> program;
  // The condition stores what it finds, so once it has been true, program holds a value and can be
  // dereferenced below.
  if (!tavo::test::waitUntil([&] { return (program = walker.application(pid)).has_value(); })) {
    std::fprintf(stderr, "atspi_walk: no program of process %u on the accessibility bus\n", pid);
    return 1;
  }
  walker.print(*program, 0);
  return 0;
}
