// Periodic operations: the periodicity of an operation and the dates of its
// chain.
//
// A chain is one TPeriodicRecord (its frequency, the custom step, the day of
// the month it was set on and the date of its current model) held by every
// operation of the chain: the model (the latest occurrence, from which the
// next one is made) and the earlier occurrences, which carry the
// past-occurrence flag. Both halves of a periodic transfer belong to the
// same chain. The occurrences themselves are created when a book is opened
// (exchange/periodic_generation.h).
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "foundation/kdate.h"

namespace ledgora {

class TDatabase;
class TOperationRecord;
class TPeriodicRecord;

// The list "Sélectionnez la &périodicité de l'opération :", by index.
enum TFrequency : std::uint16_t {
  kFrequencyUnique = 0,
  kFrequencyDaily = 1,
  kFrequencyWeekly = 2,
  kFrequencyMonthly = 3,
  kFrequencyBimonthly = 4,
  kFrequencyQuarterly = 5,
  kFrequencyHalfYearly = 6,
  kFrequencyYearly = 7,
  kFrequencyCustom = 8,
};
inline constexpr std::array<std::string_view, 9> kFrequencyTexts = {
    "Unique",        "Journalière",  "Hebdomadaire", "Mensuelle",    "Bimestrielle",
    "Trimestrielle", "Semestrielle", "Annuelle",     "Personnalisée"};

// The unit of a custom step ("&Tous les " N ...).
enum TCustomUnit : std::uint16_t {
  kUnitDays = 0,
  kUnitWeeks = 1,
  kUnitMonths = 2,
  kUnitYears = 3,
};
inline constexpr std::array<std::string_view, 4> kCustomUnitTexts = {"&Jour(s)", "&Semaine(s)",
                                                                     "&Mois", "&An(s)"};
// The custom count goes from 0 to this.
inline constexpr std::uint16_t kMaxCustomCount = 365;

// What the dialog "Périodicité de l'opération" shows and returns.
struct TPeriodicChoice {
  std::uint16_t frequency = kFrequencyUnique;
  std::uint16_t custom_unit = kUnitDays;
  std::uint16_t custom_count = 1;
  bool operator==(const TPeriodicChoice&) const = default;
};

// The date of the occurrence that follows one dated from, for a schedule:
// the step added (months and years keep the day of the month when the
// target month has it, else take its last day), then, for steps in months
// or years, the day moved forward towards the schedule's day of the month
// while that day exists in the month reached (a chain set on the 31st comes
// back to the 31st after a shorter month). Invalid (no next date) for
// "Unique", an unknown frequency, a custom step of 0 units (it would
// repeat the same day for ever) or a date out of the calendar.
KDate NextOccurrenceDate(const TPeriodicRecord& schedule, KDate from);
// The next date of the chain: from the schedule's own date.
KDate NextOccurrenceDate(const TPeriodicRecord& schedule);

// The dialog's preset: the frequency and custom step of op's chain;
// "Unique" when op is not periodic (or its schedule cannot be read as one).
TPeriodicChoice PeriodicityOf(TDatabase& db, const TOperationRecord& op);

// The dialog confirmed on op (an operation of the book). "Unique" takes op
// out of its chain: when op is the model, the chain ends (its earlier
// occurrences lose their link); an earlier occurrence alone leaves the chain,
// which goes on from its model. Any other choice makes op the model of a
// new chain dated on op's date, on the day of the month of that date (the
// custom count and unit kept only for "Personnalisée"; a count beyond 365 is
// brought back to it); when op was the model of a chain, its earlier
// occurrences follow it into the new chain. For a transfer half the other
// half is given the same schedule (or loses it, for "Unique") and is saved.
// The undo slot is emptied (the saved copies would name a schedule that is
// gone). Errors: TXOrvanet.
void SetPeriodicity(TDatabase& db, TOperationRecord& op, const TPeriodicChoice& choice);

}  // namespace ledgora
