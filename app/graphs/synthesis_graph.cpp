/*
 * Draws the expense-synthesis graph and reads the graph colours from the "Setup" profile section.
 * Rebuild loads the settings, builds a TSynthesisTable from the book and the shared analysis
 * state, then calls Draw, which chooses the screen: DrawMonths for the twelve months, or fills
 * parts_ and calls DrawParts for one month or one category. Every chart is passed to view_ and
 * then styled by ApplyOptions, so grid, legend and background always follow the flags. Clicks go
 * from OpenMonth to OpenCategory, and PreviousScreen steps back one screen. Commands either
 * restyle the chart, redraw it, or rebuild the table.
 */
#include "app/graphs/synthesis_graph.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCursor>
#include <QLabel>
#include <QLegend>
#include <QLineSeries>
#include <QLocale>
#include <QPieSeries>
#include <QPieSlice>
#include <QToolTip>
#include <QVBoxLayout>
#include <QValueAxis>
#include <cmath>

#include "app/list/qt_text.h"
#include "app/pane_title.h"
#include "app/command_table.h"
#include "foundation/amount.h"
#include "platform/configuration.h"
#include "storage/database.h"
#include "storage/xorvanet.h"

namespace ledgora::app {

namespace {

// Wraps FormatAmount so that chart tips and labels use the same amount text as the list.
QString Amount(double value) {
  return Q(FormatAmount(value));
}

// A Windows colour value, or "R-G-B"; anything else (a damaged profile)
// gives the default.
QColor ProfileColour(const char* key, QColor fallback) {
  // An integer is read as a colour value and a text such as "10-20-30" as three components;
  // "10-300-30" fails the range check and returns the fallback.
  const QString text = QString::fromStdString(platform::ProfileReadText("Setup", key, "")).trimmed();
  bool number = false;
  const long value = text.toLong(&number);
  if (number) return ColourOfValue(value).value_or(fallback);
  const QStringList parts = text.split('-');
  if (parts.size() == 3) {
    int rgb[3];
    for (int i = 0; i < 3; ++i) {
      bool ok = false;
      rgb[i] = parts[i].trimmed().toInt(&ok);
      if (!ok || rgb[i] < 0 || rgb[i] > 255) return fallback;
    }
    return QColor(rgb[0], rgb[1], rgb[2]);
  }
  return fallback;
}

// The value axis: amounts in the French form, the grid by the option.
QValueAxis* AmountAxis(double low, double high, bool grid) {
  auto* axis = new QValueAxis;
  // Keeps the range from being empty; with low and high both 0 the axis runs from 0 to 1.
  if (high <= low) high = low + 1;
  // Zero is always on the axis, so negative deviations can be drawn: low -50 and high 200 give
  // -50..200 before the nice numbers widen it.
  axis->setRange(std::min(0.0, low), high);
  axis->applyNiceNumbers();
  axis->setLabelFormat("%.2f");
  axis->setGridLineVisible(grid);
  return axis;
}

}  // namespace

std::optional<QColor> ColourOfValue(long value) {
  // Red comes from the low byte and blue from the third, so 0x0000FF gives pure red.
  if (value < 0 || value > 0xFFFFFF) return std::nullopt;
  return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                static_cast<int>((value >> 16) & 0xFF));
}

TGraphColours TGraphColours::Load() {
  TGraphColours c;
  c.background = ProfileColour("CouleurFondGraphPersoVal", QColor(248, 237, 210));
  c.light1 = ProfileColour("CouleurFondGraphPersoValClair1", QColor(248, 245, 227));
  c.light2 = ProfileColour("CouleurFondGraphPersoValClair2", QColor(248, 247, 234));
  return c;
}

CBudgetGraphicWnd::CBudgetGraphicWnd(TDatabase& db, QWidget* parent)
    : QWidget(parent), db_(db), state_(TAnalysisState::Of(db)), colours_(TGraphColours::Load()) {
  setObjectName("CBudgetGraphicWnd");
  // The grid flag persists in the profile (see kCmdGraphGrid). The legend and threshold flags
  // start from their member defaults each time.
  grid_ = platform::ProfileReadInt("Setup", "ShowGrilleHisto", 1) != 0;
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  title_ = MakePaneTitle(QString(), this, Qt::AlignHCenter);
  layout->addWidget(title_);
  view_ = new QChartView(this);
  view_->setObjectName("chart");
  view_->setRenderHint(QPainter::Antialiasing);
  layout->addWidget(view_, 1);
  Rebuild();
}

QChart* CBudgetGraphicWnd::Chart() const {
  return view_->chart();
}

void CBudgetGraphicWnd::Rebuild() {
  settings_ = TSynthesisSettings::Load();
  TSynthesisOptions options;
  // Without a valid reference date in the shared state, today is used.
  options.reference = state_.reference.IsValid() ? state_.reference : KDate::Today();
  options.display = TSynthesisDisplay::Realised;
  options.months = settings_.months;
  options.currency = settings_.CurrencyCode(db_.CurrentAccount());
  options.project = state_.project;
  // A storage failure goes to storage_failure when one is set. Drawing still goes ahead with
  // whatever the table holds.
  try {
    table_.Build(db_, state_, options);
  } catch (const TXOrvanet& x) {
    if (storage_failure) storage_failure(x);
  }
  // The category of the third screen, in the rows just built.
  category_ = nullptr;
  for (const TSynthesisRow& row : table_.Rows()) {
    if (row.category && row.category->id == category_id_) category_ = &row;
  }
  // If the category on screen no longer exists, the graph falls back to that month's screen. This
  // also keeps Draw from using a null category_.
  if (screen_ == TScreen::Category && category_ == nullptr) screen_ = TScreen::Month;
  Draw();
}

void CBudgetGraphicWnd::Draw() {
  // parts_ is refilled on each draw. The click and tip handlers of DrawParts read it later, so it
  // must match the chart on screen.
  parts_.clear();
  const QString month = Q(table_.SlotHeader(slot_));
  const QString currency = Q(table_.Options().currency);
  switch (screen_) {
    case TScreen::Months:
      DrawMonths();
      title_->setText(QString("Dépenses et budget (%1) - cliquez sur un mois").arg(currency));
      break;
    case TScreen::Month: {
      // Each debit category with its sub-categories; a sub-category whose
      // category is not among the debit ones stands alone.
      const auto& rows = table_.Rows();
      // Slots run 1..12, so slot_ - 1 is the index into realised.
      const std::size_t at = static_cast<std::size_t>(slot_ - 1);
      const TSynthesisRow* parent = nullptr;
      for (std::size_t i = 0; i < rows.size(); ++i) {
        const TSynthesisRow& row = rows[i];
        if (!row.debit || row.category == nullptr) continue;
        if (row.kind == kRowCategory) {
          parent = &row;
          // Realised values are negated, so a category realised at -100 with sub-categories at -20
          // and -5 gives a part of 125. Results of 0.005 or less are dropped.
          double spent = -row.realised[at];
          // Only the run of sub-category rows directly after the category is added, and only those
          // whose parent id matches it.
          for (std::size_t j = i + 1; j < rows.size() && rows[j].kind == kRowSubCategory; ++j) {
            if (rows[j].category && rows[j].category->parent == row.category->id) {
              spent -= rows[j].realised[at];
            }
          }
          if (spent > 0.005) parts_.push_back({Q(table_.RowName(row)), spent, &row});
        } else if (row.kind == kRowSubCategory &&
                   (parent == nullptr || row.category->parent != parent->category->id)) {
          const double spent = -row.realised[at];
          if (spent > 0.005) parts_.push_back({Q(table_.RowText(row)), spent, &row});
        }
      }
      DrawParts(QString("Dépenses de %1 (%2)").arg(month, currency));
      break;
    }
    case TScreen::Category: {
      const auto& rows = table_.Rows();
      // The category's index comes from its position in rows. This is valid because Rebuild points
      // category_ into the current rows.
      const std::size_t at = static_cast<std::size_t>(category_ - rows.data());
      const double own = -category_->realised[static_cast<std::size_t>(slot_ - 1)];
      if (own > 0.005) {
        // The amount booked on the category itself is shown in parentheses next to its
        // sub-categories.
        parts_.push_back({"(" + Q(table_.RowName(*category_)) + ")", own, category_});
      }
      for (std::size_t j = at + 1; j < rows.size() && rows[j].kind == kRowSubCategory; ++j) {
        const double spent = -rows[j].realised[static_cast<std::size_t>(slot_ - 1)];
        if (spent > 0.005) parts_.push_back({Q(table_.RowName(rows[j])), spent, &rows[j]});
      }
      DrawParts(QString("%1 - %2 (%3)").arg(Q(table_.RowName(*category_)), month, currency));
      break;
    }
  }
  // The toolbar title and command states are refreshed after every redraw.
  SetTitle(ToolbarTitle());
  CommandsChanged();
}

void CBudgetGraphicWnd::DrawMonths() {
  auto* chart = new QChart;
  // The last row of kind kRowDebitTotal is used. Without one, all twelve months draw as zero.
  const TSynthesisRow* debit = nullptr;
  for (const TSynthesisRow& row : table_.Rows()) {
    if (row.kind == kRowDebitTotal) debit = &row;
  }
  auto* spent = new QBarSet("Dépenses réalisées");
  auto* budget = new QBarSet("Budget");
  auto* deviation = new QLineSeries;
  deviation->setName("Ecart au budget");
  QStringList months;
  double low = 0;
  double high = 0;
  for (int slot = 1; slot <= 12; ++slot) {
    months << Q(table_.SlotHeader(slot));
    const double s = debit ? -debit->realised[static_cast<std::size_t>(slot - 1)] : 0;
    // The budget is looked up by the calendar month of each slot and negated like the spending.
    const double b = debit ? -table_.BudgetOf(*debit, table_.SlotMonth(slot)) : 0;
    spent->append(s);
    budget->append(b);
    // The deviation point for slot n sits at x = n - 1 so it lines up with the bar category of
    // that month. Spending 300 against a budget of 250 plots -50 and lowers low to -50.
    deviation->append(slot - 1, b - s);
    low = std::min({low, s, b, b - s});
    high = std::max({high, s, b, b - s});
  }
  spent->setColor(QColor(0xC0, 0x50, 0x40));
  budget->setColor(QColor(0x50, 0x80, 0xC0));
  auto* bars = new QBarSeries;
  bars->append(spent);
  bars->append(budget);
  chart->addSeries(bars);
  chart->addSeries(deviation);
  auto* x = new QBarCategoryAxis;
  x->append(months);
  x->setGridLineVisible(grid_);
  chart->addAxis(x, Qt::AlignBottom);
  QValueAxis* y = AmountAxis(low, high, grid_);
  chart->addAxis(y, Qt::AlignLeft);
  for (QAbstractSeries* s : chart->series()) {
    s->attachAxis(x);
    s->attachAxis(y);
  }
  for (QBarSet* set : {spent, budget}) {
    // Bar indices start at 0, and slots start at 1.
    connect(set, &QBarSet::clicked, this, [this](int index) { OpenMonth(index + 1); });
    // The month names are captured by value, so each tip keeps the labels of the chart it was made
    // for.
    connect(set, &QBarSet::hovered, this, [set, months](bool on, int index) {
      if (on) {
        QToolTip::showText(QCursor::pos(),
                           QString("%1 - %2 : %3").arg(set->label(), months.value(index),
                                                       Amount(set->at(index))));
      }
    });
  }
  connect(deviation, &QLineSeries::hovered, this, [months](const QPointF& p, bool on) {
    if (on) {
      QToolTip::showText(QCursor::pos(),
                         QString("Ecart %1 : %2")
                             .arg(months.value(static_cast<int>(std::lround(p.x()))), Amount(p.y())));
    }
  });
  view_->setChart(chart);
  ApplyOptions();
}

void CBudgetGraphicWnd::DrawParts(const QString& title) {
  auto* chart = new QChart;
  if (!threshold_) {
    auto* pie = new QPieSeries;
    for (std::size_t i = 0; i < parts_.size(); ++i) {
      QPieSlice* slice = pie->append(parts_[i].name + " " + Amount(parts_[i].amount),
                                     parts_[i].amount);
      // Slice labels are hidden when there are more than twelve slices; the tip still shows them
      // on hover.
      slice->setLabelVisible(parts_.size() <= 12);
      const TSynthesisRow* row = parts_[i].row;
      // The row pointer is captured by value. OpenCategory then decides whether the click opens
      // anything.
      connect(slice, &QPieSlice::clicked, this, [this, row] {
        if (row) OpenCategory(*row);
      });
      connect(slice, &QPieSlice::hovered, this, [slice](bool on) {
        slice->setExploded(on);
        if (on) QToolTip::showText(QCursor::pos(), slice->label());
      });
    }
    chart->addSeries(pie);
  } else {
    auto* set = new QBarSet(title);
    QStringList names;
    double high = 0;
    for (const TPart& part : parts_) {
      set->append(part.amount);
      names << part.name;
      high = std::max(high, part.amount);
    }
    auto* bars = new QBarSeries;
    bars->append(set);
    chart->addSeries(bars);
    auto* x = new QBarCategoryAxis;
    x->append(names);
    x->setGridLineVisible(grid_);
    chart->addAxis(x, Qt::AlignBottom);
    QValueAxis* y = AmountAxis(0, high, grid_);
    chart->addAxis(y, Qt::AlignLeft);
    bars->attachAxis(x);
    bars->attachAxis(y);
    // Bar handlers read parts_ when clicked, so the index is checked against its current size.
    connect(set, &QBarSet::clicked, this, [this](int index) {
      if (index >= 0 && index < static_cast<int>(parts_.size()) && parts_[index].row) {
        OpenCategory(*parts_[index].row);
      }
    });
    connect(set, &QBarSet::hovered, this, [this, names](bool on, int index) {
      if (on && index >= 0 && index < static_cast<int>(parts_.size())) {
        QToolTip::showText(QCursor::pos(), names.value(index) + " : " +
                                               Amount(parts_[static_cast<std::size_t>(index)].amount));
      }
    });
  }
  view_->setChart(chart);
  ApplyOptions();
  // An empty screen keeps its title with " - aucune dépense" added.
  title_->setText(title + (parts_.empty() ? " - aucune dépense" : QString()));
}

void CBudgetGraphicWnd::ApplyOptions() {
  QChart* chart = view_->chart();
  chart->setLocalizeNumbers(true);
  chart->setLocale(QLocale(QLocale::French, QLocale::France));
  chart->setBackgroundBrush(colours_.background);
  // Only the months screen uses light1; the pie and bar screens use light2.
  chart->setPlotAreaBackgroundBrush(screen_ == TScreen::Months ? colours_.light1 : colours_.light2);
  chart->setPlotAreaBackgroundVisible(true);
  chart->legend()->setVisible(legend_);
  chart->legend()->setAlignment(Qt::AlignBottom);
  // Grid visibility is set again on every axis, including those built with it already, so a toggle
  // acts on the chart on screen.
  for (QAbstractAxis* axis : chart->axes()) axis->setGridLineVisible(grid_);
}

QString CBudgetGraphicWnd::ToolbarTitle() const {
  return Q(table_.Title());
}

// --- Screens --------------------------------------------------------------------------

void CBudgetGraphicWnd::OpenMonth(int slot) {
  // Slots outside 1..12 are ignored.
  if (slot < 1 || slot > 12) return;
  slot_ = slot;
  screen_ = TScreen::Month;
  Draw();
}

void CBudgetGraphicWnd::OpenCategory(const TSynthesisRow& row) {
  // A category opens only from the month screen, and only for a category row with sub-categories.
  // Clicks on sub-categories or orphans do nothing.
  if (screen_ != TScreen::Month || row.kind != kRowCategory || !row.has_subcategories) return;
  category_ = &row;
  // The id lets Rebuild find the row again after the table is rebuilt; 0 when the row has no
  // category record.
  category_id_ = row.category ? row.category->id : 0;
  screen_ = TScreen::Category;
  Draw();
}

bool CBudgetGraphicWnd::PreviousScreen() {
  switch (screen_) {
    case TScreen::Months:
      // Returning false tells the caller there is no earlier screen here.
      return false;
    case TScreen::Month:
      screen_ = TScreen::Months;
      break;
    case TScreen::Category:
      screen_ = TScreen::Month;
      break;
  }
  Draw();
  return true;
}

// --- Commands -------------------------------------------------------------------------

bool CBudgetGraphicWnd::HandlesCommand(int id) const {
  switch (id) {
    case kCmdShowFrancs:
    case kCmdShowEuros:
    case kCmdGraphGrid:
    case kCmdGraphCases:
    case kCmdGraphThreshold:
    case kCmdMonthPrevious:
    case kCmdMonthNext:
    case kCmdYearPrevious:
    case kCmdYearNext:
    case kCmdCurrencyPopup:
      return true;
    default:
      return false;
  }
}

bool CBudgetGraphicWnd::CommandEnabled(int id) const {
  // Every command this window handles is enabled at all times.
  return HandlesCommand(id);
}

bool CBudgetGraphicWnd::CommandChecked(int id) const {
  switch (id) {
    case kCmdGraphGrid:
      return grid_;
    case kCmdGraphCases:
      return legend_;
    case kCmdGraphThreshold:
      return threshold_;
    case kCmdShowFrancs:
      return table_.Options().currency == "FRF";
    case kCmdShowEuros:
      return table_.Options().currency == "EUR";
    default:
      return false;
  }
}

void CBudgetGraphicWnd::RunCommand(int id) {
  switch (id) {
    case kCmdShowFrancs:
    case kCmdShowEuros:
      // Francs select currency index 0 and euros index 1.
      CurrencyChosen(id == kCmdShowFrancs ? 0 : 1);
      return;
    case kCmdGraphGrid:
      grid_ = !grid_;
      platform::ProfileWriteInt("Setup", "ShowGrilleHisto", grid_ ? 1 : 0);
      ApplyOptions();
      CommandsChanged();
      return;
    case kCmdGraphCases:
      legend_ = !legend_;
      ApplyOptions();
      CommandsChanged();
      return;
    case kCmdGraphThreshold:
      // Pie and bars are separate chart types, so the threshold toggle redraws rather than
      // restyles.
      threshold_ = !threshold_;
      Draw();
      return;
    case kCmdMonthPrevious:
    case kCmdMonthNext:
    case kCmdYearPrevious:
    case kCmdYearNext: {
      KDate reference = state_.reference.IsValid() ? state_.reference : KDate::Today();
      // The reference is moved to the 1st before stepping: 31 January becomes 1 January, so the
      // next month is 1 February. The year steps keep the month.
      reference = KDate(1, reference.Month(), reference.Year());
      if (id == kCmdMonthPrevious) reference.SubMonths(1);
      if (id == kCmdMonthNext) reference.AddMonths(1);
      if (id == kCmdYearPrevious) reference = KDate(1, reference.Month(), reference.Year() - 1);
      if (id == kCmdYearNext) reference = KDate(1, reference.Month(), reference.Year() + 1);
      state_.reference = reference;
      Rebuild();
      return;
    }
    default:
      return;
  }
}

// Every change flag leads to a full rebuild.
void CBudgetGraphicWnd::Refresh(unsigned /*bits*/) {
  Rebuild();
}

void CBudgetGraphicWnd::AccountChosen(TAccountRecord* account) {
  if (account == nullptr) return;
  try {
    // Flips the account's inclusion and stores it. The table is rebuilt even when storing fails.
    state_.SetIncludedStored(db_, *account, !state_.Included(*account));
  } catch (const TXOrvanet& x) {
    if (storage_failure) storage_failure(x);
  }
  Rebuild();
}

void CBudgetGraphicWnd::CurrencyChosen(int index) {
  // Rebuild starts by reloading settings_ through TSynthesisSettings::Load.
  settings_.currency_index = index;
  platform::ProfileWriteInt("Setup", "StatControlDisplay", index);
  Rebuild();
}

}  // namespace ledgora::app
