// CImportQuestionDialog: the question window of an integration.
//
// The title above, then each operation under its caption, drawn as a row of
// the operation list (its header, the date, the label in bold over its
// classification, the pointing mark, the debit and credit columns), the
// question, and the kind's two buttons. The first button is the default.
// exec() gives 1 for the first button, 2 for the second; closing the window
// counts as the second (nothing is taken in).
#pragma once

#include <QDialog>

#include "platform/user_port.h"

class QPushButton;

namespace ledgora::app {

class CImportQuestionDialog : public QDialog {
  Q_OBJECT
 public:
  explicit CImportQuestionDialog(const TImportQuestion& question, QWidget* parent = nullptr);

  QPushButton* FirstButton() const { return first_; }
  QPushButton* SecondButton() const { return second_; }
  // Whether the first button was pressed (after exec()).
  bool FirstChosen() const { return result() == 1; }

 private:
  QPushButton* first_ = nullptr;
  QPushButton* second_ = nullptr;
};

// Runs the dialog: true for the first button.
bool RunImportQuestion(const TImportQuestion& question, QWidget* parent);

}  // namespace ledgora::app
