// The financial situation table's speed figures, on a book of 200 situation
// accounts and 52 dated situations (10 400 values) made here,
// deterministically, through the storage engine:
//   - rebuilding the table (columns, rows grouped by agency, the cells in
//     the display currency, the totals): under 5 ms, in euros (most accounts
//     need no conversion) and in francs (every cell of a euro account goes
//     through the currency library once, then only when its value changes);
//   - the first build of a view (every cell converted), for comparison;
//   - one balance changed by hand end to end (the rule, the undo record, the
//     record write) and the one rebuild that follows.
// Writes are not flushed to disk.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "analysis/situation_commands.h"
#include "analysis/situation_table.h"
#include "operations/operations_hooks.h"
#include "platform/configuration.h"
#include "platform/files.h"
#include "platform/scripted_user_port.h"
#include "storage/database.h"
#include "storage/situation_account_record.h"
#include "storage/situation_value_record.h"

namespace ledgora {
namespace {

constexpr int kAccounts = 200;
constexpr int kDates = 52;

struct TBench {
  TScriptedUserPort port;
  TOperationsHooks hooks;
  std::unique_ptr<TDatabase> db;
  TSituationAccountRecord* first = nullptr;
  KDate last_date;
};

TBench& Bench() {
  static std::unique_ptr<TBench> bench = [] {
    std::string dir;
    if (const char* d = std::getenv("LEDGORA_BENCH_DIR")) {
      dir = d;
    } else {
      dir = (std::filesystem::temp_directory_path() / "ledgora-bench").string();
    }
    const std::string home = platform::JoinPath(dir, "situation");
    std::filesystem::remove_all(home);
    platform::MakeDirectories(home);
    setenv("LEDGORA_HOME", home.c_str(), 1);
    platform::ResetConfiguration();
    auto b = std::make_unique<TBench>();
    b->db = std::make_unique<TDatabase>(platform::JoinPath(home, "Situation.VX"), b->port);
    b->db->SetDurable(false);
    b->db->SetHooks(&b->hooks);
    b->db->CreateEmptyBook();
    b->db->Settings().max_situations = kDates;
    // 20 agencies of 10 accounts: current accounts, deposits, loans and
    // others; one in ten in francs, one in twenty in dollars.
    std::vector<std::uint32_t> ids;
    for (int i = 0; i < kAccounts; ++i) {
      auto a = std::make_unique<TSituationAccountRecord>();
      const char* currency = i % 20 == 7 ? "USD" : i % 10 == 3 ? "FRF" : "EUR";
      a->name = std::string(currency) + "30077" + std::to_string(10000 + i) + "0000000";
      a->agency = "Agence " + std::to_string(i / 10);
      a->label = "Compte " + std::to_string(i);
      a->type = static_cast<std::uint16_t>(i % 4 == 3 ? 9 : i % 4);
      a->currency = currency;
      TSituationAccountRecord& added = b->db->AddSituationAccount(std::move(a));
      if (!b->first) b->first = &added;
      ids.push_back(added.id);
    }
    // Weekly situations from 2023 on, every account at every date.
    const KDate start(6, 1, 2023);
    for (int d = 0; d < kDates; ++d) {
      const KDate date = KDate::FromDayNumber(start.DayNumber() + 7 * static_cast<unsigned>(d));
      b->last_date = date;
      for (int i = 0; i < kAccounts; ++i) {
        auto v = std::make_unique<TSituationValueRecord>();
        v->situation_account = ids[static_cast<std::size_t>(i)];
        v->date = date;
        v->amount = (i % 4 == 2 ? -1 : 1) * (1000.0 + 37.5 * i + 12.25 * d);
        v->rate = i % 20 == 7 ? 1.08 : i % 10 == 3 ? 6.55957 : 1.0;
        b->db->AddSituationValue(std::move(v));
      }
    }
    return b;
  }();
  return *bench;
}

void BM_SituationRebuild(benchmark::State& state, const char* currency) {
  TBench& b = Bench();
  TSituationTable table;
  table.SetDisplayCurrency(currency);
  for (auto _ : state) {
    table.Build(*b.db);
    benchmark::DoNotOptimize(table.Rows().data());
  }
  state.counters["values"] = static_cast<double>(b.db->LoadSituationValues().Size());
  state.counters["rows"] = static_cast<double>(table.Rows().size());
  state.counters["columns"] = static_cast<double>(table.Columns().size());
}
BENCHMARK_CAPTURE(BM_SituationRebuild, Euros, "EUR")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SituationRebuild, Francs, "FRF")->Unit(benchmark::kMillisecond);

void BM_SituationFirstBuild(benchmark::State& state, const char* currency) {
  TBench& b = Bench();
  for (auto _ : state) {
    TSituationTable table;
    table.SetDisplayCurrency(currency);
    table.Build(*b.db);
    benchmark::DoNotOptimize(table.Rows().data());
  }
}
BENCHMARK_CAPTURE(BM_SituationFirstBuild, Euros, "EUR")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SituationFirstBuild, Francs, "FRF")->Unit(benchmark::kMillisecond);

void BM_SituationBalanceChanged(benchmark::State& state) {
  TBench& b = Bench();
  TSituationTable table;
  double amount = 1;
  for (auto _ : state) {
    SetSituationBalance(*b.db, *b.first, b.last_date, amount);
    amount += 1;
    table.Build(*b.db);
    benchmark::DoNotOptimize(table.Rows().data());
  }
}
BENCHMARK(BM_SituationBalanceChanged)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ledgora
