// The dialogs of the financial situation table:
//   CSituationAccountDialog  "Situation financière": a situation account;
//   CSituationValueDialog    "Votre situation financière": a balance and,
//                            for a currency other than francs and euros, its
//                            rate with the notice on downloaded rates;
//   CSituationDateDialog     "Saisie d'une date": a new column.
//
// OK of the first two hands what was typed to the rule given, which shows
// its own refusals through the book's port: the dialog closes only when the
// rule accepts. A failure of the rule closes the dialog as cancelled and is
// thrown again by RethrowFailure once exec() has returned.
//
// TSituationDialogs is how the view opens them; the tests answer instead.
#pragma once

#include <QDialog>
#include <exception>
#include <functional>
#include <optional>
#include <string>

#include "analysis/situation_commands.h"
#include "foundation/kdate.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;

namespace ledgora::app {

using TAccountRule = std::function<bool(const TSituationAccountInput& input)>;
// amount in the account's currency; rate only when the dialog asks it.
using TValueRule = std::function<bool(double amount, std::optional<double> rate)>;

class CSituationAccountDialog : public QDialog {
  Q_OBJECT
 public:
  CSituationAccountDialog(const TSituationAccountInput& initial, TAccountRule rule,
                          QWidget* parent = nullptr);
  TSituationAccountInput Input() const;
  QLineEdit* AgencyField() const { return agency_; }
  QLineEdit* LabelField() const { return label_; }
  QComboBox* TypeBox() const { return type_; }
  QComboBox* CurrencyBox() const { return currency_; }
  QLineEdit* NameField() const { return name_; }
  void RethrowFailure() const;
  void accept() override;

 private:
  QLineEdit* agency_;
  QLineEdit* label_;
  QComboBox* type_;
  QComboBox* currency_;
  QLineEdit* name_;
  TAccountRule rule_;
  std::exception_ptr failure_;
};

// What the value dialog shows.
struct TSituationValueShown {
  std::string account_label;
  std::string currency;
  KDate date;
  double amount = 0;
  double rate = 1.0;
};

class CSituationValueDialog : public QDialog {
  Q_OBJECT
 public:
  CSituationValueDialog(const TSituationValueShown& shown, TValueRule rule,
                        QWidget* parent = nullptr);
  QLineEdit* AmountField() const { return amount_; }
  QLineEdit* RateField() const { return rate_; }
  bool AsksRate() const { return asks_rate_; }
  void RethrowFailure() const;
  void accept() override;

 private:
  QLineEdit* amount_;
  QLineEdit* rate_ = nullptr;
  bool asks_rate_ = false;
  TValueRule rule_;
  std::exception_ptr failure_;
};

class CSituationDateDialog : public QDialog {
  Q_OBJECT
 public:
  CSituationDateDialog(const KDate& initial, bool prefill, QWidget* parent = nullptr);
  KDate Date() const;
  bool Prefill() const;
  QDateEdit* DateField() const { return date_; }
  QCheckBox* PrefillBox() const { return prefill_; }

 private:
  QDateEdit* date_;
  QCheckBox* prefill_;
};

// How the view opens its dialogs.
class TSituationDialogs {
 public:
  virtual ~TSituationDialogs() = default;
  // creating: "&Nouveau compte..." (else "&Modifier le compte...").
  virtual void EditAccount(QWidget* parent, const TSituationAccountInput& initial,
                           TAccountRule rule) = 0;
  virtual void EditValue(QWidget* parent, const TSituationValueShown& shown, TValueRule rule) = 0;
  struct TDateAnswer {
    KDate date;
    bool prefill = true;
  };
  virtual std::optional<TDateAnswer> AskDate(QWidget* parent, const KDate& initial,
                                             bool prefill) = 0;
};

// The real dialogs, modal.
TSituationDialogs& QtSituationDialogs();

}  // namespace ledgora::app
