/*
 * Builds the panes of one display mode: a main pane, two side panes in a fixed order and whether
 * each side pane starts visible, all parented to the context's parent widget. Operations get the
 * account list with project and category panes bound to it. The budget, situation and graph modes
 * put a hidden or empty placeholder first. A mode with no case, mode none included, returns an
 * empty TModePanes with no main pane. The budget table learns through the frame's ModeLeft whether
 * it was entered straight from the operation list.
 */
#include "app/mode_panes.h"

#include "app/command_table.h"
#include "app/main_frame.h"
#include "app/operation_panes.h"
#include "app/situation_panes.h"
#include "app/graphs/synthesis_graph.h"
#include "app/movements/recap_stat_wnd.h"
#include "app/synthesis/analysis_pane.h"
#include "app/synthesis/stat_list_box.h"
#include "platform/configuration.h"

namespace ledgora::app {

namespace {

// A titled CSimpleView that fills a side slot where a mode has no real side pane.
CSimpleView* Empty(const char* title, QWidget* parent) {
  return new CSimpleView(QString::fromUtf8(title), parent);
}

}  // namespace

TModePanes CreateModePanes(int mode, const TPaneContext& c) {
  TModePanes panes;
  switch (mode) {
    case kModeOperations: {
      // CProjetView above CCatOpView; the project pane is hidden when the
      // project column is off.
      const bool projects = platform::ProfileReadInt("Setup", "AffColProjets", 1) != 0;
      auto* list = new CAccountListPane(c.db, c.hooks, c.port, c.parent);
      panes.main = list;
      // Both side panes take the list, so they follow its account; the project pane comes first to
      // match the order of side_visible.
      panes.sides = {MakeProjectPane(c.db, *list, c.parent),
                     MakeCategoryPane(c.db, *list, c.parent)};
      panes.side_visible = {projects, true};
      break;
    }
    case kModeBudget: {
      // CStatView below a hidden CSimpleView placeholder.
      auto* frame = qobject_cast<CMainFrame*>(c.parent);
      // The last argument is true only when the mode just left was the operation list.
      auto* table = new TStatListBox(c.db, c.port, frame && frame->ModeLeft() == kModeOperations);
      panes.main = new CAnalysisPane(table, kMenuBudget, "Synthèse des dépenses", c.parent);
      panes.sides = {Empty("", c.parent),
                     new CAnalysisSidePane(new CStatView(c.db, *table), c.parent)};
      panes.side_visible = {false, true};
      break;
    }
    // The table and its graph share the side layout; each builds its own side pane, bound to its
    // own main pane.
    case kModeSituation:
    case kModeSituationGraph:
      // CPrcView below a hidden CSimpleView placeholder.
      if (mode == kModeSituation) {
        auto* table =
            new CSituationPane(c.db, c.port, qobject_cast<CMainFrame*>(c.parent), c.parent);
        panes.main = table;
        panes.sides = {Empty("", c.parent), MakeSituationSidePane(*table, c.parent)};
      } else {
        auto* graph = new CSituationGraphPane(c.db, c.port, c.parent);
        panes.main = graph;
        panes.sides = {Empty("", c.parent), MakeSituationGraphSidePane(*graph, c.parent)};
      }
      panes.side_visible = {false, true};
      break;
    case kModeBudgetGraph:
      // Only this analysis pane is given the user port.
      panes.main = new CAnalysisPane(new CBudgetGraphicWnd(c.db), kMenuBudget,
                                     "Graphique de la synthèse des dépenses", c.parent, &c.port);
      panes.sides = {Empty("", c.parent), Empty("", c.parent)};
      panes.side_visible = {true, true};
      break;
    case kModeMovements:
      panes.main = new CAnalysisPane(new CRecapStatWnd(c.db, c.port), kMenuMovements,
                                     "Tous mouvements, tous comptes", c.parent);
      panes.sides = {Empty("", c.parent), Empty("", c.parent)};
      panes.side_visible = {true, true};
      break;
    // Unknown modes leave main null and both vectors empty.
    default:
      break;
  }
  return panes;
}

}  // namespace ledgora::app
