// TStatListBox: the expense synthesis of mode 2 (TSynthesisTable on screen)
// and CStatView, the side pane that chooses the accounts.
//
// The table: the categories as a tree (a sub-category under its category
// when both are in the same block), the twelve months with their headers
// ("Jan 25", or "Jan" in budget display), "Total" and "Moyenne" over the
// last N months; in deviation display a cell outside the neutral band is
// red (a loss) or green (an excess). The title names the display and its
// currency. A note under the table says when amounts could not be converted
// or were unreadable.
//
// Commands: the three displays, francs and euros (Ctrl+F, Ctrl+E) and the
// "Devise" popup, one month less or more, previous and next month or year,
// the budget commands (assign to the category, modify the cell, automatic,
// reset, copy a month), "Dé&tail des opérations liées" of a category row
// (mode 6), the project filter. In budget display a cell of a category that
// takes an amount is typed into directly (double-click, F2 or "Modifier le
// mo&ntant"). Storage failures go to the program's handler.
#pragma once

#include <QTreeWidget>
#include <QWidget>
#include <functional>
#include <optional>

#include "analysis/synthesis_settings.h"
#include "analysis/synthesis_table.h"
#include "app/synthesis/analysis_window.h"

class QLabel;
class QListWidget;

namespace ledgora {
class TDatabase;
class TUserPort;
}  // namespace ledgora

namespace ledgora::app {

class TStatListBox : public QWidget, public TAnalysisWindow {
  Q_OBJECT
 public:
  // entered_from_list: mode 2 was entered from the operation list (the
  // accounts are then chosen by the active account's currency).
  TStatListBox(TDatabase& db, TUserPort& port, bool entered_from_list, QWidget* parent = nullptr);

  void Refresh(unsigned bits) override;
  bool HandlesCommand(int id) const override;
  bool CommandEnabled(int id) const override;
  bool CommandChecked(int id) const override;
  void RunCommand(int id) override;
  void AccountChosen(TAccountRecord* account) override;
  void CurrencyChosen(int index) override;
  QString ToolbarTitle() const override;

  // Builds the rows again and redraws.
  void Rebuild();

  const TSynthesisTable& Table() const { return table_; }
  const TSynthesisSettings& Settings() const { return settings_; }
  QTreeWidget* Tree() const { return tree_; }
  QLabel* TitleLabel() const { return title_; }
  QLabel* NoteLabel() const { return note_; }
  // The item of a row of the table (null when none).
  QTreeWidgetItem* ItemOf(const TSynthesisRow& row) const;
  // The row of the current item, null when none.
  const TSynthesisRow* CurrentRow() const;
  // Selects the row whose category path is text ("Cat" or "Cat:Sub"), and
  // a column (0 the names, 1..12 the months).
  bool SelectRow(const std::string& text, int column = 0);

  // Writes the amount typed for a row, in the display currency; one month
  // 1..12, or all twelve. False when refused or failed.
  bool AssignTyped(const TSynthesisRow& row, const QString& text, std::optional<unsigned> month);

  // What chooses a month (copy) or a project (filter); the tests answer
  // instead of the dialogs. Empty text: cancelled.
  using TChooser = std::function<std::optional<int>(const QString& title, const QStringList& items)>;
  void SetChooser(TChooser chooser) { chooser_ = std::move(chooser); }

 signals:
  // The inclusion of the accounts changed (the side pane redraws).
  void AccountsChanged();

 private:
  void Fill();
  void UpdateTitle();
  std::string CurrencyCode() const;
  std::optional<int> Choose(const QString& title, const QStringList& items);
  void EditCurrentCell();
  void AssignToCategory();
  void CopyMonth();
  void ChooseProject();

  TDatabase& db_;
  TUserPort& port_;
  TAnalysisState& state_;
  TSynthesisSettings settings_;
  KDate reference_;
  TSynthesisTable table_;
  QLabel* title_;
  QTreeWidget* tree_;
  QLabel* note_;
  bool filling_ = false;
  TChooser chooser_;
};

// The side pane of mode 2: the accounts of the book with their inclusion
// flag; a click switches it as the "Comptes" popup does.
class CStatView : public QWidget {
  Q_OBJECT
 public:
  CStatView(TDatabase& db, TStatListBox& table, QWidget* parent = nullptr);
  void Fill();
  QListWidget* List() const { return list_; }

 private:
  TDatabase& db_;
  TStatListBox& table_;
  QListWidget* list_;
  bool filling_ = false;
};

}  // namespace ledgora::app
