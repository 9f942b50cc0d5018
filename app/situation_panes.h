// The panes of modes 3 and 4 around the views of app/situation and
// app/graphs: the financial situation table (CPrcView) and its graph
// (CPrcGraphicWnd) as the main pane. They route the commands of the
// "&Edition" menu (and the table's right-button menu, built from the same
// actions) to the view, hand it the display currency of the "Devise" popup
// and put the view's title in the toolbar's title label.
#pragma once

#include <QPointer>

#include "app/pane.h"

class QLabel;

namespace ledgora {
class TDatabase;
class TUserPort;
}  // namespace ledgora

namespace ledgora::app {

class CPrcView;
class CPrcGraphicWnd;
class CMainFrame;

class CSituationPane : public CPane {
  Q_OBJECT
 public:
  // frame: the main window (its actions make the right-button menu, its
  // toolbar label shows the title); may be null in a window of its own.
  CSituationPane(TDatabase& db, TUserPort& port, CMainFrame* frame, QWidget* parent);
  CPrcView& View() const { return *view_; }

  void Refresh(unsigned bits) override;
  bool HandlesCommand(int id) const override;
  bool CommandEnabled(int id) const override;
  bool CommandChecked(int id) const override;
  void RunCommand(int id) override;
  QString CommandText(int id) const override;
  void CurrencyChosen(int index) override;

 private:
  CPrcView* view_;
  CMainFrame* frame_;
  QPointer<QLabel> title_;
};

// The side pane of mode 3, "Comptes de la situation": the situation account
// of the selected row (its R.I.B., agency, type, currency, the account it was
// converted from, whether it is in the graph), following the selection.
CPane* MakeSituationSidePane(CSituationPane& table, QWidget* parent);

class CSituationGraphPane;
// The side pane of mode 4: the graph's list of the situation accounts, with
// the check boxes of the accounts drawn.
CPane* MakeSituationGraphSidePane(CSituationGraphPane& graph, QWidget* parent);

class CSituationGraphPane : public CPane {
  Q_OBJECT
 public:
  CSituationGraphPane(TDatabase& db, TUserPort& port, QWidget* parent);
  CPrcGraphicWnd& Graph() const { return *graph_; }

  void Refresh(unsigned bits) override;
  bool HandlesCommand(int id) const override;
  bool CommandEnabled(int id) const override;
  void RunCommand(int id) override;

 private:
  CPrcGraphicWnd* graph_;
};

}  // namespace ledgora::app
