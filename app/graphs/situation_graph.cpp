/*
 * Shows the financial-situation table as two charts in tabs: one line curve per chosen account
 * over the table's dates, and stacked areas per account group. A checkable account list sits
 * beside the charts. Rebuild fills the table from the database, hands a storage exception to the
 * failure handler, then refills the list and redraws. Ticking an item stores the choice through
 * SetSituationInGraph, redraws and emits CommandsChanged. Each draw builds a fresh chart, gives it
 * to its view and deletes the old one. Grouping and display currency are read from the saved
 * settings once, at construction.
 */
#include "app/graphs/situation_graph.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QListWidget>
#include <QLocale>
#include <QTabWidget>
#include <QtCharts/QAreaSeries>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QDateTimeAxis>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>
#include <algorithm>
#include <cmath>

#include "analysis/situation_graph_data.h"
#include "analysis/situation_settings.h"
#include "app/list/qt_text.h"
#include "storage/database.h"
#include "storage/situation_account_record.h"
#include "storage/xorvanet.h"

namespace ledgora::app {
namespace {

// Places a date at noon local time. A point then sits mid-day, far from midnight, where a
// time-zone or daylight shift could push it onto the neighbouring date in the dd/MM/yyyy labels.
qreal Msecs(const KDate& date) {
  const QDateTime t(QDate(static_cast<int>(date.Year()), static_cast<int>(date.Month()),
                          static_cast<int>(date.Day())),
                    QTime(12, 0));
  return static_cast<qreal>(t.toMSecsSinceEpoch());
}

// The returned chart is owned by the caller until it is passed to a QChartView.
QChart* NewChart(const QString& title) {
  auto* chart = new QChart;
  chart->setTitle(title);
  // Amounts in the French form: spaces between thousands, a decimal comma.
  chart->setLocalizeNumbers(true);
  chart->setLocale(QLocale(QLocale::French, QLocale::France));
  chart->legend()->setAlignment(Qt::AlignBottom);
  return chart;
}

// The two axes of a chart: dates at their true spacing, amounts.
void AddAxes(QChart* chart, const std::vector<KDate>& dates, double low, double high) {
  auto* x = new QDateTimeAxis;
  x->setFormat("dd/MM/yyyy");
  x->setTitleText("Date");
  if (!dates.empty()) {
    // The axis runs from the first date to the last; a lone date gets a
    // few days on either side.
    const qreal first = Msecs(dates.front());
    const qreal last = Msecs(dates.back());
    // 86400000 ms is one day. A single date therefore gets an axis from three days before it to
    // three days after, rather than a zero-width range.
    const qreal margin = dates.size() > 1 ? 0.0 : 86400000.0 * 3;
    x->setRange(QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(first - margin)),
                QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(last + margin)));
    // One tick per date, kept between 2 and 7: a single date gives 2 ticks and twelve dates give
    // 7.
    x->setTickCount(static_cast<int>(std::clamp<std::size_t>(dates.size(), 2, 7)));
  }
  chart->addAxis(x, Qt::AlignBottom);
  auto* y = new QValueAxis;
  y->setLabelFormat("%.0f");
  // A flat range such as all zero becomes -1 to 1. With the tenth-of-span padding below, that is
  // -1.2 to 1.2 before applyNiceNumbers rounds it.
  if (low == high) {
    low -= 1;
    high += 1;
  }
  const double pad = (high - low) / 10;
  y->setRange(low - pad, high + pad);
  y->applyNiceNumbers();
  chart->addAxis(y, Qt::AlignLeft);
  // Attaches every series already in the chart, so it must be called after all series are added; a
  // series added later would have no axes.
  for (QAbstractSeries* s : chart->series()) {
    s->attachAxis(x);
    s->attachAxis(y);
  }
}

}  // namespace

CPrcGraphicWnd::CPrcGraphicWnd(TDatabase& db, TFailureHandler on_failure, QWidget* parent)
    : QWidget(parent), db_(db), on_failure_(std::move(on_failure)) {
  setObjectName("CPrcGraphicWnd");
  table_.SetGrouping(ReadSituationGrouping());
  table_.SetDisplayCurrency(SituationCurrencyOfIndex(ReadSituationCurrencyIndex()));
  accounts_ = new QListWidget(this);
  accounts_->setObjectName("accounts");
  accounts_->setMaximumWidth(220);
  connect(accounts_, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
    // FillAccounts clears and repopulates the list with filling_ set. Without this guard, those
    // programmatic changes would be written back as user choices and would redraw mid-fill.
    if (filling_) return;
    SetSituationInGraph(item->data(Qt::UserRole).toString().toStdString(),
                        item->checkState() == Qt::Checked);
    Draw();
    emit CommandsChanged();
  });
  connect(accounts_, &QListWidget::currentRowChanged, this, [this] { emit CommandsChanged(); });
  tabs_ = new QTabWidget(this);
  curves_view_ = new QChartView(this);
  curves_view_->setRenderHint(QPainter::Antialiasing);
  stack_view_ = new QChartView(this);
  stack_view_->setRenderHint(QPainter::Antialiasing);
  tabs_->addTab(curves_view_, "Évolution");
  tabs_->addTab(stack_view_, "Par groupe");
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(accounts_);
  layout->addWidget(tabs_, 1);
  // Rebuild runs last because Draw needs both chart views and FillAccounts needs the list to
  // exist.
  Rebuild();
}

int CPrcGraphicWnd::Screen() const {
  return tabs_->currentIndex();
}

void CPrcGraphicWnd::SetScreen(int screen) {
  tabs_->setCurrentIndex(screen);
}

// A failed build is reported but not rethrown. The list and charts are then drawn from whatever
// table_ holds after the failed Build.
void CPrcGraphicWnd::Rebuild() {
  try {
    table_.Build(db_);
  } catch (const TXOrvanet& x) {
    if (on_failure_) on_failure_(x);
  }
  FillAccounts();
  Draw();
}

void CPrcGraphicWnd::FillAccounts() {
  if (!accounts_) return;
  // The selection is kept by account name, because clear() destroys the items; it is restored
  // below when the same name comes back.
  const std::string selected = SelectedAccount();
  filling_ = true;
  accounts_->clear();
  for (const TSituationRow& row : table_.Rows()) {
    if (row.kind != TSituationRowKind::Account || !row.account) continue;
    auto* item = new QListWidgetItem(Q(row.caption.empty() ? row.account->name : row.caption));
    // The account name goes in UserRole because the shown caption may differ from it. Storing the
    // graph choice, the selection and SelectAccount all match on this name.
    item->setData(Qt::UserRole, Q(row.account->name));
    item->setToolTip(Q(row.account->name + "  " + row.currency));
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(SituationInGraph(row.account->name) ? Qt::Checked : Qt::Unchecked);
    accounts_->addItem(item);
    if (row.account->name == selected) accounts_->setCurrentItem(item);
  }
  filling_ = false;
}

std::string CPrcGraphicWnd::SelectedAccount() const {
  const QListWidgetItem* item = accounts_ ? accounts_->currentItem() : nullptr;
  return item ? item->data(Qt::UserRole).toString().toStdString() : std::string();
}

// Every item with a matching name becomes current in turn, so the last match wins; a name that is
// not found leaves the selection unchanged.
void CPrcGraphicWnd::SelectAccount(const std::string& name) {
  if (!accounts_) return;
  for (int i = 0; i < accounts_->count(); ++i) {
    if (accounts_->item(i)->data(Qt::UserRole).toString().toStdString() == name) {
      accounts_->setCurrentRow(i);
    }
  }
}

void CPrcGraphicWnd::ShowSelected(bool shown) {
  QListWidgetItem* item = accounts_ ? accounts_->currentItem() : nullptr;
  if (!item) return;
  item->setCheckState(shown ? Qt::Checked : Qt::Unchecked);  // itemChanged stores and redraws
}

void CPrcGraphicWnd::Draw() {
  DrawCurves();
  DrawStacks();
}

void CPrcGraphicWnd::DrawCurves() {
  // low and high start at 0, so the amount axis always includes zero; values of 500 and 1500, for
  // example, give a range of 0 to 1500 before padding.
  QChart* chart = NewChart("Situation financière en " + Q(table_.DisplayCurrency()));
  double low = 0;
  double high = 0;
  const auto curves =
      SituationCurves(table_, [](const std::string& name) { return SituationInGraph(name); });
  for (const TSituationCurve& c : curves) {
    auto* series = new QLineSeries;
    series->setName(Q(c.name));
    series->setPointsVisible(true);
    // A curve with no account name is drawn thicker and in black, to stand out from the
    // per-account curves.
    if (c.account.empty()) {
      QPen pen(Qt::black);
      pen.setWidth(3);
      series->setPen(pen);
    }
    for (const auto& [date, value] : c.points) {
      series->append(Msecs(date), value);
      low = std::min(low, value);
      high = std::max(high, value);
    }
    chart->addSeries(series);
  }
  AddAxes(chart, table_.Columns(), low, high);
  // QChartView::setChart gives up ownership of the previous chart without deleting it, so the old
  // chart is deleted here only after the new one is in place.
  QChart* old = curves_view_->chart();
  curves_view_->setChart(chart);
  delete old;
}

// Each layer draws as an area between a lower and an upper line. For example, with sums of current
// 1000, deposits 3000, others 500 and loans -2000, the current layer spans 0 to 1000, deposits
// 1000 to 4000, others 4000 to 4500, and loans 0 to -2000. The axis then spans -2000 to 4500.
void CPrcGraphicWnd::DrawStacks() {
  QChart* chart = NewChart("Situation financière par groupe en " + Q(table_.DisplayCurrency()));
  const std::vector<TSituationStack> stacks = SituationStacks(table_);
  double low = 0;
  double high = 0;
  // Above the axis: current accounts, then deposits, then other products,
  // each area from the top of the previous one; loans from 0 downwards.
  struct TLayer {
    const char* name;
    std::vector<std::size_t> parts;  // summed up to this layer's top
    QColor colour;
  };
  const TLayer layers[] = {
      {"Comptes courants", {kStackCurrent}, QColor(66, 133, 244)},
      {"Dépôts", {kStackCurrent, kStackDeposits}, QColor(52, 168, 83)},
      {"Autres", {kStackCurrent, kStackDeposits, kStackOthers}, QColor(251, 188, 5)},
      {"Emprunts", {kStackLoans}, QColor(234, 67, 53)},
  };
  std::vector<double> base(stacks.size(), 0.0);
  for (const TLayer& layer : layers) {
    // The loans layer is recognised by its first part; it is the only layer not stacked on base.
    const bool loans = layer.parts.front() == kStackLoans;
    auto* upper = new QLineSeries;
    auto* lower = new QLineSeries;
    bool any = false;
    for (std::size_t i = 0; i < stacks.size(); ++i) {
      double top = 0;
      for (std::size_t part : layer.parts) top += stacks[i].sums[part];
      const double bottom = loans ? 0.0 : base[i];
      // A negative group above the axis (an overdrawn current account) is
      // drawn where it falls; the stack goes on from its top.
      if (stacks[i].sums[layer.parts.back()] != 0) any = true;
      upper->append(Msecs(stacks[i].date), top);
      lower->append(Msecs(stacks[i].date), bottom);
      low = std::min({low, top, bottom});
      high = std::max({high, top, bottom});
      // base is updated before the any test, so a dropped layer still passes its top on and the
      // layers above stay correctly stacked.
      if (!loans) base[i] = top;
    }
    if (!any) {
      delete upper;
      delete lower;
      continue;
    }
    auto* area = new QAreaSeries(upper, lower);
    area->setName(QString::fromUtf8(layer.name));
    QColor fill = layer.colour;
    // An alpha of 170 out of 255 leaves the fill partly transparent, so the grid and any overlap
    // with the loans area stay visible.
    fill.setAlpha(170);
    area->setBrush(fill);
    area->setPen(QPen(layer.colour.darker(120)));
    chart->addSeries(area);
  }
  AddAxes(chart, table_.Columns(), low, high);
  QChart* old = stack_view_->chart();
  stack_view_->setChart(chart);
  delete old;
}

// Reads the curve names back from the chart currently shown; it is empty before the first draw or
// when no curve is drawn.
QStringList CPrcGraphicWnd::CurveNames() const {
  QStringList names;
  if (QChart* chart = curves_view_->chart()) {
    for (QAbstractSeries* s : chart->series()) names << s->name();
  }
  return names;
}

// Counts the areas actually drawn, from 0 to 4. Each layer adds at most one series, and a layer
// that is zero everywhere adds none.
int CPrcGraphicWnd::StackSeriesCount() const {
  QChart* chart = stack_view_->chart();
  return chart ? static_cast<int>(chart->series().size()) : 0;
}

}  // namespace ledgora::app
