// CPrcView: the financial situation table of mode 3.
//
// A table with the caption column first, then one column per date; caption,
// account, "Total" and "Total Général" rows as the table model builds them
// (TSituationTable), cells in the display currency in the French form. The
// view rebuilds the table once after each of its commands and once per
// refresh it is given; nothing else rebuilds it.
//
// Profile: "PRCFilter" and "PrcControlDisplay" are read when the view is
// created, "PrcControlDisplay" written back when it is destroyed, "PRCFilter"
// when the grouping changes. The width of date column n (0 the first date)
// lives in section "PrcDroite" under key n: read when the columns are laid
// out, written when the user resizes one. The caption column takes the
// width of its longest text.
//
// Storage failures of a rebuild or a command go to the program's one
// handler (ShowingStorageErrors); the table is then shown empty.
#pragma once

#include <QAbstractTableModel>
#include <QWidget>
#include <optional>

#include "analysis/situation_table.h"

class QTableView;

namespace ledgora {
class TDatabase;
class TUserPort;
}  // namespace ledgora

namespace ledgora::app {

class TSituationDialogs;

// The commands of the view ("&Edition" menu and the right-button menu).
enum class TSituationCommand {
  NewAccount,
  ModifyAccount,
  DeleteAccount,
  AddToGraph,
  RemoveFromGraph,
  NewColumn,
  DeleteColumn,
  ModifyBalance,
  FetchBalance,
  UpdateColumn,
  ByAgency,
  ByType,
  Undo,
};

class CSituationModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit CSituationModel(const TSituationTable& table, QObject* parent = nullptr)
      : QAbstractTableModel(parent), table_(table) {}
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  void Reset() {
    beginResetModel();
    endResetModel();
  }

 private:
  const TSituationTable& table_;
};

class CPrcView : public QWidget {
  Q_OBJECT
 public:
  CPrcView(TDatabase& db, TUserPort& port, QWidget* parent = nullptr);
  ~CPrcView() override;

  // Rebuilds the table from the book and redraws it (selection kept).
  void Rebuild();
  const TSituationTable& Table() const { return table_; }
  QTableView* TableView() const { return view_; }
  CSituationModel* Model() const { return model_; }
  // "Situation financière en %s" with the display currency's code.
  QString Title() const;

  // The display currency as its index in the "Devise" list.
  long CurrencyIndex() const { return currency_index_; }
  void SetCurrencyIndex(long index);

  // The selected cell, in the model's coordinates (column 0 is the caption
  // column, column c + 1 the date c).
  void SelectCell(int row, int column);
  const TSituationRow* SelectedRow() const;
  std::optional<std::size_t> SelectedDate() const;

  bool Enabled(TSituationCommand command) const;
  bool Checked(TSituationCommand command) const;
  void Run(TSituationCommand command);
  // The undo command's text ("&Annuler ajout solde\tCtrl+Z", ...).
  QString UndoText() const;

  // The tests answer the dialogs instead (null: the real ones).
  void SetDialogs(TSituationDialogs* dialogs);

 signals:
  void TitleChanged(const QString& title);
  void CommandsChanged();
  // The right button was pressed over the table (global position).
  void ContextMenuRequested(const QPoint& position);

 private:
  void LayOutColumns();
  void EditValue(TSituationAccountRecord& account, const KDate& date, double amount);
  TSituationDialogs& Dialogs() const;

  TDatabase& db_;
  TUserPort& port_;
  TSituationTable table_;
  long currency_index_ = 1;
  CSituationModel* model_;
  QTableView* view_;
  TSituationDialogs* dialogs_ = nullptr;
  bool laying_out_ = false;
};

}  // namespace ledgora::app
