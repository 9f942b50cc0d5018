// convertix: the euro calculator. Takes no arguments.
//
// One calculator per user: a second start brings the running one to the
// front and quits. The start checks the currency library (its messages in
// modal boxes) and ends when the check fails; otherwise the dialog runs
// until it is closed.
//
// LEDGORA_SCREENSHOT=dir: shows 100 euros converted into Deutsche Mark,
// saves the dialog to dir/convertix.png and quits.
#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QTimer>

#include "convertix/convertix_dlg.h"
#include "convertix/instance_link.h"
#include "eurolib/orveuro32.h"

namespace {

// The currency library's messages: a modal box without owner window.
int LibraryMessage(void*, const char* text, const char* caption, unsigned style) {
  QMessageBox box((style & 0xF0) == ledgora::kLibraryMessageIconError ? QMessageBox::Critical
                                                                      : QMessageBox::NoIcon,
                  QString::fromUtf8(caption ? caption : ""), QString::fromUtf8(text ? text : ""),
                  QMessageBox::Ok);
  box.exec();
  return ledgora::kLibraryAnswerOk;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  app.setApplicationName("Convertix");
  app.setOrganizationName("Norvex");
  if (ledgora::convertix::RaiseRunningInstance()) return 0;
  SetDllEuroMessageHook(&LibraryMessage, nullptr);
  ledgora::convertix::CConvertixDlg dialog;
  if (!dialog.Start()) return 0;
  if (const QString folder = qEnvironmentVariable("LEDGORA_SCREENSHOT"); !folder.isEmpty()) {
    using namespace ledgora::convertix;
    for (unsigned id : {kFirstDigitKey + 1, kFirstDigitKey, kFirstDigitKey}) dialog.RunCommand(id);
    dialog.RunCommand(kCurrencyButtons[1].id);  // DEM
    dialog.show();
    QTimer::singleShot(300, &dialog, [&dialog, folder] {
      QDir().mkpath(folder);
      dialog.grab().save(folder + "/convertix.png");
      dialog.accept();
    });
    return dialog.exec();
  }
  ledgora::convertix::CInstanceLink link;
  QObject::connect(&link, &ledgora::convertix::CInstanceLink::RaiseRequested, &dialog,
                   &ledgora::convertix::CConvertixDlg::BringToFront);
  link.Listen();
  return dialog.exec();
}
