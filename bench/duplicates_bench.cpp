// The duplicate search of an import, per imported operation, on accounts of
// 10 000 and 100 000 operations (ten years of a busy account), with the
// default rules: through the account's index (what an import runs; its cost
// must not grow with the account) and, for comparison, the plain scan of
// the whole list. Also the building of the index, once per account and
// import.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "bench/bench_random.h"
#include "exchange/duplicates.h"
#include "platform/configuration.h"
#include "platform/files.h"
#include "platform/scripted_user_port.h"
#include "storage/account_record.h"
#include "storage/database.h"
#include "storage/operation_record.h"

namespace ledgora {
namespace {

using bench::TRandom;
using bench::Words;

// The user takes every operation in ("&Oui": the search goes on).
class TTakingPort : public TScriptedUserPort {
 public:
  bool AskImport(const TImportQuestion&) override { return true; }
};

struct TBook {
  TTakingPort port;
  std::unique_ptr<TDatabase> db;
  TAccountRecord* account = nullptr;
};

std::unique_ptr<TOperationRecord> RandomOperation(TRandom& r, std::uint32_t first_day,
                                                  std::uint32_t days) {
  auto op = std::make_unique<TOperationRecord>();
  op->date.SetDayNumber(first_day + r.Below(days));
  op->amount = -static_cast<double>(r.Below(200000)) / 100.0;
  op->label = Words(r, 3);
  return op;
}

TBook& Book(int operations) {
  static std::map<int, std::unique_ptr<TBook>> books;
  auto& book = books[operations];
  if (book) return *book;
  book = std::make_unique<TBook>();
  std::string dir;
  if (const char* d = std::getenv("LEDGORA_BENCH_DIR")) {
    dir = d;
  } else {
    dir = (std::filesystem::temp_directory_path() / "ledgora-bench").string();
  }
  const std::string home = platform::JoinPath(dir, "duplicates-" + std::to_string(operations));
  std::filesystem::remove_all(home);
  platform::MakeDirectories(home);
  setenv("LEDGORA_HOME", home.c_str(), 1);
  platform::ResetConfiguration();
  book->db = std::make_unique<TDatabase>(platform::JoinPath(home, "Livre.VX"), book->port);
  book->db->SetDurable(false);
  book->db->CreateEmptyBook();
  auto a = std::make_unique<TAccountRecord>();
  a->name = "Courant";
  book->account = &book->db->AddAccount(std::move(a));
  TRandom r{static_cast<std::uint64_t>(operations)};
  const std::uint32_t first = KDate(1, 1, 2015).DayNumber();
  for (int i = 0; i < operations; ++i) {
    book->db->AddOperation(*book->account, RandomOperation(r, first, 3650));
  }
  return *book;
}

void Search(benchmark::State& state, bool indexed) {
  TBook& book = Book(static_cast<int>(state.range(0)));
  TDuplicateIndex index(*book.account);
  const TDuplicateRules rules;  // the defaults of a new book
  TRandom r{7};
  const std::uint32_t first = KDate(1, 1, 2015).DayNumber();
  for (auto _ : state) {
    state.PauseTiming();
    const auto n = RandomOperation(r, first, 3650);
    state.ResumeTiming();
    const TRecordNode* start = nullptr;
    bool asked = false;
    benchmark::DoNotOptimize(FindDuplicate(*book.db, *book.account, *n, start,
                                           TImportQuestionKind::Duplicate, false, asked, rules,
                                           indexed ? &index : nullptr));
  }
}

void BM_DuplicateSearchIndexed(benchmark::State& state) {
  Search(state, true);
}
BENCHMARK(BM_DuplicateSearchIndexed)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_DuplicateSearchPlainScan(benchmark::State& state) {
  Search(state, false);
}
BENCHMARK(BM_DuplicateSearchPlainScan)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_DuplicateIndexBuild(benchmark::State& state) {
  TBook& book = Book(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    TDuplicateIndex index(*book.account);
    benchmark::DoNotOptimize(&index);
  }
}
BENCHMARK(BM_DuplicateIndexBuild)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ledgora
