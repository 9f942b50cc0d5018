// One calculator per user. The running calculator listens on a local socket
// named "CONVERTIX-" and the user's name; whoever connects to it (a second
// calculator, or the main program's "Convertisseur euro" command) asks it to
// come to the front. The message is the main program's hand-over of an empty
// command line: the single byte 0.
#pragma once

#include <QLocalServer>
#include <QObject>

namespace ledgora::convertix {

QString InstanceSocketName();

// True when a running calculator answered; it then comes to the front.
bool RaiseRunningInstance(const QString& name = InstanceSocketName(), int timeout_ms = 1000);

class CInstanceLink : public QObject {
  Q_OBJECT
 public:
  explicit CInstanceLink(QString name = InstanceSocketName(), QObject* parent = nullptr);
  // Becomes the running calculator; a socket left by one that died is taken
  // over.
  bool Listen();

 signals:
  void RaiseRequested();

 private:
  QString name_;
  QLocalServer server_;
};

}  // namespace ledgora::convertix
