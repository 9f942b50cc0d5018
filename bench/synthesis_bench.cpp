// The expense synthesis' speed figures, on books of 100 000 and 1 000 000
// operations held in memory (four accounts over three years, 10 categories
// of 5 sub-categories, one operation in fifty a split of two lines):
//   - the build of the rows (one pass over the operations): under 20 ms for
//     100 000 operations, under 200 ms for 1 000 000;
//   - the same with one account in francs, every amount of it converted by
//     the currency library;
//   - a switch of display or of N: the cells, totals and averages of every
//     row computed again, without walking the book;
//   - the movements of one category sorted by amount.
// The operations are linked into the accounts in memory only: the figures
// are those of the computation, not of reading a book.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "analysis/movements_list.h"
#include "analysis/synthesis_table.h"
#include "bench/bench_random.h"
#include "operations/operations_hooks.h"
#include "platform/clock.h"
#include "platform/configuration.h"
#include "platform/files.h"
#include "platform/scripted_user_port.h"
#include "storage/database.h"

namespace ledgora {
namespace {

using bench::TRandom;

struct TBook {
  TScriptedUserPort port;
  TOperationsHooks hooks;
  std::unique_ptr<TDatabase> db;
  std::vector<std::uint32_t> categories;
};

std::unique_ptr<TBook> MakeBook(int operations, bool francs) {
  std::string dir;
  if (const char* d = std::getenv("LEDGORA_BENCH_DIR")) {
    dir = d;
  } else {
    dir = (std::filesystem::temp_directory_path() / "ledgora-bench").string();
  }
  const std::string home = platform::JoinPath(dir, "synthesis");
  platform::MakeDirectories(home);
  setenv("LEDGORA_HOME", home.c_str(), 1);
  platform::ResetConfiguration();
  platform::PinToday({15, 6, 2025});
  const std::string path =
      platform::JoinPath(home, "bench-synthesis-" + std::to_string(operations) + ".VX");
  platform::RemoveFile(path);
  platform::RemoveFile(path.substr(0, path.size() - 3) + ".$VX");

  auto b = std::make_unique<TBook>();
  b->db = std::make_unique<TDatabase>(path, b->port);
  b->db->SetDurable(false);
  b->db->SetHooks(&b->hooks);
  b->db->CreateEmptyBook();
  for (int i = 0; i < 10; ++i) {
    auto c = std::make_unique<TCategoryRecord>();
    c->name = "Catégorie " + std::to_string(i);
    c->debit = i < 8 ? 1 : 0;
    TCategoryRecord& top = b->db->AddCategory(std::move(c));
    b->categories.push_back(top.id);
    for (int j = 0; j < 5; ++j) {
      auto s = std::make_unique<TCategoryRecord>();
      s->name = "Sous " + std::to_string(j);
      s->debit = top.debit;
      s->budget.fill(-100);
      b->categories.push_back(b->db->AddCategory(std::move(s), &top).id);
    }
  }
  std::vector<TAccountRecord*> accounts;
  for (int i = 0; i < 4; ++i) {
    auto a = std::make_unique<TAccountRecord>();
    a->name = "Compte " + std::to_string(i);
    a->currency = francs && i == 3 ? "FRF" : "EUR";
    a->synthesis = 1;
    accounts.push_back(&b->db->AddAccount(std::move(a)));
  }
  // Three years of days, in date order per account as the chains are.
  TRandom random{42};
  const std::uint32_t first = KDate(1, 6, 2022).DayNumber();
  const std::uint32_t days = KDate(1, 6, 2025).DayNumber() - first;
  std::uint32_t id = 1;
  for (std::size_t a = 0; a < accounts.size(); ++a) {
    const int count = operations / static_cast<int>(accounts.size());
    for (int i = 0; i < count; ++i) {
      auto op = std::make_unique<TOperationRecord>();
      op->id = id++;
      op->account = accounts[a]->id;
      op->date = KDate::FromDayNumber(first + static_cast<std::uint32_t>(
                                                  static_cast<std::uint64_t>(i) * days / count));
      op->amount = -static_cast<double>(random.Next() % 20000) / 100.0;
      op->label = "opération";
      const bool split = random.Next() % 50 == 0;
      op->category = split ? 0 : b->categories[random.Next() % b->categories.size()];
      op->kind = split ? kOpSplit : kOpNormal;
      TOperationRecord& added = static_cast<TOperationRecord&>(
          accounts[a]->Operations().Append(std::move(op), 0).Record());
      if (split) {
        TRecordList& lines = added.MakeSplitLines();
        for (int l = 0; l < 2; ++l) {
          auto line = std::make_unique<TSplitLineRecord>();
          line->category = b->categories[random.Next() % b->categories.size()];
          line->amount = -added.amount / 2;
          lines.Append(std::move(line), 0);
        }
      }
    }
  }
  return b;
}

TBook& BookOf(int operations, bool francs) {
  static std::map<std::pair<int, bool>, std::unique_ptr<TBook>> books;
  auto& slot = books[{operations, francs}];
  if (!slot) slot = MakeBook(operations, francs);
  return *slot;
}

TSynthesisOptions Options() {
  TSynthesisOptions options;
  options.reference = KDate(1, 6, 2025);
  options.currency = "EUR";
  return options;
}

void BM_SynthesisBuild(benchmark::State& state) {
  TBook& book = BookOf(static_cast<int>(state.range(0)), false);
  TAnalysisState& analysis = TAnalysisState::Of(*book.db);
  TSynthesisTable table;
  for (auto _ : state) {
    table.Build(*book.db, analysis, Options());
    benchmark::DoNotOptimize(table.Rows().back().realised[11]);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SynthesisBuild)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_SynthesisBuildWithFrancs(benchmark::State& state) {
  TBook& book = BookOf(static_cast<int>(state.range(0)), true);
  TAnalysisState& analysis = TAnalysisState::Of(*book.db);
  TSynthesisTable table;
  for (auto _ : state) {
    table.Build(*book.db, analysis, Options());
    benchmark::DoNotOptimize(table.Rows().back().realised[11]);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SynthesisBuildWithFrancs)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_SynthesisSwitchDisplay(benchmark::State& state) {
  TBook& book = BookOf(100000, false);
  TSynthesisTable table;
  table.Build(*book.db, TAnalysisState::Of(*book.db), Options());
  int display = 0;
  for (auto _ : state) {
    table.SetDisplay(static_cast<TSynthesisDisplay>(display));
    display = (display + 1) % 3;
    table.SetMonths(1 + display * 5);
    double sum = 0;
    for (const TSynthesisRow& row : table.Rows()) {
      for (int slot = 1; slot <= 12; ++slot) sum += table.Cell(row, slot);
      sum += table.Total(row) + table.Average(row);
    }
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_SynthesisSwitchDisplay)->Unit(benchmark::kMicrosecond);

void BM_MovementsOfOneCategory(benchmark::State& state) {
  TBook& book = BookOf(100000, false);
  TMovementsSelection selection;
  selection.categories = {book.categories[1]};
  TMovementsSettings settings;
  settings.sort = TMovementSortKey::Amount;
  TMovementsList list;
  for (auto _ : state) {
    list.Build(*book.db, TAnalysisState::Of(*book.db), selection, settings);
    benchmark::DoNotOptimize(list.Total());
  }
}
BENCHMARK(BM_MovementsOfOneCategory)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ledgora
