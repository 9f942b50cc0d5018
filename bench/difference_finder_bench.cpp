// The difference finder of the pointing window on an account of a busy
// year: 2 000 operations, a statement of the last month, some ticked, and
// several hundred not ticked. What it costs when the cause is one missing
// tick, a set of three missing ticks, and when no cause exists (the whole
// search of sets, bounded by the 300 nearest candidates per side and the
// 50 ms budget).
#include <benchmark/benchmark.h>

#include <memory>
#include <random>

#include "operations/difference_finder.h"
#include "storage/account_record.h"
#include "storage/operation_record.h"

namespace ledgora {
namespace {

struct TBusyAccount {
  TAccountRecord account;
  KDate statement{31, 12, 2025};
  std::vector<const TOperationRecord*> not_ticked;

  TBusyAccount() {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> cents(100, 250000);
    KDate day(1, 1, 2025);
    for (int i = 0; i < 2000; ++i) {
      auto op = std::make_unique<TOperationRecord>();
      op->id = static_cast<std::uint32_t>(i + 1);
      op->date = KDate::FromDayNumber(day.DayNumber() + static_cast<std::uint32_t>(i * 365 / 2000));
      op->amount = (i % 7 == 0 ? 1 : -1) * cents(random) / 100.0;
      op->label = "OPERATION " + std::to_string(i);
      // The last month is being pointed (most of it ticked); the five
      // months before were never pointed: far more candidates than the
      // finder looks at.
      const unsigned month = op->date.Month();
      op->pointing = month == 12  ? (i % 5 == 0 ? kNotPointed : kTicked)
                     : month >= 7 ? kNotPointed
                                  : kPointed;
      TRecordNode& node = account.Operations().Append(std::move(op), 0);
      const auto& added = node.As<TOperationRecord>();
      if (added.pointing == kNotPointed) not_ticked.push_back(&added);
    }
  }
};

TBusyAccount& Account() {
  static TBusyAccount busy;
  return busy;
}

// The difference that ticking these operations would explain.
std::int64_t Explained(std::initializer_list<std::size_t> which) {
  std::int64_t moved = 0;
  for (std::size_t i : which) {
    moved += TickEffect(kCurrentAccount, CentsOf(Account().not_ticked[i]->amount));
  }
  return -moved;
}

void BM_OneMissingTick(benchmark::State& state) {
  const std::int64_t difference = Explained({3});
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        FindDifferenceCauses(Account().account, difference, Account().statement));
  }
}
BENCHMARK(BM_OneMissingTick)->Unit(benchmark::kMillisecond);

void BM_ThreeMissingTicks(benchmark::State& state) {
  const std::int64_t difference = Explained({2, 11, 17});
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        FindDifferenceCauses(Account().account, difference, Account().statement));
  }
}
BENCHMARK(BM_ThreeMissingTicks)->Unit(benchmark::kMillisecond);

void BM_NoCause(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        FindDifferenceCauses(Account().account, 99999999, Account().statement));
  }
}
BENCHMARK(BM_NoCause)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ledgora
