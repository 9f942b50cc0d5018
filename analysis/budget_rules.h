// The budget of the categories: twelve calendar-month amounts per category
// or sub-category, in euros in the category record and in francs beside
// them in memory (TAnalysisState). Whenever one of the pair is written the
// other is computed from it by the currency library (2 decimals in and out);
// a conversion that fails gives 0.
//
// Every change is saved at once (TDatabase::ModifyCategory, TXOrvanet).
// Questions go through the book's port; anything but Yes cancels.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ledgora {

class TAnalysisState;
class TCategoryRecord;
class TDatabase;
class TUserPort;

inline constexpr std::string_view kBudgetResetQuestion =
    "Souhaitez-vous vraiment remettre à zéro de votre budget ?";
inline constexpr std::string_view kBudgetAutoQuestion =
    "Souhaitez-vous calculer automatiquement votre budget à partir des opérations des trois "
    "dernières années ?\nSeuls les mois sans budget seront calculés.";
inline constexpr std::string_view kBudgetAmountPrompt = "&Montant à affecter :";

// Whether an amount may be assigned to a category: a sub-category, or a
// category without sub-categories.
bool AcceptsBudget(const TCategoryRecord& category);

// Writes one month (1..12) or, with no month, all twelve. amount is what the
// user typed, in francs when in_francs, else in euros; a debit category
// stores it negated. The typed currency keeps the typed amount, the other
// is converted from it. The record is saved. False (nothing written) when
// the category accepts no amount or the amount is not a finite number.
bool AssignBudget(TDatabase& db, TAnalysisState& state, TCategoryRecord& category,
                  double amount, bool in_francs, std::optional<unsigned> month);

// Converts every month's euro amount to francs (0 for 0 or a failed
// conversion) and writes the record.
void SaveCategoryBudget(TDatabase& db, TAnalysisState& state, TCategoryRecord& category);

// The automatic budget, after kBudgetAutoQuestion: for every category and
// every calendar month whose euro budget is 0, the average of the non-zero
// monthly amounts of the current year (of today) and the two years before,
// over the accounts in euros or a euro-zone currency; Normal operations with
// a category and the lines of Splits (a line of a debit category
// subtracted, of a credit category added) count, each converted to euros.
// Months with a budget stay as they are. False when not confirmed.
bool AutomaticBudget(TDatabase& db, TAnalysisState& state, TUserPort& port);

// After kBudgetResetQuestion: every amount of every category set to 0 in
// both currencies and every category saved. False when not confirmed.
bool ResetBudget(TDatabase& db, TAnalysisState& state, TUserPort& port);

// "Choisissez le mois vers lequel copier le budget d%s%s." for a source
// month 1..12: "'Avril", "'Octobre", "e Janvier"...
std::string CopyMonthTitle(unsigned from);
// The budget of month from (1..12) copied into month to, in both
// currencies, for every category; each changed category is saved. False
// when the months are equal or out of range.
bool CopyBudgetMonth(TDatabase& db, TAnalysisState& state, unsigned from, unsigned to);

}  // namespace ledgora
