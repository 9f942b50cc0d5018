/*
 * Keeps one calculator per user: InstanceSocketName gives a local socket name built from the user,
 * a second start calls RaiseRunningInstance to connect and send a single byte, and the running
 * instance's CInstanceLink, once Listen has succeeded, emits RaiseRequested for each connection it
 * accepts.
 */
#include "convertix/instance_link.h"

#include <pwd.h>
#include <unistd.h>

#include <QLocalSocket>

namespace ledgora::convertix {

QString InstanceSocketName() {
  QString user = qEnvironmentVariable("USER");
  if (user.isEmpty()) {
    if (const passwd* pw = getpwuid(getuid())) user = QString::fromLocal8Bit(pw->pw_name);
  }
  // The uid is the last fallback, so the name always carries a user part.
  if (user.isEmpty()) user = QString::number(getuid());
  return "CONVERTIX-" + user;
}

bool RaiseRunningInstance(const QString& name, int timeout_ms) {
  QLocalSocket socket;
  socket.connectToServer(name);
  if (!socket.waitForConnected(timeout_ms)) return false;
  socket.write(QByteArray(1, '\0'));
  socket.waitForBytesWritten(timeout_ms);
  socket.disconnectFromServer();
  if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(timeout_ms);
  return true;
}

CInstanceLink::CInstanceLink(QString name, QObject* parent)
    : QObject(parent), name_(std::move(name)) {
  connect(&server_, &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
      // Whatever was sent, the caller wants the calculator in front.
      connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
      connect(socket, &QLocalSocket::readyRead, socket, [socket] { socket->readAll(); });
      emit RaiseRequested();
    }
  });
}

bool CInstanceLink::Listen() {
  server_.setSocketOptions(QLocalServer::UserAccessOption);
  if (server_.listen(name_)) return true;
  // A failed listen is retried once after removeServer clears the name, as a socket file left by a
  // process that has ended blocks listen.
  QLocalServer::removeServer(name_);
  return server_.listen(name_);
}

}  // namespace ledgora::convertix
