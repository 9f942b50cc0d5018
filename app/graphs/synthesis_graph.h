// CBudgetGraphicWnd: the graph of the expense synthesis (mode 5), drawn
// from the same TSynthesisTable as mode 2 (same reference month, currency,
// project filter and accounts).
//
// Screens, each reached by a click on the one before:
//   1. the twelve months: the spending realised and the budget of the debit
//      categories as bars, the deviation (budget minus spending: above 0
//      under budget) as a line;
//   2. one month: the debit categories (each with its sub-categories) as a
//      pie, or as bars with "Affic&her sous forme de seuil";
//   3. one category in that month: its sub-categories (and what was spent
//      on the category itself), the same way.
// "Ecr&an précédent" steps back one screen; from the first the main window
// goes back to mode 2. "Afficher la grille" ("ShowGrilleHisto", 1) and
// "Afficher les cases" (the legend) act on the chart; the background
// colours are "CouleurFondGraphPersoVal", "...Clair1" and "...Clair2"
// (Windows colour values 0x00BBGGRR; defaults 248-237-210, 248-245-227,
// 248-247-234). Amounts on the axes and in the tips are in the French form
// of the list ("1 234,56").
#pragma once

#include <QWidget>
#include <optional>
#include <vector>

#include "analysis/synthesis_settings.h"
#include "analysis/synthesis_table.h"
#include "app/synthesis/analysis_window.h"

QT_BEGIN_NAMESPACE
class QChart;
class QChartView;
class QLabel;
QT_END_NAMESPACE

namespace ledgora {
class TDatabase;
}

namespace ledgora::app {

// The colours of the graph windows from the profile.
struct TGraphColours {
  QColor background;
  QColor light1;
  QColor light2;
  static TGraphColours Load();
};
// A Windows colour value (0x00BBGGRR) as a colour; none out of range.
std::optional<QColor> ColourOfValue(long value);

class CBudgetGraphicWnd : public QWidget, public TAnalysisWindow {
  Q_OBJECT
 public:
  enum class TScreen { Months, Month, Category };

  CBudgetGraphicWnd(TDatabase& db, QWidget* parent = nullptr);

  void Refresh(unsigned bits) override;
  bool HandlesCommand(int id) const override;
  bool CommandEnabled(int id) const override;
  bool CommandChecked(int id) const override;
  void RunCommand(int id) override;
  void AccountChosen(TAccountRecord* account) override;
  void CurrencyChosen(int index) override;
  bool PreviousScreen() override;
  QString ToolbarTitle() const override;

  // What a click does on the first screen (a month, slot 1..12) and on the
  // second (a category row of the table).
  void OpenMonth(int slot);
  void OpenCategory(const TSynthesisRow& row);

  TScreen Screen() const { return screen_; }
  int Slot() const { return slot_; }
  const TSynthesisTable& Table() const { return table_; }
  QChart* Chart() const;
  QChartView* View() const { return view_; }
  QLabel* TitleLabel() const { return title_; }
  // The names and amounts drawn on a screen of categories (pie slices or
  // bars), in order.
  struct TPart {
    QString name;
    double amount = 0;
    const TSynthesisRow* row = nullptr;  // the category row it stands for
  };
  const std::vector<TPart>& Parts() const { return parts_; }

 private:
  void Rebuild();
  void Draw();
  void DrawMonths();
  void DrawParts(const QString& title);
  void ApplyOptions();

  TDatabase& db_;
  TAnalysisState& state_;
  TSynthesisSettings settings_;
  TSynthesisTable table_;
  TGraphColours colours_;
  TScreen screen_ = TScreen::Months;
  int slot_ = 12;
  const TSynthesisRow* category_ = nullptr;
  std::uint32_t category_id_ = 0;
  std::vector<TPart> parts_;
  QLabel* title_;
  QChartView* view_;
  bool grid_ = true;
  bool legend_ = true;
  bool threshold_ = false;
};

}  // namespace ledgora::app
