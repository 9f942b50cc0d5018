// CPointingDialog: "Pointer un compte", the bank statement to point against.
//
// Four fields: "Date du précédent relevé :" (shown only, "**/**/****" when
// there is none), "Solde de début :" ("*****" and disabled for a card
// account), "Date du relevé :" and "Solde de fin :". OK hands what was
// typed to the rule given (ApplyStatement), which shows its own refusals
// through the book's port: the dialog closes only when the rule accepts. A
// failure of the rule closes the dialog as cancelled and is thrown again by
// RethrowFailure once exec() has returned.
#pragma once

#include <QDialog>
#include <exception>
#include <functional>

#include "operations/pointing_rules.h"

class QLineEdit;

namespace ledgora {
class TUserPort;
}

namespace ledgora::app {

using TStatementRule = std::function<bool(const TStatementInput& input)>;

class CPointingDialog : public QDialog {
  Q_OBJECT
 public:
  // port: the validators of the fields while typing.
  CPointingDialog(const TStatementFields& fields, TStatementRule rule, TUserPort* port,
                  QWidget* parent = nullptr);

  TStatementInput Input() const;
  QLineEdit* PreviousDateField() const { return previous_; }
  QLineEdit* OpeningField() const { return opening_; }
  QLineEdit* DateField() const { return date_; }
  QLineEdit* ClosingField() const { return closing_; }
  void RethrowFailure() const;
  void accept() override;

 private:
  QLineEdit* previous_;
  QLineEdit* opening_;
  QLineEdit* date_;
  QLineEdit* closing_;
  TStatementRule rule_;
  std::exception_ptr failure_;
};

}  // namespace ledgora::app
