// Mode 5 in the real main window: the graph of the synthesis, its three
// screens, "Ecr&an précédent" back through them to mode 2, and its options.
//
// LEDGORA_SCREENSHOT=folder also saves each screen (graph-months.png,
// graph-month.png, graph-month-bars.png, graph-category.png).
#include <QApplication>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QDir>
#include <QLineSeries>
#include <QPieSeries>
#include <QValueAxis>

#include "app/command_table.h"
#include "app/graphs/synthesis_graph.h"
#include "app/synthesis/analysis_pane.h"
#include "app/test_app_env.h"
#include "platform/clock.h"
#include "platform/configuration.h"
#include "storage/database.h"

namespace ledgora::app::testing {
namespace {

class SynthesisGraphTest : public TAppTest {
 protected:
  // The fixture book ends in December 2025: its months are in the window.
  platform::TPinnedToday today_{platform::TCalendarDay{15, 1, 2026}};
  CBudgetGraphicWnd* Graph() {
    auto* pane = dynamic_cast<CAnalysisPane*>(Frame().MainPane());
    return pane ? dynamic_cast<CBudgetGraphicWnd*>(&pane->Window()) : nullptr;
  }
  void Shot(const char* name) {
    if (const auto folder = platform::GetEnvironment("LEDGORA_SCREENSHOT");
        folder && !folder->empty()) {
      QDir().mkpath(QString::fromStdString(*folder));
      QApplication::processEvents();
      Frame().grab().save(QString::fromStdString(*folder) + "/" + name);
    }
  }
  template <class S>
  static S* SeriesOf(QChart* chart) {
    for (QAbstractSeries* s : chart->series()) {
      if (auto* found = qobject_cast<S*>(s)) return found;
    }
    return nullptr;
  }
};

TEST_F(SynthesisGraphTest, ScreensStepsBackAndOptions) {
  platform::ProfileWriteInt("Setup", "CouleurFondGraphPersoVal", 0x0000FF);  // red
  platform::ProfileWriteText("Setup", "CouleurFondGraphPersoValClair1", "vert");
  Start(MakeFixtureBook());
  Frame().resize(1400, 800);
  Frame().show();
  Frame().RunCommand(kCmdModeBudget);
  Frame().RunCommand(kCmdGraphView);
  ASSERT_EQ(Frame().Mode(), kModeBudgetGraph);
  CBudgetGraphicWnd* graph = Graph();
  ASSERT_NE(graph, nullptr);
  EXPECT_EQ(graph->Screen(), CBudgetGraphicWnd::TScreen::Months);

  // The twelve months: spending and budget of the debit categories, and
  // the deviation as a line.
  QChart* chart = graph->Chart();
  auto* bars = SeriesOf<QBarSeries>(chart);
  ASSERT_NE(bars, nullptr);
  ASSERT_EQ(bars->count(), 2);
  EXPECT_EQ(bars->barSets()[0]->count(), 12);
  const TSynthesisRow* debit = nullptr;
  for (const TSynthesisRow& row : graph->Table().Rows()) {
    if (row.kind == kRowDebitTotal) debit = &row;
  }
  ASSERT_NE(debit, nullptr);
  EXPECT_DOUBLE_EQ(bars->barSets()[0]->at(11), -debit->realised[11]);
  auto* line = SeriesOf<QLineSeries>(chart);
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->count(), 12);
  EXPECT_EQ(chart->backgroundBrush().color(), QColor(255, 0, 0));
  EXPECT_EQ(chart->plotAreaBackgroundBrush().color(), QColor(248, 245, 227));
  Shot("graph-months.png");

  // A month: its categories as a pie, then as bars.
  int slot = 12;
  while (slot > 1 && debit->realised[static_cast<std::size_t>(slot - 1)] == 0) --slot;
  bars->barSets()[0]->clicked(slot - 1);
  ASSERT_EQ(graph->Screen(), CBudgetGraphicWnd::TScreen::Month);
  EXPECT_EQ(graph->Slot(), slot);
  ASSERT_FALSE(graph->Parts().empty());
  auto* pie = SeriesOf<QPieSeries>(graph->Chart());
  ASSERT_NE(pie, nullptr);
  EXPECT_EQ(pie->count(), static_cast<int>(graph->Parts().size()));
  for (const auto& part : graph->Parts()) EXPECT_GT(part.amount, 0);
  Shot("graph-month.png");
  Frame().RunCommand(kCmdGraphThreshold);
  EXPECT_EQ(SeriesOf<QPieSeries>(graph->Chart()), nullptr);
  ASSERT_NE(SeriesOf<QBarSeries>(graph->Chart()), nullptr);
  Shot("graph-month-bars.png");
  Frame().RunCommand(kCmdGraphThreshold);

  // A category with sub-categories: its sub-categories.
  const TSynthesisRow* parent = nullptr;
  for (const auto& part : graph->Parts()) {
    if (part.row && part.row->kind == kRowCategory && part.row->has_subcategories) {
      parent = part.row;
      break;
    }
  }
  ASSERT_NE(parent, nullptr);
  graph->OpenCategory(*parent);
  EXPECT_EQ(graph->Screen(), CBudgetGraphicWnd::TScreen::Category);
  EXPECT_TRUE(graph->TitleLabel()->text().startsWith(QString::fromStdString(parent->category->name)));
  Shot("graph-category.png");

  // The grid option, kept in the profile.
  Frame().RunCommand(kCmdGraphGrid);
  EXPECT_EQ(platform::ProfileReadInt("Setup", "ShowGrilleHisto", -1), 0);

  // Back through the screens, then to mode 2.
  Frame().RunCommand(kCmdPreviousScreen);
  EXPECT_EQ(graph->Screen(), CBudgetGraphicWnd::TScreen::Month);
  Frame().RunCommand(kCmdPreviousScreen);
  EXPECT_EQ(graph->Screen(), CBudgetGraphicWnd::TScreen::Months);
  for (QAbstractAxis* axis : graph->Chart()->axes()) EXPECT_FALSE(axis->isGridLineVisible());
  Frame().RunCommand(kCmdPreviousScreen);
  EXPECT_EQ(Frame().Mode(), kModeBudget);
}

TEST(GraphColourTest, WindowsColourValues) {
  EXPECT_EQ(ColourOfValue(0x00D2EDF8), QColor(248, 237, 210));
  EXPECT_EQ(ColourOfValue(0), QColor(0, 0, 0));
  EXPECT_FALSE(ColourOfValue(-1).has_value());
  EXPECT_FALSE(ColourOfValue(0x1000000).has_value());
}

}  // namespace
}  // namespace ledgora::app::testing
