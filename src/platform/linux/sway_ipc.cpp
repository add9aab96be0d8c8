/*
 * Asks the compositor for its window tree and has it run commands, over its IPC socket. Each
 * request opens a connection of its own, sends one message, reads one reply and closes, so nothing
 * carries over from one request to the next. A tree reply is parsed as JSON and walked recursively
 * into a flat list of views; a command's reply is reduced to one yes or no. Failures on the way
 * come back as an empty optional or false.
 */
#include "platform/linux/sway_ipc.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstring>

namespace tavo {

namespace {

// Spelled as single characters so that there is no closing zero: sizeof is exactly the 6 bytes
// sent and compared.
constexpr char kMagic[] = {'i', '3', '-', 'i', 'p', 'c'};
constexpr std::uint32_t kRunCommand = 0;
constexpr std::uint32_t kGetTree = 4;

// Owns the descriptor and closes it; copying is barred because two owners would close it twice.
class Socket {
 public:
  explicit Socket(const std::string& path) {
    sockaddr_un address{};
    // A path must leave room for the closing zero, which the zeroed address supplies: with Linux's
    // 108 bytes, 107 is the longest that fits.
    if (path.empty() || path.size() >= sizeof address.sun_path) return;
    fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0) return;
    // A compositor that hangs must not hang this program with it.
    const timeval timeout{2, 0};
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    ::setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size());
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
      ::close(fd_);
      fd_ = -1;
    }
  }
  ~Socket() {
    if (fd_ >= 0) ::close(fd_);
  }
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;

  bool ok() const { return fd_ >= 0; }
  bool writeAll(const char* data, std::size_t size) {
    while (size > 0) {
      // MSG_NOSIGNAL turns a connection closed by the other side into an error here instead of a
      // SIGPIPE that would end the program. A send may take only part of the data, hence the loop.
      const ssize_t n = ::send(fd_, data, size, MSG_NOSIGNAL);
      if (n <= 0) return false;
      data += n;
      size -= static_cast<std::size_t>(n);
    }
    return true;
  }
  bool readAll(char* data, std::size_t size) {
    while (size > 0) {
      const ssize_t n = ::recv(fd_, data, size, 0);
      // 0 means the other side closed before all bytes came; a timeout gives -1. Both fail the
      // whole read.
      if (n <= 0) return false;
      data += n;
      size -= static_cast<std::size_t>(n);
    }
    return true;
  }

 private:
  int fd_ = -1;
};

void collectViews(const QJsonObject& node, std::vector<SwayView>& views) {
  const QString type = node.value("type").toString();
  // Containers that only group others have the same types but no pid, so they are not listed, only
  // searched.
  if ((type == "con" || type == "floating_con") && node.contains("pid")) {
    SwayView view;
    view.conId = node.value("id").toInteger();
    view.pid = node.value("pid").toInt();
    view.xwayland = node.value("shell").toString() == "xwayland";
    // 0 when the node has no X11 window, since toInteger() gives 0 for a missing or null value.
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
  Socket socket(socketPath_);
  if (!socket.ok()) return std::nullopt;
  // Length and type go out in the machine's own byte order, as the protocol has it. The command
  // "focus" gives {5, 0}, so 6 + 8 + 5 = 19 bytes are sent.
  const std::uint32_t header[2] = {static_cast<std::uint32_t>(payload.size()), type};
  if (!socket.writeAll(kMagic, sizeof kMagic) ||
      !socket.writeAll(reinterpret_cast<const char*>(header), sizeof header) ||
      !socket.writeAll(payload.data(), payload.size()))
    return std::nullopt;
  char magic[sizeof kMagic];
  std::uint32_t replyHeader[2] = {};
  if (!socket.readAll(magic, sizeof magic) || std::memcmp(magic, kMagic, sizeof kMagic) != 0 ||
      !socket.readAll(reinterpret_cast<char*>(replyHeader), sizeof replyHeader) ||
      replyHeader[1] != type)
    return std::nullopt;
  std::string reply(replyHeader[0], '\0');
  if (!socket.readAll(reply.data(), reply.size())) return std::nullopt;
  return reply;
}

std::optional<std::vector<SwayView>> SwayIpc::parseTree(const std::string& json) {
  const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(json));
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
  // Also catches a reply that is no JSON array; without this the loop would find no failure and
  // report success.
  if (results.isEmpty()) return false;
  // One failure makes the whole line false, though other commands of it may have taken effect.
  for (const QJsonValue& result : results)
    if (!result.toObject().value("success").toBool()) return false;
  return true;
}

}  // namespace tavo
