/*
 * Builds the statement dialog of a pointing and passes its OK through a rule supplied by the
 * caller. The constructor fills four line edits from the statement fields, attaches the typing
 * validators that report through the port, and lays out the fields with OK and Annuler. The
 * overridden accept hands Input() to the rule and closes only when the rule returns true. An
 * exception from the rule is kept in failure_ and the dialog is rejected so exec() returns; the
 * caller then calls RethrowFailure to get it back.
 */
#include "app/pointing/pointing_dialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/list/qt_field_validator.h"

namespace ledgora::app {

CPointingDialog::CPointingDialog(const TStatementFields& fields, TStatementRule rule,
                                 TUserPort* port, QWidget* parent)
    : QDialog(parent), rule_(std::move(rule)) {
  setWindowTitle(QString::fromUtf8(kPointingCaption.data(), kPointingCaption.size()));
  setObjectName("PointingDialog");
  const auto text = [](const std::string& s) { return QString::fromStdString(s); };
  previous_ = new QLineEdit(text(fields.previous_date), this);
  previous_->setReadOnly(true);
  previous_->setEnabled(false);
  opening_ = new QLineEdit(text(fields.opening_balance), this);
  opening_->setEnabled(fields.opening_enabled);
  // A disabled opening balance gets no validator, since nothing is typed in it.
  if (fields.opening_enabled) AttachAmountValidator(*opening_, true, port);
  date_ = new QLineEdit(text(fields.statement_date), this);
  AttachDateValidator(*date_, port);
  closing_ = new QLineEdit(text(fields.closing_balance), this);
  AttachAmountValidator(*closing_, true, port);
  for (QLineEdit* f : {opening_, closing_}) f->setAlignment(Qt::AlignRight);

  auto* form = new QFormLayout;
  form->addRow(new QLabel("Date du précédent relevé :", this), previous_);
  form->addRow(new QLabel("Solde de début :", this), opening_);
  form->addRow(new QLabel("Date du relevé :", this), date_);
  form->addRow(new QLabel("Solde de fin :", this), closing_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Cancel)->setText("Annuler");
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(buttons);
  // The closing balance is what the user has to type.
  (fields.closing_balance.empty() ? closing_ : date_)->setFocus();
}

TStatementInput CPointingDialog::Input() const {
  return {date_->text().toStdString(), opening_->text().toStdString(),
          closing_->text().toStdString()};
}

void CPointingDialog::RethrowFailure() const {
  if (failure_) std::rethrow_exception(failure_);
}

void CPointingDialog::accept() {
  try {
    // On false the dialog stays open with the typing kept; the rule has shown its own refusal.
    if (rule_(Input())) QDialog::accept();
  } catch (...) {
    // Storing the exception keeps it from unwinding through Qt's signal dispatch. The reject makes
    // exec() return, and RethrowFailure raises it afterwards.
    failure_ = std::current_exception();
    QDialog::reject();
  }
}

}  // namespace ledgora::app
