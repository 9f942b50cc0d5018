// The two dialogs of the QIF files.
//
// CQifDatesDialog, "Formatage des dates" (import): the texts told by the
// guess of the file's date order, the radio buttons "&Français" and
// "A&méricain (conseillé)" (the advice follows the guess), the check box
// "&Téléchargement QIF (détecter les doublons)" and the list "&Compte de
// destination :". OK without an account chosen warns and stays open.
//
// CQifExportDialog, "Exportation de données au format QIF": all the
// operations of the active account or those of the current selection, the
// dialect ("&Format QIF :"), whose settings fill the detail controls and
// disable them, but for "QIF personnalisé..." which takes them from the
// profile and lets the user change them. OK without a dialect warns and
// stays open; OK stores the choice in the profile.
#pragma once

#include <QDialog>
#include <functional>

#include "exchange/qif_export.h"
#include "platform/user_port.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QListWidget;
class QRadioButton;

namespace ledgora::app {

class CQifDatesDialog : public QDialog {
  Q_OBJECT
 public:
  // warn shows the message of a missing account (through the user port).
  CQifDatesDialog(const TQifImportChoice& choice, std::function<void(const std::string&)> warn,
                  QWidget* parent = nullptr);
  // The choices after OK.
  TQifImportChoice Choice() const;

  QRadioButton* French() const { return french_; }
  QRadioButton* American() const { return american_; }
  QCheckBox* Duplicates() const { return duplicates_; }
  QListWidget* Accounts() const { return accounts_; }

  void accept() override;

 private:
  TQifImportChoice choice_;
  std::function<void(const std::string&)> warn_;
  QRadioButton* french_ = nullptr;
  QRadioButton* american_ = nullptr;
  QCheckBox* duplicates_ = nullptr;
  QListWidget* accounts_ = nullptr;
};

class CQifExportDialog : public QDialog {
  Q_OBJECT
 public:
  CQifExportDialog(std::function<void(const std::string&)> warn, QWidget* parent = nullptr);

  bool SelectionOnly() const;
  TQifDialect Dialect() const;
  TQifExportSettings Settings() const;

  QComboBox* Format() const { return format_; }
  QRadioButton* AllOperations() const { return all_; }
  QRadioButton* Selection() const { return selection_; }
  QCheckBox* Year4() const { return year4_; }
  QComboBox* Dates() const { return dates_; }
  QComboBox* Apostrophe() const { return apostrophe_; }
  QComboBox* Amounts() const { return amounts_; }
  QCheckBox* Payee() const { return payee_; }

  void accept() override;

 private:
  void DialectChosen(int index);
  void Show(const TQifExportSettings& s);

  std::function<void(const std::string&)> warn_;
  QRadioButton* all_ = nullptr;
  QRadioButton* selection_ = nullptr;
  QComboBox* format_ = nullptr;
  QCheckBox* year4_ = nullptr;
  QComboBox* dates_ = nullptr;
  QComboBox* apostrophe_ = nullptr;
  QComboBox* amounts_ = nullptr;
  QCheckBox* payee_ = nullptr;
};

}  // namespace ledgora::app
