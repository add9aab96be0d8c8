// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/wayland/sway/sway_ipc.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cstring>

namespace tavo {

namespace {

// Speaks the i3 IPC format over Unix sockets, with a short-lived connection for each request and a
// lasting one for events. request() connects, sends one message, reads one reply and closes;
// views() and command() interpret the JSON it returns. SwayWindowEvents subscribes in its
// constructor, after which next() polls that same socket and reads one message per call. Both
// paths go through connectTo(), sendMessage() and readMessage(), so the socket timeouts and the
// length limit hold for both.
constexpr char kMagic[] = {'i', '3', '-', 'i', 'p', 'c'};
constexpr std::uint32_t kRunCommand = 0;
constexpr std::uint32_t kSubscribe = 2;
constexpr std::uint32_t kGetTree = 4;

// A connected socket of the compositor's IPC; -1 when it cannot be reached.
int connectTo(const std::string& path) {
  sockaddr_un address{};
  // The path must be shorter than the field: the zeroed address then still ends in a NUL after the
  // copy.
  if (path.empty() || path.size() >= sizeof address.sun_path) return -1;
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  // A compositor that hangs must not hang this program with it.
  const timeval timeout{2, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.c_str(), path.size());
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// A stream socket may take only part of the data, so this goes on until all is sent; an empty
// payload succeeds without a call. MSG_NOSIGNAL turns a closed peer into an error instead of a
// SIGPIPE that would end the program.
bool writeAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// Zero from recv means that the peer closed the connection, and a timeout gives -1; both count as
// failure, even after some bytes arrived. The timeout applies to each recv, not to the whole
// message.
bool readAll(int fd, char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::recv(fd, data, size, 0);
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// The magic has no terminating NUL and counts six bytes. It is written apart from the header,
// since a struct of both would get padding between them. "[con_id=5] focus", 16 bytes long, thus
// makes a message of 6 + 8 + 16 = 30 bytes.
bool sendMessage(int fd, std::uint32_t type, const std::string& payload) {
  const std::uint32_t header[2] = {static_cast<std::uint32_t>(payload.size()), type};
  return writeAll(fd, kMagic, sizeof kMagic) &&
         writeAll(fd, reinterpret_cast<const char*>(header), sizeof header) &&
         writeAll(fd, payload.data(), payload.size());
}

// The next message: its type, and its payload in `payload`; nothing when none can be read. The
// length comes from the other side: the payload grows by what has arrived, a piece at a time,
// and a length beyond any tree a desktop could hold is refused before anything is read.
std::optional<std::uint32_t> readMessage(int fd, std::string& payload) {
  constexpr std::size_t kPieceBytes = 64 * 1024;
  char magic[sizeof kMagic];
  std::uint32_t header[2] = {};
  if (!readAll(fd, magic, sizeof magic) || std::memcmp(magic, kMagic, sizeof kMagic) != 0 ||
      !readAll(fd, reinterpret_cast<char*>(header), sizeof header) ||
      header[0] > SwayIpc::kMaxReplyBytes)
    return std::nullopt;
  payload.clear();
  // A length of 150000 is read as 65536, 65536 and 18928 bytes. If the peer stops early, no more
  // than one piece has been allocated in vain.
  while (payload.size() < header[0]) {
    const std::size_t piece = std::min<std::size_t>(kPieceBytes, header[0] - payload.size());
    const std::size_t at = payload.size();
    payload.resize(at + piece);
    if (!readAll(fd, payload.data() + at, piece)) return std::nullopt;
  }
  return header[1];
}

// Walks the tree depth first. Layout containers carry no pid and are passed over, but their
// children are still visited, tiled ones before floating ones.
void collectViews(const QJsonObject& node, std::vector<SwayView>& views) {
  const QString type = node.value("type").toString();
  if ((type == "con" || type == "floating_con") && node.contains("pid")) {
    SwayView view;
    view.conId = node.value("id").toInteger();
    view.pid = node.value("pid").toInt();
    view.xwayland = node.value("shell").toString() == "xwayland";
    // A missing or null "window" reads as 0, which is what a native Wayland view gets.
    view.x11Window = static_cast<unsigned long>(node.value("window").toInteger());
    view.focused = node.value("focused").toBool();
    views.push_back(view);
  }
  for (const char* children : {"nodes", "floating_nodes"})
    for (const QJsonValue& child : node.value(children).toArray())
      collectViews(child.toObject(), views);
}

}  // namespace

std::optional<std::string> SwayIpc::request(std::uint32_t type, const std::string& payload) const {
  const int fd = connectTo(socketPath_);
  if (fd < 0) return std::nullopt;
  std::string reply;
  // Comparing the optional with `type` is false both when nothing could be read and when the reply
  // is of another type.
  const bool answered = sendMessage(fd, type, payload) && readMessage(fd, reply) == type;
  ::close(fd);
  if (!answered) return std::nullopt;
  return reply;
}

std::optional<std::vector<SwayView>> SwayIpc::parseTree(const std::string& json) {
  const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(json));
  // Text that does not parse gives no object and so no answer, whereas a tree without windows
  // gives an empty list. Callers rely on this difference.
  if (!document.isObject()) return std::nullopt;
  std::vector<SwayView> views;
  collectViews(document.object(), views);
  return views;
}

std::optional<std::vector<SwayView>> SwayIpc::views() const {
  const auto reply = request(kGetTree, {});
  if (!reply) return std::nullopt;
  return parseTree(*reply);
}

bool SwayIpc::command(const std::string& command) const {
  const auto reply = request(kRunCommand, command);
  if (!reply) return false;
  // One result per command of the line, each with its own "success".
  const QJsonArray results = QJsonDocument::fromJson(QByteArray::fromStdString(*reply)).array();
  // A reply that is not a JSON array also ends up empty here and counts as failure.
  if (results.isEmpty()) return false;
  for (const QJsonValue& result : results)
    if (!result.toObject().value("success").toBool()) return false;
  return true;
}

// Failure at any step leaves fd_ at -1, so ok() is false and next() returns at once instead of
// waiting.
SwayWindowEvents::SwayWindowEvents(const std::string& socketPath) : fd_(connectTo(socketPath)) {
  std::string reply;
  if (fd_ >= 0 && sendMessage(fd_, kSubscribe, R"(["window"])") &&
      readMessage(fd_, reply) == kSubscribe &&
      QJsonDocument::fromJson(QByteArray::fromStdString(reply)).object().value("success").toBool())
    return;
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

SwayWindowEvents::~SwayWindowEvents() {
  if (fd_ >= 0) ::close(fd_);
}

std::optional<SwayWindowEvents::Event> SwayWindowEvents::next(int ms) {
  if (fd_ < 0) return std::nullopt;
  pollfd ready{fd_, POLLIN, 0};
  // poll also reports a closed connection as ready; the read below then fails and the descriptor
  // is given up.
  if (::poll(&ready, 1, ms) <= 0) return std::nullopt;
  std::string payload;
  if (readMessage(fd_, payload)) {
    const QJsonObject event = QJsonDocument::fromJson(QByteArray::fromStdString(payload)).object();
    return Event{event.value("change").toString().toStdString(),
                 event.value("container").toObject().value("pid").toInt()};
  }
  // The compositor has gone: nothing more will come.
  ::close(fd_);
  fd_ = -1;
  return std::nullopt;
}

}  // namespace tavo
