// "Pério&dicité..." on a row: the dialog "Périodicité de l'opération".
//
// The list "Sélectionnez la &périodicité de l'opération :" holds the nine
// frequencies, pre-set from the operation's chain ("Unique" when it has
// none). The count ("&Tous les " N, 0 to 365, with its spin control) and the
// four unit buttons ("&Jour(s)", "&Semaine(s)", "&Mois", "&An(s)") are
// enabled only for "Personnalisée". OK hands the choice to the rule
// (TOperationCommands::SetPeriodicity), which changes the book; a storage
// failure goes to the program's handler.
#pragma once

#include <QDialog>
#include <array>
#include <cstddef>

#include "operations/periodic_rules.h"

class QListWidget;
class QRadioButton;
class QSpinBox;

namespace ledgora {

class TOperationCommands;
class TUserPort;

class TPeriodicityDialog : public QDialog {
  Q_OBJECT
 public:
  TPeriodicityDialog(TOperationCommands& commands, std::size_t row, TUserPort& port,
                     QWidget* parent = nullptr);

  // What the controls say now.
  TPeriodicChoice Choice() const;
  QListWidget* Frequencies() const { return frequencies_; }
  QSpinBox* Count() const { return count_; }
  QRadioButton* Unit(std::size_t i) const { return units_[i]; }
  // Whether the last OK changed the book.
  bool Applied() const { return applied_; }

 public slots:
  void accept() override;

 private:
  void UpdateCustomControls();

  TOperationCommands& commands_;
  std::size_t row_;
  TUserPort& port_;
  QListWidget* frequencies_;
  QSpinBox* count_;
  std::array<QRadioButton*, 4> units_{};
  bool applied_ = false;
};

}  // namespace ledgora
