/*
 * Turns the user port's messages and questions into Qt dialogs and converts their results back
 * into the port's plain types. CMessageDialog ends with the int value of the pressed TButton and
 * records Ctrl; CTextDialog returns a field's text or date, and its static ChooseWith also serves
 * ChooseFile. The shared state is two nesting counters. wait_depth_ stacks the override wait
 * cursor, and boxes raised while it is positive show an arrow. progress_depth_ keeps one progress
 * window across nested BeginProgress and EndProgress calls, which callers must balance.
 */
#include "app/qt_user_port.h"

#include "app/import/import_done_dialog.h"
#include "app/import/qif_dialogs.h"
#include "app/import/import_question_dialog.h"
#include "app/list/qt_text.h"

#include <QApplication>
#include <QDateEdit>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace ledgora::app {

namespace {

// Texts for buttons the message gives no label of its own; '&' marks the keyboard mnemonic, and
// TButton::None falls back to OK.
QString StandardLabel(TButton button) {
  switch (button) {
    case TButton::Ok:
      return "OK";
    case TButton::Cancel:
      return "Annuler";
    case TButton::Abort:
      return "&Abandonner";
    case TButton::Retry:
      return "&Réessayer";
    case TButton::Ignore:
      return "&Ignorer";
    case TButton::Yes:
      return "&Oui";
    case TButton::No:
      return "&Non";
    case TButton::None:
      break;
  }
  return "OK";
}

QStyle::StandardPixmap PixmapOf(TIcon icon) {
  switch (icon) {
    case TIcon::Information:
      return QStyle::SP_MessageBoxInformation;
    case TIcon::Exclamation:
      return QStyle::SP_MessageBoxWarning;
    case TIcon::Question:
      return QStyle::SP_MessageBoxQuestion;
    case TIcon::Stop:
      return QStyle::SP_MessageBoxCritical;
    case TIcon::None:
      break;
  }
  return QStyle::SP_CustomBase;
}

// A message box of our own: Qt's box cannot tell which modifier keys were
// held when its button was pressed, which the in-use dialog needs.
class CMessageDialog : public QDialog {
 public:
  // Builds the whole box at once: an optional 32 by 32 icon beside a column of the text and each
  // detail line, then a centred row of buttons. Texts are plain, so markup shows as typed; an
  // empty caption falls back to the program name.
  CMessageDialog(const TMessage& m, QWidget* parent) : QDialog(parent) {
    setWindowTitle(m.caption.empty() ? QString::fromUtf8(kProgramName.data(), kProgramName.size())
                                     : Q(m.caption));
    setObjectName("CMessageDialog");
    if (m.task_modal) setWindowModality(Qt::ApplicationModal);
    auto* outer = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    if (m.icon != TIcon::None) {
      auto* icon = new QLabel(this);
      icon->setPixmap(style()->standardIcon(PixmapOf(m.icon)).pixmap(32, 32));
      icon->setAlignment(Qt::AlignTop);
      row->addWidget(icon);
    }
    auto* texts = new QVBoxLayout;
    auto* text = new QLabel(Q(m.text), this);
    text->setObjectName("text");
    text->setTextFormat(Qt::PlainText);
    // The count is of std::string bytes: a 200-byte text wraps in a box at least 460 pixels wide,
    // while a 100-byte one stays on one line.
    if (m.text.size() > 160) {
      text->setWordWrap(true);
      text->setMinimumWidth(460);
    }
    texts->addWidget(text);
    for (const std::string& line : m.details) {
      auto* detail = new QLabel(Q(line), this);
      detail->setTextFormat(Qt::PlainText);
      detail->setWordWrap(true);
      texts->addSpacing(6);
      texts->addWidget(detail);
    }
    row->addLayout(texts, 1);
    outer->addLayout(row);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    const std::vector<TButton> set = ButtonsOf(m.buttons);
    for (std::size_t i = 0; i < set.size(); ++i) {
      const TButton b = set[i];
      // Labels match buttons by position: with set {Yes, No} and labels {"Garder"}, the first
      // button reads Garder and the second &Non. The object name carries the TButton number, so it
      // stays the same whatever the text.
      auto* push = new QPushButton(i < m.labels.size() ? Q(m.labels[i]) : StandardLabel(b), this);
      push->setObjectName(QString("button%1").arg(static_cast<int>(b)));
      if (static_cast<int>(i) == m.default_index) {
        push->setDefault(true);
        push->setFocus();
      }
      // Modifiers are queried at the click rather than taken from an event, so Ctrl held while a
      // button is activated from the keyboard counts too; the result is the TButton's int value,
      // which Message reads back.
      connect(push, &QPushButton::clicked, this, [this, b] {
        ctrl_ = QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier);
        done(static_cast<int>(b));
      });
      buttons->addWidget(push);
    }
    buttons->addStretch();
    outer->addLayout(buttons);
    // Escape answers the box as its cancelling button would.
    escape_ = set.size() == 1 ? set[0] : TButton::None;
    // A lone button answers Escape; otherwise Cancel or No does, the later one in the set when
    // both appear. A set such as Yes and Retry gets no Escape answer.
    for (TButton b : set) {
      if (b == TButton::Cancel || b == TButton::No) escape_ = b;
    }
  }
  bool CtrlHeld() const { return ctrl_; }
  // Escape and the window's close button both arrive here; with escape_ None the call does nothing
  // and the box stays open until a button is pressed.
  void reject() override {
    if (escape_ != TButton::None) done(static_cast<int>(escape_));
  }

 private:
  bool ctrl_ = false;
  TButton escape_ = TButton::None;
};

// One field: a text, a password or a date, with an optional browse button.
class CTextDialog : public QDialog {
 public:
  // Exactly one of date_ and edit_ is created, chosen by kind, and Value relies on that to know
  // which one to read.
  CTextDialog(const TTextRequest& r, QWidget* parent) : QDialog(parent), request_(r) {
    setWindowTitle(r.caption.empty() ? "Ledgora" : Q(r.caption));
    setObjectName("CTextDialog");
    auto* layout = new QVBoxLayout(this);
    // A request without a prompt shows its caption above the field.
    auto* prompt = new QLabel(r.prompt.empty() ? Q(r.caption) : Q(r.prompt), this);
    prompt->setWordWrap(true);
    layout->addWidget(prompt);
    auto* row = new QHBoxLayout;
    if (r.kind == TTextRequest::Kind::Date) {
      date_ = new QDateEdit(this);
      date_->setDisplayFormat("dd/MM/yyyy");
      date_->setCalendarPopup(true);
      // An initial text that does not parse as dd/MM/yyyy, empty included, starts the field on
      // today's date.
      QDate initial = QDate::fromString(Q(r.initial), "dd/MM/yyyy");
      date_->setDate(initial.isValid() ? initial : QDate::currentDate());
      prompt->setBuddy(date_);
      row->addWidget(date_, 1);
    } else {
      edit_ = new QLineEdit(Q(r.initial), this);
      edit_->setObjectName("field");
      if (r.kind == TTextRequest::Kind::Password) edit_->setEchoMode(QLineEdit::Password);
      if (r.max_chars > 0) edit_->setMaxLength(static_cast<int>(r.max_chars));
      edit_->setMinimumWidth(r.browse ? 320 : 200);
      prompt->setBuddy(edit_);
      row->addWidget(edit_, 1);
      if (r.browse) {
        auto* browse = new QPushButton("&Parcourir...", this);
        connect(browse, &QPushButton::clicked, this, [this] {
          // Works on a copy of the browse settings, so the field's current text can seed the file
          // name without changing request_.
          TFileChoice choice = *request_.browse;
          if (choice.initial_name.empty()) choice.initial_name = edit_->text().toStdString();
          QString chosen = ChooseWith(choice, this);
          if (!chosen.isEmpty()) edit_->setText(chosen);
        });
        row->addWidget(browse);
      }
    }
    layout->addLayout(row);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    box->button(QDialogButtonBox::Cancel)->setText("Annuler");
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(box);
  }

  std::string Value() const {
    if (date_) return date_->date().toString("dd/MM/yyyy").toStdString();
    QString text = edit_->text();
    if (request_.upper_case) text = text.toUpper();
    return text.toStdString();
  }

  static QString ChooseWith(const TFileChoice& c, QWidget* parent) {
    QString start = Q(c.initial_folder);
    // Only the last segment of the name is joined to the folder: folder /data and name
    // old/compte.qif give /data/compte.qif. With no folder, the name is used as given.
    if (!c.initial_name.empty()) {
      start = start.isEmpty()
                  ? Q(c.initial_name)
                  : start + "/" + QString::fromStdString(c.initial_name).section('/', -1);
    }
    QFileDialog dialog(parent, Q(c.caption), start, QtFileFilter(c.filter));
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    if (c.mode == TFileChoice::Mode::Save) {
      dialog.setAcceptMode(QFileDialog::AcceptSave);
      dialog.setFileMode(QFileDialog::AnyFile);
      if (!c.confirm_overwrite) dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    } else {
      dialog.setAcceptMode(QFileDialog::AcceptOpen);
      dialog.setFileMode(c.must_exist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    }
    if (!c.default_extension.empty()) dialog.setDefaultSuffix(Q(c.default_extension));
    // Cancel or an empty selection returns an empty string, which both callers read as no choice.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().front();
  }

 private:
  TTextRequest request_;
  QLineEdit* edit_ = nullptr;
  QDateEdit* date_ = nullptr;
};

}  // namespace

// Trace of "Texte|*.txt;*.csv|": the split gives Texte, *.txt;*.csv and a trailing empty part,
// which the loop never reaches. The name gains " (*.txt;*.csv)", and everything from its last '('
// is rebuilt as "(*.txt *.csv)". A parenthesis already in a name is replaced by the pattern field;
// pairs with an empty name are dropped.
QString QtFileFilter(const std::string& filter) {
  // Pairs of "description|pattern|"; Qt shows the description, whose
  // parenthesis gives the patterns. A description without one gets them.
  const QStringList parts = Q(filter).split('|');
  QStringList out;
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QString name = parts[i];
    const QString pattern = parts[i + 1];
    if (name.isEmpty()) continue;
    if (!name.contains('(')) name += " (" + pattern + ")";
    // Qt takes the patterns from the parenthesis; ";" separated patterns
    // become spaces.
    const int open = name.lastIndexOf('(');
    name = name.left(open) + "(" + QString(pattern).replace(';', ' ') + ")";
    out << name;
  }
  return out.join(";;");
}

// The dialog is both owned by the returned unique_ptr and parented to parent, so it must be
// destroyed before its parent is.
std::unique_ptr<QDialog> MakeMessageDialog(const TMessage& message, QWidget* parent) {
  return std::make_unique<CMessageDialog>(message, parent);
}

std::unique_ptr<QDialog> MakeTextDialog(const TTextRequest& request, QWidget* parent) {
  return std::make_unique<CTextDialog>(request, parent);
}

// Pops every wait cursor still pushed so the override stack is left as found. A progress window
// still open is deleted; if it was already closed the QPointer is null and the delete does
// nothing.
CQtUserPort::~CQtUserPort() {
  while (wait_depth_ > 0) EndWaitCursor();
  delete progress_;
}

namespace {

// A modal box over the wait cursor shows the ordinary arrow, for its life.
class TArrowOverWait {
 public:
  // The arrow goes on top of Qt's override cursor stack and is popped in the destructor, so the
  // wait cursor returns when the box closes, on any return path.
  explicit TArrowOverWait(bool waiting) : waiting_(waiting) {
    if (waiting_) QApplication::setOverrideCursor(Qt::ArrowCursor);
  }
  ~TArrowOverWait() {
    if (waiting_) QApplication::restoreOverrideCursor();
  }
  TArrowOverWait(const TArrowOverWait&) = delete;
  TArrowOverWait& operator=(const TArrowOverWait&) = delete;

 private:
  bool waiting_;
};

}  // namespace

TReply CQtUserPort::Message(const TMessage& message) {
  const TArrowOverWait arrow(wait_depth_ > 0);
  CMessageDialog dialog(message, parent_);
  const int result = dialog.exec();
  TReply reply;
  // A result of zero or below, QDialog's rejected value, reads as Cancel; any other value is the
  // TButton the pressed button passed to done.
  reply.button = result > 0 ? static_cast<TButton>(result) : TButton::Cancel;
  reply.ctrl_held = dialog.CtrlHeld();
  return reply;
}

bool CQtUserPort::AskImport(const TImportQuestion& question) {
  const TArrowOverWait arrow(wait_depth_ > 0);
  return RunImportQuestion(question, parent_);
}

// choice is both input and output: it is overwritten only on acceptance. Problems the dialog
// reports are shown as exclamation messages through this same port.
bool CQtUserPort::AskQifImport(TQifImportChoice& choice) {
  const TArrowOverWait arrow(wait_depth_ > 0);
  CQifDatesDialog dialog(
      choice, [this](const std::string& text) { Show(text, TIcon::Exclamation); }, parent_);
  if (dialog.exec() != QDialog::Accepted) return false;
  choice = dialog.Choice();
  return true;
}

void CQtUserPort::ShowImportDone(const std::string& text, const std::vector<std::string>& details) {
  const TArrowOverWait arrow(wait_depth_ > 0);
  CImportDoneDialog dialog(text, details, parent_);
  dialog.exec();
}

std::optional<std::string> CQtUserPort::AskText(const TTextRequest& request) {
  CTextDialog dialog(request, parent_);
  // Cancel gives nullopt, while an accepted empty field gives an empty string, so callers can tell
  // the two apart.
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.Value();
}

std::optional<std::string> CQtUserPort::ChooseFile(const TFileChoice& choice) {
  const QString chosen = CTextDialog::ChooseWith(choice, parent_);
  if (chosen.isEmpty()) return std::nullopt;
  return chosen.toStdString();
}

void CQtUserPort::BeginProgress(std::string_view text) {
  // Only the outermost call creates the window; nested calls replace its text and keep its value.
  // The null cancel text leaves the window without a cancel button, and with auto close and reset
  // off it stays at 100 until EndProgress.
  if (progress_depth_++ == 0) {
    progress_ = new QProgressDialog(QString::fromUtf8(text.data(), static_cast<int>(text.size())),
                                    QString(), 0, 100, parent_);
    progress_->setWindowTitle("Ledgora");
    progress_->setMinimumDuration(0);
    progress_->setAutoClose(false);
    progress_->setAutoReset(false);
    progress_->setValue(0);
    progress_->show();
  } else if (progress_) {
    progress_->setLabelText(QString::fromUtf8(text.data(), static_cast<int>(text.size())));
  }
  // Events run with user input excluded, so the window paints during the caller's work while
  // clicks and keys wait.
  QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void CQtUserPort::SetProgress(int percent) {
  if (!progress_) return;
  // Out-of-range values are clamped: 150 shows 100 and -5 shows 0.
  progress_->setValue(std::clamp(percent, 0, 100));
  QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void CQtUserPort::EndProgress() {
  if (progress_depth_ == 0) return;
  // Calls past the balance are ignored. Deletion waits for the event loop, but the pointer is
  // cleared at once, so SetProgress does nothing meanwhile.
  if (--progress_depth_ == 0 && progress_) {
    progress_->close();
    progress_->deleteLater();
    progress_ = nullptr;
  }
}

void CQtUserPort::BeginWaitCursor() {
  ++wait_depth_;
  // Each call pushes one wait cursor, matched by one pop in EndWaitCursor; the depth also tells
  // the boxes above to show an arrow.
  QApplication::setOverrideCursor(Qt::WaitCursor);
}

void CQtUserPort::EndWaitCursor() {
  if (wait_depth_ == 0) return;
  --wait_depth_;
  QApplication::restoreOverrideCursor();
}

int CQtUserPort::FocusedControlId() const {
  // Widgets carry their identifier in the dynamic property controlId; a focused widget without it,
  // or no focus at all, gives 0.
  QWidget* focus = QApplication::focusWidget();
  return focus ? focus->property("controlId").toInt() : 0;
}

}  // namespace ledgora::app
