/*
 * Builds the three modal dialogs of the financial situation table and the object through which the
 * view opens them. In the account and value dialogs, OK does not close at once: `accept` hands the
 * typed fields to the rule callback through `Guarded`. `Guarded` closes as accepted only when the
 * rule returns true. If the rule throws, it stores the exception and closes as cancelled, so
 * callers must run `RethrowFailure` after `exec()` returns. The date dialog is read through `Date`
 * and `Prefill` after `exec()`, and `QtSituationDialogs` runs each dialog on the stack.
 */
#include "app/situation/situation_dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstdlib>

#include "analysis/situation_table.h"
#include "app/list/qt_text.h"
#include "foundation/amount.h"

namespace ledgora::app {
namespace {

// The accepted signal reaches the dialog's virtual `accept` slot, so the overrides of the account
// and value dialogs run on OK; only Cancel gets a French label.
QDialogButtonBox* OkCancel(QDialog* dialog) {
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
  buttons->button(QDialogButtonBox::Cancel)->setText("Annuler");
  QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  return buttons;
}

// A number typed with a comma or a point; none when it is not one.
std::optional<double> ReadNumber(const QString& text) {
  // Spaces are dropped anywhere in the text and a comma becomes a point, so "1 234,5" is read as
  // 1234.5.
  std::string s = text.trimmed().toStdString();
  std::string digits;
  for (char c : s) {
    if (c == ' ') continue;
    digits += c == ',' ? '.' : c;
  }
  // Text that is blank or only spaces gives none rather than zero.
  if (digits.empty()) return std::nullopt;
  char* end = nullptr;
  const double value = std::strtod(digits.c_str(), &end);
  // A leftover character gives none: "1,234.5" becomes "1.234.5", and `strtod` stops at the second
  // point. The letter check also refuses hexadecimal, infinity and NaN forms that `strtod` would
  // accept.
  if (end == nullptr || *end != '\0' || digits.find_first_of("xXpPnNiI") != std::string::npos) {
    return std::nullopt;
  }
  return value;
}

// Runs a rule body that returns whether to close, turning its result or exception into the
// dialog's outcome.
template <class F>
void Guarded(QDialog* dialog, std::exception_ptr& failure, F&& body) {
  try {
    // The base `QDialog::accept` is called by name because the virtual call would reach the
    // override, which calls `Guarded` again.
    if (body()) dialog->QDialog::accept();
  } catch (...) {
    failure = std::current_exception();
    // Closing as cancelled ends `exec()`; the stored exception is thrown later by
    // `RethrowFailure`, outside the event loop.
    dialog->QDialog::reject();
  }
}

}  // namespace

// --- Situation account --------------------------------------------------------------------

CSituationAccountDialog::CSituationAccountDialog(const TSituationAccountInput& initial,
                                                 TAccountRule rule, QWidget* parent)
    : QDialog(parent), rule_(std::move(rule)) {
  setWindowTitle("Situation financière");
  setObjectName("SituationAccountDialog");
  auto* form = new QFormLayout;
  agency_ = new QLineEdit(Q(initial.agency), this);
  agency_->setMaxLength(40);
  label_ = new QLineEdit(Q(initial.label), this);
  label_->setMaxLength(40);
  type_ = new QComboBox(this);
  // The item whose type equals the initial one becomes current; if none matches, the first item
  // added stays selected.
  for (const TSituationTypeChoice& c : kSituationTypeChoices) {
    type_->addItem(QString::fromUtf8(c.text), c.type);
    if (c.type == initial.type) type_->setCurrentIndex(type_->count() - 1);
  }
  currency_ = new QComboBox(this);
  // Editable so a code missing from the list can be typed; `Input` trims and upper-cases it, so "
  // usd" becomes "USD".
  currency_->setEditable(true);
  for (const TDisplayCurrency& c : SituationDisplayCurrencies()) currency_->addItem(Q(c.code));
  currency_->setCurrentText(Q(initial.currency));
  currency_->lineEdit()->setMaxLength(3);
  name_ = new QLineEdit(Q(initial.name), this);
  name_->setMaxLength(26);
  // Each label is the buddy of its field, so the letter after & moves focus to that field.
  auto label = [this](const char* text, QWidget* buddy) {
    auto* l = new QLabel(QString::fromUtf8(text), this);
    l->setBuddy(buddy);
    return l;
  };
  form->addRow(label("Libellé de l'a&gence :", agency_), agency_);
  form->addRow(label("&Libellé du compte :", label_), label_);
  form->addRow(label("&Type de la ressource :", type_), type_);
  form->addRow(label("&Devise :", currency_), currency_);
  form->addRow(label("Dev/&R.I.B. du compte :", name_), name_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(OkCancel(this));
}

TSituationAccountInput CSituationAccountDialog::Input() const {
  TSituationAccountInput in;
  in.agency = agency_->text().toStdString();
  in.label = label_->text().toStdString();
  // The type was stored as item data when the combo was filled, and is read back here as an
  // unsigned 16-bit value.
  in.type = static_cast<std::uint16_t>(type_->currentData().toUInt());
  in.currency = currency_->currentText().trimmed().toUpper().toStdString();
  in.name = name_->text().trimmed().toStdString();
  return in;
}

void CSituationAccountDialog::RethrowFailure() const {
  if (failure_) std::rethrow_exception(failure_);
}

void CSituationAccountDialog::accept() {
  // Fields are read when OK is pressed; a rule returning false leaves the dialog open with the
  // typed text.
  Guarded(this, failure_, [&] { return rule_(Input()); });
}

// --- Value ----------------------------------------------------------------------------------

CSituationValueDialog::CSituationValueDialog(const TSituationValueShown& shown, TValueRule rule,
                                             QWidget* parent)
    : QDialog(parent), rule_(std::move(rule)) {
  setWindowTitle("Votre situation financière");
  setObjectName("SituationValueDialog");
  // Decided once from the currency. `rate_` stays null when this is false, and `accept` touches it
  // only when this is true.
  asks_rate_ = SituationNeedsRate(shown.currency);
  auto* layout = new QVBoxLayout(this);
  auto* title =
      new QLabel(Q(shown.account_label + "  au  " + shown.date.Format(KD_STANDARD)), this);
  QFont bold = title->font();
  bold.setBold(true);
  title->setFont(bold);
  layout->addWidget(title);
  auto* grid = new QFormLayout;
  amount_ = new QLineEdit(Q(FormatAmount(shown.amount)), this);
  amount_->setObjectName("amount");
  auto* amount_row = new QHBoxLayout;
  amount_row->addWidget(amount_);
  amount_row->addWidget(new QLabel(Q(shown.currency), this));
  auto* amount_label = new QLabel("&Montant en devise :", this);
  amount_label->setBuddy(amount_);
  grid->addRow(amount_label, amount_row);
  if (asks_rate_) {
    // The rate is shown with six decimals.
    rate_ = new QLineEdit(Q(FormatAmountDec(shown.rate, 6)), this);
    rate_->setObjectName("rate");
    auto* rate_row = new QHBoxLayout;
    rate_row->addWidget(rate_);
    rate_row->addWidget(new QLabel(Q(shown.currency), this));
    auto* rate_label = new QLabel("&Taux de change : 1 EUR =", this);
    rate_label->setBuddy(rate_);
    grid->addRow(rate_label, rate_row);
  }
  layout->addLayout(grid);
  if (asks_rate_) {
    auto* notice = new QLabel(QString::fromUtf8(kSituationRateNotice), this);
    notice->setWordWrap(true);
    notice->setObjectName("notice");
    layout->addWidget(notice);
  }
  layout->addWidget(OkCancel(this));
  setMinimumWidth(380);
}

void CSituationValueDialog::RethrowFailure() const {
  if (failure_) std::rethrow_exception(failure_);
}

void CSituationValueDialog::accept() {
  Guarded(this, failure_, [&] {
    // An amount that cannot be read is 0, as everywhere amounts are typed.
    const double amount = ParseAmount(amount_->text().toStdString());
    std::optional<double> rate;
    // An unreadable rate is passed as 0.0, not as none, so the rule gets a value whenever one is
    // asked; it gets none only when no rate is asked.
    if (asks_rate_) rate = ReadNumber(rate_->text()).value_or(0.0);
    return rule_(amount, rate);
  });
}

// --- Date -----------------------------------------------------------------------------------

CSituationDateDialog::CSituationDateDialog(const KDate& initial, bool prefill, QWidget* parent)
    : QDialog(parent) {
  setWindowTitle("Saisie d'une date");
  setObjectName("SituationDateDialog");
  date_ = new QDateEdit(this);
  date_->setCalendarPopup(true);
  date_->setDisplayFormat("dd/MM/yyyy");
  date_->setMinimumDate(QDate(1900, 1, 1));
  date_->setMaximumDate(QDate(9999, 12, 31));
  // An invalid initial date leaves the editor on its own default date.
  if (initial.IsValid()) {
    date_->setDate(QDate(static_cast<int>(initial.Year()), static_cast<int>(initial.Month()),
                         static_cast<int>(initial.Day())));
  }
  prefill_ = new QCheckBox("&Pré-remplir la colonne", this);
  prefill_->setChecked(prefill);
  auto* form = new QFormLayout;
  auto* label = new QLabel("&Date :", this);
  label->setBuddy(date_);
  form->addRow(label, date_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(prefill_);
  layout->addWidget(OkCancel(this));
}

KDate CSituationDateDialog::Date() const {
  const QDate d = date_->date();
  // `KDate` takes day, month, year in that order.
  return KDate(static_cast<unsigned>(d.day()), static_cast<unsigned>(d.month()),
               static_cast<unsigned>(d.year()));
}

bool CSituationDateDialog::Prefill() const {
  return prefill_->isChecked();
}

// --- The real dialogs -----------------------------------------------------------------------

namespace {

class TQtSituationDialogs final : public TSituationDialogs {
 public:
  void EditAccount(QWidget* parent, const TSituationAccountInput& initial,
                   TAccountRule rule) override {
    CSituationAccountDialog dialog(initial, std::move(rule), parent);
    dialog.exec();
    // Run after `exec()` so an exception thrown by the rule inside the event loop reaches the
    // caller here.
    dialog.RethrowFailure();
  }
  void EditValue(QWidget* parent, const TSituationValueShown& shown, TValueRule rule) override {
    CSituationValueDialog dialog(shown, std::move(rule), parent);
    dialog.exec();
    dialog.RethrowFailure();
  }
  std::optional<TDateAnswer> AskDate(QWidget* parent, const KDate& initial, bool prefill) override {
    CSituationDateDialog dialog(initial, prefill, parent);
    // Cancel or closing the window gives none; the date and the prefill flag are read only after
    // OK.
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return TDateAnswer{dialog.Date(), dialog.Prefill()};
  }
};

}  // namespace

TSituationDialogs& QtSituationDialogs() {
  // A single function-local instance, built on first call and shared by every caller.
  static TQtSituationDialogs dialogs;
  return dialogs;
}

}  // namespace ledgora::app
