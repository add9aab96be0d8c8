// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/dbus_service.h"

#include <dbus/dbus.h>

#include <QDBusMessage>
#include <QTimer>
#include <QVariantMap>
#include <QWidget>
#include <iterator>
#include <memory>
#include <optional>
#include <utility>

#include "ui/form_view.h"

namespace tavo {

// Carries method calls from the session bus to the window and publishes the window's state back to
// it. A bus call arrives at a slot of the exported node, is queued to the window's thread with its
// message, and is answered from there by press() or raise(). State flows the other way:
// publishChanges() stores a snapshot under a lock, which property reads copy, and signals the
// differences. The node is registered first, the service attaches to it, exportObject() moves both
// to the bus thread, and withdraw() must come before the node is deleted.
void keepReadingWhateverArrives(QDBusConnection& bus) {
  // 256 MiB, twice the 128 MiB that the D-Bus protocol allows for one message.
  constexpr long kAboveTheLargestMessage = 256L * 1024 * 1024;
  if (auto* connection = static_cast<DBusConnection*>(bus.internalPointer()))
    dbus_connection_set_max_received_size(connection, kAboveTheLargestMessage);
}

DBusService::DBusService(DBusNode& node, RemoteControl& remote, QWidget& window,
                         QDBusConnection bus)
    : QDBusAbstractAdaptor(&node),
      node_(node),
      remote_(remote),
      window_(window),
      bus_(std::move(bus)),
      published_(remote.status()) {}

DBusService::~DBusService() { withdraw(); }

std::unique_ptr<DBusNode> exportNode(QDBusConnection& bus) {
  auto node = std::make_unique<DBusNode>();
  if (!bus.registerObject(dbus_names::kPath, node.get(), QDBusConnection::ExportAdaptors))
    return nullptr;
  return node;
}

bool DBusService::exportObject(QThread& thread) {
  // Calls that came while the window was being built wait for the node and go with it.
  node_.moveToThread(&thread);
  // A node that exportNode() already registered is accepted as it is, since registering a second
  // object at an occupied path fails.
  exported_ = bus_.objectRegisteredAt(dbus_names::kPath) == &node_ ||
              bus_.registerObject(dbus_names::kPath, &node_, QDBusConnection::ExportAdaptors);
  return exported_;
}

// Safe to repeat, as the destructor does: the flag is cleared on the first pass and resetting an
// empty pointer does nothing. Deleting the receiver also discards the calls still queued for it.
void DBusService::withdraw() {
  if (std::exchange(exported_, false)) bus_.unregisterObject(dbus_names::kPath);
  const QMutexLocker lock(&windowSideLock_);
  windowSide_.reset();
}

RemoteStatus DBusService::published() const {
  const QMutexLocker lock(&publishedLock_);
  return published_;
}

void DBusService::publishChanges() {
  const RemoteStatus now = remote_.status();
  RemoteStatus before;
  {
    // Held only to compare and swap, so property reads on the other thread never wait for the maps
    // to be built or the signal to be sent.
    const QMutexLocker lock(&publishedLock_);
    if (now == published_) return;
    before = std::exchange(published_, now);
  }
  const QVariantMap was = busProperties(before);
  QVariantMap changed = busProperties(now);
  // Keeps only the properties that differ: if one went from 30 to 29 and the rest stayed, the
  // signal carries that one with 29.
  for (auto it = changed.begin(); it != changed.end();)
    it = it.value() == was.value(it.key()) ? changed.erase(it) : std::next(it);
  if (!exported_) return;
  QDBusMessage signal = QDBusMessage::createSignal(
      dbus_names::kPath, QStringLiteral("org.freedesktop.DBus.Properties"),
      QStringLiteral("PropertiesChanged"));
  // The empty list is the signal's invalidated properties; there are none because each changed one
  // is sent with its value.
  signal << dbus_names::kInterface << changed << QStringList();
  bus_.send(signal);
}

void DBusService::refuse(const QString& errorName, const QString& message) {
  if (node_.calledFromDBus()) node_.sendErrorReply(errorName, message);
}

QString DBusService::errorNameOf(const RemoteRefusal& refusal) {
  return refusal.kind == RemoteRefusal::Kind::Busy ? dbus_names::kBusyError
                                                   : dbus_names::kDisabledError;
}

void DBusService::onWindowThread(
    std::function<void(const std::optional<QDBusMessage>& call)> work) {
  if (!node_.calledFromDBus()) {
    work(std::nullopt);
    return;
  }
  // Held from the check until the work is queued, so withdraw() cannot delete the receiver in
  // between.
  const QMutexLocker lock(&windowSideLock_);
  if (!windowSide_) {
    node_.sendErrorReply(dbus_names::kDisabledError, QStringLiteral("Tavo is closing"));
    return;
  }
  // Without this, Qt would send an empty reply as soon as the slot returns. The message is copied
  // into the queued call because the node's call context ends with the slot.
  node_.setDelayedReply(true);
  QMetaObject::invokeMethod(
      windowSide_.get(), [work = std::move(work), call = node_.message()] { work(call); },
      Qt::QueuedConnection);
}

void DBusService::request(RemoteAction action) {
  onWindowThread([this, action](const std::optional<QDBusMessage>& call) { press(action, call); });
}

void DBusService::press(RemoteAction action, const std::optional<QDBusMessage>& call) {
  if (const std::optional<RemoteRefusal> why = remote_.refusal(action)) {
    if (call)
      bus_.send(call->createErrorReply(errorNameOf(*why), QString::fromStdString(why->message)));
    return;
  }
  // Shared by the timer, the box watcher and the end of the handler: whichever comes first
  // answers, and the others find it true. The timer may fire after press() has returned, so the
  // flag cannot live on the stack.
  auto answered = std::make_shared<bool>(false);
  auto answer = [this, call, answered](const QString& errorName, const QString& text) {
    if (*answered) return;
    *answered = true;
    remote_.watchForBox(nullptr);
    // A question asked right after the answer sees what the press did.
    publishChanges();
    if (call)
      bus_.send(errorName.isEmpty() ? call->createReply()
                                    : call->createErrorReply(errorName, text));
  };
  // Fires at the handler's first wait for events, or right after it.
  QTimer::singleShot(0, windowSide_.get(), [answer] { answer({}, {}); });
  remote_.watchForBox([answer](const std::optional<std::string>& notice) {
    if (notice) {
      answer(dbus_names::kFailedError, QString::fromStdString(*notice));
    } else {
      answer({}, {});
    }
  });
  FormView::handle([&] { remote_.run(action); });
  answer({}, {});
}

void DBusService::Stop() { request(RemoteAction::Stop); }
void DBusService::Dim() { request(RemoteAction::Dim); }
void DBusService::ToggleDimCycle() { request(RemoteAction::ToggleDimCycle); }
void DBusService::TogglePlayCycle() { request(RemoteAction::TogglePlayCycle); }
void DBusService::StartScan() { request(RemoteAction::StartScan); }
void DBusService::CountUpStart() { request(RemoteAction::CountUpStart); }
void DBusService::CountUpPause() { request(RemoteAction::CountUpPause); }
void DBusService::CountUpStop() { request(RemoteAction::CountUpStop); }

void DBusService::WorkTimerPreset(const QString& name) {
  // Looked at before anything of it is copied: a caller may send a name of 100 MB.
  constexpr int kLongestName = 16;
  // A name of 16 characters passes and one of 17 is refused without being quoted, which also
  // bounds the error text below.
  if (name.size() > kLongestName) {
    refuse(QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"),
           QStringLiteral("a preset name has at most %1 characters; this one has %2")
               .arg(kLongestName)
               .arg(name.size()));
    return;
  }
  const std::optional<RemoteAction> action = presetAction(name.toStdString());
  if (!action) {
    refuse(dbus_names::kUnknownPresetError,
           QStringLiteral("no preset \"%1\"; the presets are 1h, 30m, 5m, 1m, reset and pause")
               .arg(name));
    return;
  }
  request(*action);
}

void DBusService::Raise() {
  onWindowThread([this](const std::optional<QDBusMessage>& call) { raise(call); });
}

void DBusService::raise(const std::optional<QDBusMessage>& call) {
  window_.show();
  // Clears the minimized bit alone, so a maximized window comes back maximized.
  window_.setWindowState(window_.windowState() & ~Qt::WindowMinimized);
  window_.raise();
  window_.activateWindow();
  if (call) bus_.send(call->createReply());
}

}  // namespace tavo
