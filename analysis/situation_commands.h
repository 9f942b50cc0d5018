// The commands of the financial situation table: its accounts, its columns,
// its balances. Each asks its questions and shows its messages through the
// book's port, changes the book through TDatabase and leaves the rebuild
// of the table to its caller (the view rebuilds after every command).
//
// Undo: setting a balance (by hand or retrieved from the book) is recorded
// in the book's undo slot with the subject "solde": a new balance as an
// addition ("&Annuler ajout solde"), whose undo deletes it; a changed one as
// a modification ("&Annuler modification solde"), whose undo gives back the
// amount, rate and counter-value it had. Commands that change several
// balances or an account (deleting a column or an account, updating a
// column) empty the slot: they are not undoable.
//
// Errors: TXOrvanet from the storage, the book then as its write phase left it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "foundation/kdate.h"

namespace ledgora {

class TDatabase;
class TAccountRecord;
class TSituationAccountRecord;
class TSituationTable;
class TSituationValueRecord;

// What the dialog "Situation financière" collects. Limits (characters):
// agency label 40, label 40, name 26, currency 3.
struct TSituationAccountInput {
  std::string agency;
  std::string label;
  std::uint16_t type = 0;  // 0 current account, 1 deposit, 2 loan, 9 other
  std::string currency = "EUR";
  std::string name;  // "Dev/&R.I.B. du compte :"
};

// The texts of the four types, in the order of the dialog's list.
struct TSituationTypeChoice {
  std::uint16_t type;
  const char* text;
};
inline constexpr TSituationTypeChoice kSituationTypeChoices[] = {
    {0, "Compte courant"}, {2, "Emprunt"}, {1, "Dépôt"}, {9, "Autre"}};

inline constexpr const char* kSituationSameRibOnCreate =
    "Vous ne pouvez pas créer deux comptes ayant le même R.I.B. !";
inline constexpr const char* kSituationSameRibOnModify =
    "Deux comptes ne peuvent pas avoir le même R.I.B. !";
inline constexpr const char* kSituationNameMissing =
    "Le R.I.B. du compte (précédé de sa devise) doit être renseigné.";
inline constexpr const char* kSituationCurrencyInvalid =
    "La devise doit être un code de trois lettres (EUR, FRF, USD...).";
inline constexpr const char* kSituationColumnExists = "Cette colonne existe déjà !";
inline constexpr const char* kSituationTableFull =
    "Le tableau compte déjà le nombre maximum de colonnes (%i).\nSupprimez une colonne ou "
    "augmentez ce nombre dans les options avant d'en créer une nouvelle.";
inline constexpr const char* kSituationRateInvalid =
    "Le taux de change doit être un nombre positif.";
inline constexpr const char* kSituationRateNotice =
    "Attention, le taux de change téléchargé à partir du site Internet de votre banque est le "
    "cours de la devise à ce jour et n'est donné qu'à titre indicatif.";

// New situation account: a name already used by another (without regard to
// case) gives kSituationSameRibOnCreate; an empty name or a currency that is
// not three letters their own message. Texts are cut to their limits, the
// currency written in capitals. Returns the stored account, or null.
TSituationAccountRecord* NewSituationAccount(TDatabase& db, const TSituationAccountInput& input);
// The same for a change (kSituationSameRibOnModify); false when refused.
bool ModifySituationAccount(TDatabase& db, TSituationAccountRecord& account,
                            const TSituationAccountInput& input);
// "Confirmez-vous la suppression de la ligne ?" (Oui/Non); Oui deletes the
// account's values, then the account. False when the user said No.
bool DeleteSituationAccount(TDatabase& db, TSituationAccountRecord& account);

// "Nouvelle colonne": a date that is already a column gives
// kSituationColumnExists (information icon); a full table
// kSituationTableFull; otherwise the column is added to table and, with
// prefill, filled as by UpdateSituationColumn. False when nothing was added.
bool AddSituationColumn(TDatabase& db, TSituationTable& table, const KDate& date, bool prefill);
// "Confirmez-vous la suppression de la colonne '<date>' ?" (date with
// KD_MONTHABBR alone; Oui/Non, question icon); Oui deletes every value at
// that date. False when refused.
bool DeleteSituationColumn(TDatabase& db, TSituationTable& table, const KDate& date);
// The question of DeleteSituationColumn.
std::string DeleteColumnQuestion(const KDate& date);

// Whether the value dialog asks the rate: any currency but "FRF" and "EUR".
bool SituationNeedsRate(const std::string& currency);
// The rate a value takes when none is typed: the library's fixed rate for
// "FRF" and the other legacy currencies (the number of units for one euro,
// 6 decimals), 1.0 for "EUR", none for any other currency.
std::optional<double> SituationFixedRate(const std::string& currency);

// Sets the balance of account at date: amount in the account's currency,
// rate (units for one euro) for a currency that asks it, otherwise the
// fixed rate. A rate that is not a positive number gives
// kSituationRateInvalid (exclamation icon) and changes nothing. The change
// is recorded for undo. Returns the stored value or null.
TSituationValueRecord* SetSituationBalance(TDatabase& db, TSituationAccountRecord& account,
                                           const KDate& date, double amount,
                                           std::optional<double> rate = std::nullopt);
// The stored value of account at date (the first in stored order), or null.
TSituationValueRecord* FindSituationValue(TDatabase& db, std::uint32_t account_id,
                                          const KDate& date);

// --- Balances retrieved from the book -------------------------------------------------------

// The book account behind a situation account at a date. The account
// matching the name is the one whose currency, bank code, branch code and
// account number, written one after the other, equal the situation
// account's name (without regard to case). A converted situation account
// (old name and old currency) also has an old account, matched with the old
// name. The old account serves for the dates strictly before the conversion
// date of the account matching the name (on that day the old account is
// emptied into the new one), and for every date when no account matches the
// name (the book's account is not converted yet); otherwise the account
// matching the name serves.
struct TSituationSource {
  TAccountRecord* account = nullptr;
  // The message when none serves: the name not found, the old account not
  // found, or the name that cannot name a book account (kRetrieveFailed).
  std::string failure;
};
TSituationSource FindSituationSource(TDatabase& db, const TSituationAccountRecord& account,
                                     const KDate& date);

inline constexpr const char* kRetrieveFailed = "Impossible de récupérer le montant !";

// The balance of a book account at a date: its initial balance, replaced by
// the running balance of each operation dated up to that date in list
// order (a card account leaves out its Pointed operations and subtracts the
// others, as its list does).
double BalanceAtDate(const TAccountRecord& account, const KDate& date);

struct TRetrieveResult {
  enum class TOutcome {
    Stored,            // the value was stored (the user said Oui)
    Declined,          // the user said Non
    NotFound,          // the message was shown, nothing changed
    NeedsValueDialog,  // a currency other than FRF/EUR: the value dialog opens with amount
  };
  TOutcome outcome = TOutcome::NotFound;
  double amount = 0;  // the retrieved balance, in the situation account's currency
};

// "Récupérer le solde" for one cell: the source account (its failure shown
// with the information icon), the balance at the date, converted into euros
// for a euro situation account over an account of another currency (2
// decimals; kept unconverted when the library refuses); then for "FRF" and
// "EUR" the question (with the old balance when a value exists), Oui
// storing it with its fixed rate (recorded for undo).
TRetrieveResult RetrieveSituationBalance(TDatabase& db, TSituationAccountRecord& account,
                                         const KDate& date);

// "Mettre à jour la colonne": every account row of the table gets its
// balance at date from the book, without question, where a book account
// serves. An account of another currency than "FRF" and "EUR" keeps the rate
// of its latest value (any date) and is left out when it has none. Returns
// how many values were stored or changed. Empties the undo slot.
int UpdateSituationColumn(TDatabase& db, const TSituationTable& table, const KDate& date);

}  // namespace ledgora
