#include "app/list/storage_errors.h"

#include <QApplication>
#include <QDialog>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <optional>

namespace ledgora {

namespace {

TStorageFailureHandler& Handler() {
  static TStorageFailureHandler handler;
  return handler;
}

std::optional<TXOrvanet>& Pending() {
  static std::optional<TXOrvanet> pending;
  return pending;
}

// Closes the modal dialogs and pop-up menus over the windows; true when one
// was open.
bool CloseWindowsAbove() {
  bool closed = false;
  // Bounded: a window that refuses to close must not hold the program.
  for (int i = 0; i < 32; ++i) {
    QWidget* top = QApplication::activePopupWidget();
    if (!top) top = QApplication::activeModalWidget();
    if (!top) break;
    closed = true;
    if (auto* dialog = qobject_cast<QDialog*>(top)) {
      dialog->reject();
    } else {
      top->close();
    }
  }
  return closed;
}

void Deliver() {
  if (!Pending()) return;
  // The dialogs go first; their exec() returns to the code that opened
  // them, and the failure is handed over once every nested event loop has
  // ended (the main loop is level 1; the tests run the loop by hand, 0).
  const bool closed = CloseWindowsAbove();
  if (closed || QThread::currentThread()->loopLevel() > 1) {
    QTimer::singleShot(closed ? 0 : 10, qApp, &Deliver);
    return;
  }
  const TXOrvanet x = *Pending();
  Pending().reset();
  if (Handler()) Handler()(x);
}

}  // namespace

void SetStorageFailureHandler(TStorageFailureHandler handler) {
  Handler() = std::move(handler);
  if (!Handler()) Pending().reset();
}

bool HasStorageFailureHandler() {
  return static_cast<bool>(Handler());
}

bool StorageFailurePending() {
  return Pending().has_value();
}

void ReportStorageFailure(TUserPort& port, const TXOrvanet& x) {
  if (!Handler()) {
    port.Show(x.Message(), TIcon::Stop);
    return;
  }
  if (Pending()) return;
  Pending() = x;
  QTimer::singleShot(0, qApp, &Deliver);
}

}  // namespace ledgora
