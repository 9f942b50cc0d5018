#include "operations/periodic_rules.h"

#include <algorithm>
#include <memory>

#include "operations/operation_edits.h"
#include "operations/undo_slot.h"
#include "storage/database.h"
#include "storage/write_phase.h"

namespace ledgora {
namespace {

struct TStep {
  enum class Unit { None, Days, Months, Years } unit = Unit::None;
  unsigned count = 0;
};

TStep StepOf(const TPeriodicRecord& schedule) {
  using U = TStep::Unit;
  switch (schedule.frequency) {
    case kFrequencyDaily:
      return {U::Days, 1};
    case kFrequencyWeekly:
      return {U::Days, 7};
    case kFrequencyMonthly:
      return {U::Months, 1};
    case kFrequencyBimonthly:
      return {U::Months, 2};
    case kFrequencyQuarterly:
      return {U::Months, 3};
    case kFrequencyHalfYearly:
      return {U::Months, 6};
    case kFrequencyYearly:
      return {U::Years, 1};
    case kFrequencyCustom: {
      const unsigned n = schedule.custom_count;
      if (n == 0) return {};
      switch (schedule.custom_unit) {
        case kUnitDays:
          return {U::Days, n};
        case kUnitWeeks:
          return {U::Days, 7 * n};
        case kUnitMonths:
          return {U::Months, n};
        case kUnitYears:
          return {U::Years, n};
        default:
          return {};
      }
    }
    default:
      return {};
  }
}

// The last day a chain may reach: beyond it the dates would no longer
// read back (four-digit years).
std::uint32_t LastDayNumber() {
  static const std::uint32_t last = KDate(31, 12, 9999).DayNumber();
  return last;
}

}  // namespace

KDate NextOccurrenceDate(const TPeriodicRecord& schedule, KDate from) {
  const TStep step = StepOf(schedule);
  if (step.unit == TStep::Unit::None || !from.IsValid()) return {};
  KDate next = from;
  switch (step.unit) {
    case TStep::Unit::Days:
      if (from.DayNumber() + step.count > LastDayNumber()) return {};
      next.SetDayNumber(from.DayNumber() + step.count);
      return next;
    case TStep::Unit::Months:
      next.AddMonths(step.count);
      break;
    case TStep::Unit::Years:
      next.AddYears(step.count);
      break;
    case TStep::Unit::None:
      return {};
  }
  if (!next.IsValid() || next <= from || next.DayNumber() > LastDayNumber()) return {};
  // Back towards the chain's day of the month, within the month reached.
  while (next.Day() < schedule.day_of_month &&
         KDate::IsValidDate(next.Month(), next.Day() + 1, next.Year())) {
    next.SetDayNumber(next.DayNumber() + 1);
  }
  return next;
}

KDate NextOccurrenceDate(const TPeriodicRecord& schedule) {
  return NextOccurrenceDate(schedule, schedule.date);
}

TPeriodicChoice PeriodicityOf(TDatabase& db, const TOperationRecord& op) {
  TPeriodicChoice choice;
  if (op.periodic == 0) return choice;
  const std::unique_ptr<TPeriodicRecord> schedule = db.ReadSchedule(op);
  if (!schedule || schedule->frequency > kFrequencyCustom) return choice;
  choice.frequency = schedule->frequency;
  if (schedule->frequency == kFrequencyCustom) {
    choice.custom_unit = std::min<std::uint16_t>(schedule->custom_unit, kUnitYears);
    choice.custom_count = std::min(schedule->custom_count, kMaxCustomCount);
  }
  return choice;
}

namespace {

// op leaves the chain it belongs to. The model takes the whole chain with
// it (its schedule released, the earlier occurrences unlinked); an earlier
// occurrence only drops its own link, the schedule staying its model's.
void LeaveChain(TDatabase& db, TOperationRecord& op) {
  if (op.periodic == 0) return;
  if (IsChainModel(op)) {
    ReplaceChainSchedule(db, op, nullptr);
    return;
  }
  op.periodic = 0;
  op.SetFlag(kOpPastOccurrence, false);
  db.ModifyOperation(op);
}

}  // namespace

void SetPeriodicity(TDatabase& db, TOperationRecord& op, const TPeriodicChoice& choice) {
  TUndoSlot::Of(db).Clear();
  TOperationRecord* other = OtherHalfOf(db, op);
  TWritePhase phase(db);
  if (choice.frequency == kFrequencyUnique || choice.frequency > kFrequencyCustom) {
    LeaveChain(db, op);
    if (other) LeaveChain(db, *other);
    return;
  }
  auto schedule = std::make_unique<TPeriodicRecord>();
  schedule->frequency = choice.frequency;
  if (choice.frequency == kFrequencyCustom) {
    schedule->custom_unit = std::min<std::uint16_t>(choice.custom_unit, kUnitYears);
    schedule->custom_count = std::min(choice.custom_count, kMaxCustomCount);
  }
  schedule->date = op.date;
  schedule->day_of_month = static_cast<std::uint16_t>(op.date.IsValid() ? op.date.Day() : 0);
  if (IsChainModel(op)) {
    // The earlier occurrences (and the other half) follow into the new chain.
    ReplaceChainSchedule(db, op, std::move(schedule));
  } else {
    // An earlier occurrence starts a chain of its own: its former chain
    // keeps its schedule for its model.
    op.periodic = 0;
    op.SetFlag(kOpPastOccurrence, false);
    db.ReplaceSchedule(op, std::move(schedule));
  }
  if (other && other->periodic != op.periodic) {
    // A chain of the other half's own ends with it.
    if (IsChainModel(*other)) ReplaceChainSchedule(db, *other, nullptr);
    other->periodic = op.periodic;
    other->SetFlag(kOpPastOccurrence, false);
    db.ModifyOperation(*other);
  } else if (other && other->HasFlag(kOpPastOccurrence)) {
    other->SetFlag(kOpPastOccurrence, false);
    db.ModifyOperation(*other);
  }
}

}  // namespace ledgora
