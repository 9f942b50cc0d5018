/*
 * Runs the program's start-up, its event loop and its answers to storage failures.
 * CLedgoraApplication wraps event delivery in a try block and passes storage exceptions to a
 * handler that CLedgoraApp installs in its constructor and removes in its destructor. InitInstance
 * routes library messages to the user port and quits when another instance accepts the hand-over.
 * Otherwise it builds the main window and opens a book. HandleStorageException is shared by
 * start-up, event delivery, Run and the window, and its boolean decides whether the program goes
 * on.
 */
#include "app/ledgora_app.h"

#include <QDir>
#include <QTimer>

#include "app/book_dialogs.h"
#include "app/instance_guard.h"
#include "app/library_checks.h"
#include "app/main_frame.h"
#include "app/list/side_panes.h"
#include "app/side_views.h"
#include "app/qt_user_port.h"
#include "eurolib/orveuro32.h"
#include "ldres/ldres.h"
#include "platform/configuration.h"
#include "platform/files.h"
#include "storage/rebuild.h"
#include "storage/xorvanet.h"

namespace ledgora::app {

namespace {

// The libraries' messages: a modal box with their text and the caller's caption.
int LibraryMessage(void* context, const char* text, const char* caption, unsigned style) {
  // Null text or caption becomes an empty string, and the result is kLibraryAnswerOk whatever the
  // user does.
  auto* port = static_cast<TUserPort*>(context);
  TMessage m;
  m.text = text ? text : "";
  m.caption = caption ? caption : "";
  // Only the bits of style under the 0xF0 mask choose the icon: Stop when they equal
  // kLibraryMessageIconError, none otherwise.
  m.icon = (style & 0xF0) == kLibraryMessageIconError ? TIcon::Stop : TIcon::None;
  m.task_modal = true;
  try {
    port->Message(m);
  } catch (...) {
    // The hook must not throw into the library.
  }
  return kLibraryAnswerOk;
}

// Every message of this file is shown through here as task-modal, and the reply is returned so
// callers can test the button pressed.
TReply ShowTaskModal(TUserPort& port, std::string text, TIcon icon, TButtons buttons = TButtons::Ok,
                     std::string caption = {}) {
  TMessage m;
  m.text = std::move(text);
  m.icon = icon;
  m.buttons = buttons;
  m.caption = std::move(caption);
  m.task_modal = true;
  return port.Message(m);
}

}  // namespace

CLedgoraApplication::CLedgoraApplication(int& argc, char** argv) : QApplication(argc, argv) {
  setApplicationName("Ledgora");
  setOrganizationName("Norvex");
}

// A storage exception the handler reports as handled returns false and delivery goes on.
// Otherwise, or with no handler set, exit(0) here is QCoreApplication::exit, which ends the event
// loop with code 0 rather than the process.
bool CLedgoraApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const TXOrvanet& x) {
    if (!storage_handler || !storage_handler(x)) exit(0);
  } catch (...) {
    // Any other exception shows its message first when a handler is set, then ends the loop the
    // same way.
    if (unknown_handler) unknown_handler();
    exit(0);
  }
  return false;
}

CLedgoraApp::CLedgoraApp(TUserPort& port, TStorageFileSystem& files)
    : port_(port),
      doc_(std::make_unique<TBookDocument>(port, files)),
      instance_name_(CInstanceGuard::DefaultName()) {
  // Where the configuration lives: decided once, here.
  (void)platform::Configuration();
  // The document calls this with a database it sets up, so the book rules in hooks_ apply to that
  // database.
  doc_->SetBookSetup([this](TDatabase& db) { db.SetHooks(&hooks_); });
  // Handlers are installed only when the running application is a CLedgoraApplication; under a
  // plain QApplication nothing routes exceptions here.
  if (auto* app = dynamic_cast<CLedgoraApplication*>(QCoreApplication::instance())) {
    app->storage_handler = [this](const TXOrvanet& x) { return HandleStorageException(x); };
    app->unknown_handler = [this] { ShowUnknownException(kUnknownException); };
  }
}

// Handlers and message hooks point into this object, so they are removed first. The port's parent
// window is cleared before the window is destroyed, and the window goes before the document it
// uses.
CLedgoraApp::~CLedgoraApp() {
  if (auto* app = dynamic_cast<CLedgoraApplication*>(QCoreApplication::instance())) {
    app->storage_handler = nullptr;
    app->unknown_handler = nullptr;
  }
  SetLDResMessageHook(nullptr, nullptr);
  SetDllEuroMessageHook(nullptr, nullptr);
  if (auto* qt_port = dynamic_cast<CQtUserPort*>(&port_)) qt_port->SetParentWindow(nullptr);
  frame_.reset();
  doc_.reset();
}

bool CLedgoraApp::InitInstance(const std::string& command_line) {
  // Steps 1 and 2: the libraries, with their own messages.
  SetLDResMessageHook(&LibraryMessage, &port_);
  // The hooks are set before the library checks so that messages raised during those checks
  // already reach the user port.
  SetDllEuroMessageHook(&LibraryMessage, &port_);
  if (!CheckLibraries(std::string(kProgramName).c_str())) return false;

  // Step 3: one instance per user.
  guard_ = std::make_unique<CInstanceGuard>(instance_name_);
  // A running instance that answered now has the command line; returning false makes the caller
  // quit before any window is shown.
  if (guard_->HandOver(command_line)) return false;
  guard_->Listen();

  // Step 4: the program's icon from the resource library.
  const QPixmap icon = ResourcePicture(kResourceIconGroup, kLDResProgramIcon);
  if (!icon.isNull()) QApplication::setWindowIcon(QIcon(icon));

  try {
    // Step 5: the document template, the main window that takes dropped files.
    frame_ = std::make_unique<CMainFrame>(
        *doc_, hooks_, port_, [this](const TXOrvanet& x) { return HandleStorageException(x); });
    // From here on, messages shown through a Qt port are parented to the main window.
    if (auto* qt_port = dynamic_cast<CQtUserPort*>(&port_)) qt_port->SetParentWindow(frame_.get());
    // frame_ is the connection's context, so a command line arriving after the window is destroyed
    // no longer reaches the lambda.
    QObject::connect(guard_.get(), &CInstanceGuard::CommandLineReceived, frame_.get(),
                     [this](const QString& line) {
                       if (frame_) frame_->ReceiveCommandLine(line.toStdString());
                     });
    frame_->show();
    // Step 6: the window finishes its setup, then the last book is opened.
    frame_->SwitchMode(frame_->Mode(), 0);
    doc_->StartupOpen(command_line);
  } catch (const TXOrvanet& x) {
    return HandleStorageException(x);
  } catch (...) {
    ShowUnknownException(kUnexpectedException);
    return false;
  }
  // With LEDGORA_SCREENSHOT set to a non-empty folder, screenshots are taken 800 ms after start-up
  // and the window is then closed.
  if (auto folder = platform::GetEnvironment("LEDGORA_SCREENSHOT"); folder && !folder->empty()) {
    const QString dir = QString::fromStdString(*folder);
    QTimer::singleShot(800, frame_.get(), [this, dir] { TakeScreenshots(dir); });
  }
  return true;
}

void CLedgoraApp::ShowUnknownException(const char* text) {
  try {
    ShowTaskModal(port_, text, TIcon::Stop);
  } catch (...) {
  }
}

bool CLedgoraApp::HandleStorageException(const TXOrvanet& x) {
  // Whether a window exists is sampled once on entry; without one, a rebuilt book cannot be shown
  // and the user is told to restart.
  const bool frame = frame_ != nullptr;
  const std::int32_t code = x.Code();
  const std::string& text = x.Message();
  switch (code) {
    case kOrvFileUnavailable:
    case kOrvCannotCreate:
    case kOrvRebuildFailed:
    case kOrvRebuildRestart:
    case kOrvArchiveFailed:
    case kOrvVersionTooNew:
      ShowTaskModal(port_, text, TIcon::Stop);
      // Only these three codes also drop the open book, and only when a window holds it.
      if (frame &&
          (code == kOrvFileUnavailable || code == kOrvRebuildFailed || code == kOrvVersionTooNew)) {
        doc_->CloseWithoutSaving();
      }
      return false;

    case kOrvLeftOpen:
    case kOrvDamaged:
    case kOrvMustConvert: {
      const std::string path = doc_->LastBookPath();
      const std::string question =
          code == kOrvMustConvert
              ? "La version de votre livre de comptes n'est plus valide.\nVoulez-vous le convertir "
                "au nouveau format ?"
              : "Votre livre de comptes est abîmé.\nReconstruction automatique ?";
      const std::string caption = std::string(kProgramName) + " [" + path + "]";
      // Any answer but Yes closes the book unsaved but keeps the program running.
      if (ShowTaskModal(port_, question, TIcon::Question, TButtons::YesNo, caption).button !=
          TButton::Yes) {
        doc_->CloseWithoutSaving();
        return true;
      }
      try {
        // Closes the book, checks that it is not in use, rebuilds it on a new
        // TDatabase and reopens it (the window's reload).
        if (!doc_->RebuildAndReload(path)) return false;
        if (frame) return true;
        // Without a window: the rebuilt book is closed and the user restarts.
        doc_->Close();
        ShowTaskModal(port_, "Reconstruction réussie !\nRelancez le logiciel.", TIcon::Information);
        return false;
      } catch (const TXOrvanet& failed) {
        // A failure of the rebuild itself is answered by this same table, recursively.
        return HandleStorageException(failed);
      }
    }

    case kOrvNotABook:
    case kOrvVersionTooOld:
      // The book is forgotten, so that the next start does not offer it again.
      platform::ProfileWriteText("Setup", "Database", "");
      platform::ProfileWriteText("Setup", "LDatabase", "");
      // The result is false in both branches, with or without a window.
      if (frame) {
        doc_->CloseWithoutSaving();
        ShowTaskModal(port_, text.empty() ? "Livre de comptes abîmé !\nOn continue ?" : text,
                      TIcon::Question);
      } else {
        ShowTaskModal(port_, text, TIcon::Stop);
      }
      return false;

    case kOrvNoPassword:
      if (frame) {
        doc_->CloseWithoutSaving();
        ShowTaskModal(port_, text, TIcon::Stop);
        return false;
      }
      // Without a window this falls through to the default, where the program goes on only if the
      // user pressed Ok.
      [[fallthrough]];
    default:
      return ShowTaskModal(port_, text, TIcon::Stop).button == TButton::Ok;
  }
}

int CLedgoraApp::Run() {
  // exec is entered again each time a storage exception reaching here is handled with true. A
  // refused one closes the book and returns 0; any other exception returns 0 after its message,
  // without closing.
  for (;;) {
    try {
      const int code = QApplication::exec();
      CloseAtExit();
      return code;
    } catch (const TXOrvanet& x) {
      if (!HandleStorageException(x)) {
        CloseAtExit();
        return 0;
      }
    } catch (...) {
      ShowUnknownException(kUnknownException);
      return 0;
    }
  }
}

void CLedgoraApp::CloseAtExit() {
  // The window's close has normally closed the book already.
  try {
    // A close that throws a storage exception shows its message and goes no further; other
    // exceptions are not caught here.
    if (doc_ && doc_->HasOpenBook()) doc_->Close();
  } catch (const TXOrvanet& x) {
    ShowTaskModal(port_, x.Message(), TIcon::Stop);
  }
}

void CLedgoraApp::TakeScreenshots(const QString& folder) {
  QDir().mkpath(folder);
  auto grab = [&](const QString& name) {
    // processEvents lets pending repaints finish before the window is grabbed into
    // folder/name.png.
    QApplication::processEvents();
    frame_->grab().save(folder + "/" + name + ".png");
  };
  grab("start");
  if (doc_->HasOpenBook()) {
    for (int mode : {kModeOperations, kModeBudget, kModeSituation, kModeSituationGraph, kModeBudget,
                     kModeBudgetGraph, kModeMovements}) {
      frame_->SwitchMode(mode);
      // A budget picture is saved only once the frame's pane generation is above zero. kModeBudget
      // is visited twice, so the second visit can save it under the same name when the first could
      // not.
      if (mode != kModeBudget || frame_->PaneGeneration() > 0) {
        grab(QString("mode%1").arg(mode));
      }
      if (mode == kModeOperations) {
        // The category pane with a marked category filtering the list.
        for (CPane* pane : frame_->SidePanes()) {
          auto* categories = dynamic_cast<CCatOpView*>(pane);
          // Panes that are not category views, or trees with fewer than three top-level items, are
          // skipped; the third item is marked, captured, then unmarked.
          if (categories == nullptr || categories->Tree().topLevelItemCount() < 3) continue;
          categories->Tree().setCurrentItem(categories->Tree().topLevelItem(2));
          frame_->RunCommand(kCmdCategorySelect);
          grab("mode1-marked");
          frame_->RunCommand(kCmdCategoryDeselect);
        }
      }
    }
    frame_->SwitchMode(kModeOperations);
  }
  // Closing the window ends the screenshot run.
  frame_->close();
}

}  // namespace ledgora::app
