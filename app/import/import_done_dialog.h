// CImportDoneDialog: the "Importation" window at the end of an integration.
//
// "Importation OK !" in large type, the text of the integration ("L'intégration
// des données est terminée !"...), "Vous pouvez maintenant affecter les
// catégories aux opérations intégrées.", and two buttons: "OK" and
// "Détails...", which unfolds the report of the import, one line per
// operation, account or message, with what became of it.
#pragma once

#include <QDialog>
#include <string>
#include <vector>

class QPlainTextEdit;
class QPushButton;

namespace ledgora::app {

class CImportDoneDialog : public QDialog {
  Q_OBJECT
 public:
  CImportDoneDialog(const std::string& text, const std::vector<std::string>& details,
                    QWidget* parent = nullptr);

  QPushButton* DetailsButton() const { return details_button_; }
  QPlainTextEdit* Details() const { return details_; }

 private:
  QPushButton* details_button_ = nullptr;
  QPlainTextEdit* details_ = nullptr;
};

}  // namespace ledgora::app
