// CPrcGraphicWnd: the graph of the financial situation (mode 4).
//
// Two screens over the same table, in the display currency of the table
// view ("PrcControlDisplay") and its grouping:
//   1. "Évolution": one curve per situation account added to the graph and
//      the curve of "Total Général", the dates on a time axis at their true
//      spacing, amounts in the French form;
//   2. "Par groupe": the sums of the accounts by type stacked at each date,
//      current accounts and deposits (and other products) above the axis,
//      loans below it.
// Beside the curves, the list of the situation accounts with a check box
// each: checked means added to the graph (profile section "PrcGraphe",
// shared with "A&jouter au graphique" of the table). "&Ajouter au graphe"
// and "&Retirer du graphe" act on the account selected in that list.
//
// The graph is rebuilt from the book when created and on every Rebuild;
// a storage failure goes to the handler given (the program's), the graph
// then drawn empty.
#pragma once

#include <QListWidget>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <string>

#include "analysis/situation_table.h"

class QChart;
class QChartView;

class QTabWidget;

namespace ledgora {
class TDatabase;
class TXOrvanet;
}  // namespace ledgora

namespace ledgora::app {

class CPrcGraphicWnd : public QWidget {
  Q_OBJECT
 public:
  using TFailureHandler = std::function<void(const TXOrvanet&)>;
  CPrcGraphicWnd(TDatabase& db, TFailureHandler on_failure, QWidget* parent = nullptr);

  void Rebuild();
  const TSituationTable& Table() const { return table_; }

  // The screen shown: 0 the curves, 1 the stacked view.
  int Screen() const;
  void SetScreen(int screen);

  // The account selected in the list, empty when none.
  std::string SelectedAccount() const;
  void SelectAccount(const std::string& name);
  // Adds or removes the selected account, then redraws.
  void ShowSelected(bool shown);

  // What is drawn (for the tests): the names of the curves of screen 1 in
  // order, and the number of stacked series of screen 2.
  QStringList CurveNames() const;
  int StackSeriesCount() const;
  QChartView* CurvesView() const { return curves_view_; }
  QChartView* StackView() const { return stack_view_; }
  // The list of the accounts, beside the curves until another window takes
  // it in (the side pane of the mode); it may go before the graph.
  QListWidget* AccountList() const { return accounts_; }

 signals:
  void CommandsChanged();

 private:
  void Draw();
  void DrawCurves();
  void DrawStacks();
  void FillAccounts();

  TDatabase& db_;
  TFailureHandler on_failure_;
  TSituationTable table_;
  QTabWidget* tabs_;
  QChartView* curves_view_;
  QChartView* stack_view_;
  QPointer<QListWidget> accounts_;
  bool filling_ = false;
};

}  // namespace ledgora::app
