// CRecapStatWnd: the movements of several accounts (mode 6), as
// TMovementsList builds them: the title, the selection line (categories and
// project), the list in its columns ("Compte", "Date", "Catégorie",
// "Projet", "Libellé", "P", "Montant", "Soit EUR"), and under it the filter
// description with the count and the total line.
//
// A click on a header sorts by its column (again: the other direction);
// "&Choix de catégorie..." (Ctrl+C), "&Toutes catégories", "Masque la
// colonne 'Catégorie'" (the category then shown with the label under
// "Catégorie/Libellé"), the filter dialog "Filtre pour l'affichage -
// Multicomptes" and its switch, the "Devise" popup, the project filter, and
// the "Comptes" popup that includes or leaves out an account (in memory).
#pragma once

#include <QTreeWidget>
#include <QWidget>
#include <functional>
#include <optional>
#include <set>

#include "analysis/movements_list.h"
#include "analysis/synthesis_settings.h"
#include "app/synthesis/analysis_window.h"

class QLabel;

namespace ledgora {
class TDatabase;
class TUserPort;
}  // namespace ledgora

namespace ledgora::app {

class CRecapStatWnd : public QWidget, public TAnalysisWindow {
  Q_OBJECT
 public:
  CRecapStatWnd(TDatabase& db, TUserPort& port, QWidget* parent = nullptr);

  void Refresh(unsigned bits) override;
  bool HandlesCommand(int id) const override;
  bool CommandEnabled(int id) const override;
  bool CommandChecked(int id) const override;
  void RunCommand(int id) override;
  void AccountChosen(TAccountRecord* account) override;
  void CurrencyChosen(int index) override;
  void SetParameter(long parameter) override;
  QString ToolbarTitle() const override;

  void Rebuild();
  // A click on the header of a column.
  void ClickHeader(int column);

  const TMovementsList& List() const { return list_; }
  const TMovementsSettings& Settings() const { return settings_; }
  const TMovementsSelection& Selection() const { return selection_; }
  QTreeWidget* Tree() const { return tree_; }
  QLabel* TitleLabel() const { return title_; }
  QLabel* SelectionLabel() const { return selection_label_; }
  QLabel* DescriptionLabel() const { return description_; }
  QLabel* TotalLabel() const { return total_; }

  // What the dialogs answer; the tests answer instead. None: cancelled.
  using TCategoryChooser =
      std::function<std::optional<std::set<std::uint32_t>>(const std::set<std::uint32_t>&)>;
  void SetCategoryChooser(TCategoryChooser chooser) { category_chooser_ = std::move(chooser); }
  using TFilterRunner = std::function<std::optional<TGeneralFilterTexts>(const TGeneralFilterTexts&)>;
  void SetFilterRunner(TFilterRunner runner) { filter_runner_ = std::move(runner); }
  using TProjectChooser = std::function<std::optional<std::uint32_t>()>;
  void SetProjectChooser(TProjectChooser chooser) { project_chooser_ = std::move(chooser); }

 private:
  void Fill();
  std::optional<std::set<std::uint32_t>> ChooseCategories();
  std::optional<TGeneralFilterTexts> RunFilterDialog(const TGeneralFilterTexts& texts);
  std::optional<std::uint32_t> ChooseProject();

  TDatabase& db_;
  TUserPort& port_;
  TAnalysisState& state_;
  TMovementsSettings settings_;
  TMovementsSelection selection_;
  TMovementsList list_;
  QLabel* title_;
  QLabel* selection_label_;
  QTreeWidget* tree_;
  QLabel* description_;
  QLabel* total_;
  TCategoryChooser category_chooser_;
  TFilterRunner filter_runner_;
  TProjectChooser project_chooser_;
};

}  // namespace ledgora::app
