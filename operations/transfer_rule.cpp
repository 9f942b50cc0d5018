/*
 * Builds, moves and removes transfers. A transfer is two operations in two accounts; each half's
 * linked_account names the other account and its category holds the other half's id. Available and
 * Candidates decide which rows and target accounts are allowed. Choose, after the
 * pointed-operation warning, takes one of four paths: it records the choice on the new-entry
 * draft, removes a transfer, creates one, or moves one to another account. MakeOtherHalf copies
 * the operation, converts the amount when the currencies differ, may replace an operation the
 * duplicate finder returns, and writes both halves and both balances in one TWritePhase.
 */
#include "operations/transfer_rule.h"

#include <algorithm>

#include "foundation/amount.h"
#include "foundation/cp1252.h"
#include "foundation/nocase.h"
#include "operations/classification.h"
#include "operations/counter_values.h"
#include "operations/operation_edits.h"
#include "operations/operation_list.h"
#include "operations/undo_slot.h"
#include "platform/configuration.h"

namespace ledgora {
namespace {

// The source-amount field holds at most 25 characters.
constexpr std::size_t kSourceAmountMaxChars = 25;

std::unique_ptr<TOperationRecord> CopyOf(const TOperationRecord& op) {
  // Clone hands back a base-class pointer, which is released and re-owned as an operation.
  return std::unique_ptr<TOperationRecord>(static_cast<TOperationRecord*>(op.Clone().release()));
}

// For a transfer half, category holds the other half's id, so it is zeroed along with the link and
// the kind.
void MakeNormal(TOperationRecord& op) {
  op.kind = kOpNormal;
  op.linked_account = 0;
  op.category = 0;
}

}  // namespace

TOtherHalfAmount OtherHalfAmount(const TAccountRecord& from, const TAccountRecord& to,
                                 double amount) {
  TOtherHalfAmount result;
  // If the currencies match (ignoring case), or the source lies outside the euro-compatible set,
  // the amount is simply negated: 80 gives -80, with no source text.
  if (EqualsNoCase(from.currency, to.currency) || !IsEuroCompatible(from.currency)) {
    result.amount = -amount;
    return result;
  }
  // A conversion that yields nothing gives 0. In the tests, -(-50) FRF becomes 7.62 in a EUR
  // account.
  result.amount = ConvertAmount(-amount, from.currency, to.currency).value_or(0);
  const std::string figure = AmountText(-amount);
  // The source text is the figure plus the source currency, for example "50,00 FRF", cut by
  // Utf8Prefix to kSourceAmountMaxChars.
  result.source_amount =
      std::string(Utf8Prefix(figure + " " + from.currency, kSourceAmountMaxChars));
  return result;
}

TOperationRecord& MakeOtherHalf(TDatabase& db, TTransferDuplicateFinder* finder,
                                TOperationRecord& op, TAccountRecord& target) {
  TAccountRecord& from = db.AccountOf(op);
  // Phase 4: the kinds by the sign, and the other half as a copy of op.
  op.kind = op.amount > 0 ? kOpTransferIn : kOpTransferOut;
  auto other = CopyOf(op);
  other->kind = op.amount > 0 ? kOpTransferOut : kOpTransferIn;
  other->pointing = kNotPointed;
  other->SetFlag(kOpEnteredByHand, true);
  other->bank_reference.clear();
  other->linked_account = from.id;
  other->category = op.id;
  // The copy keeps op's date and label but must not share op's split chain.
  other->first_split = 0;
  // Phase 5: its amount, converted when the currencies differ.
  const TOtherHalfAmount amount = OtherHalfAmount(from, target, op.amount);
  other->amount = amount.amount;
  if (amount.source_amount) other->source_amount = *amount.source_amount;
  // Phase 6: the same movement may already be in the other account.
  TOperationRecord* duplicate =
      finder ? finder->FindTransferDuplicate(db, target, *other) : nullptr;
  // A match is ignored when it is op itself or lies outside the target account.
  if (duplicate && (duplicate == &op || &db.AccountOf(*duplicate) != &target)) duplicate = nullptr;
  if (duplicate) {
    other->project = duplicate->project;
    other->complementary_label = duplicate->complementary_label;
    other->label = duplicate->label;
    other->bank_reference = duplicate->bank_reference;
    // Going from EUR to another currency, the duplicate's amount replaces the converted one. In
    // the tests, 65.59 is kept rather than 65.60.
    if (EqualsNoCase(from.currency, "EUR") && !EqualsNoCase(target.currency, "EUR")) {
      other->amount = duplicate->amount;
    }
  }
  // Phase 7: the other half in, op linked to it.
  TWritePhase phase(db);
  // The duplicate is deleted inside the same write phase, before the new half takes its place.
  if (duplicate) DeleteOperationAndChain(db, *duplicate);
  TOperationRecord& added = db.AddOperation(target, std::move(other));
  op.linked_account = target.id;
  // category needs the id the book gave the added half, so the half must be added before op is
  // written.
  op.category = added.id;
  db.ModifyOperation(op);
  db.ComputeBalance(from);
  db.ComputeBalance(target);
  return added;
}

bool TTransferRule::Available(std::size_t row) const {
  const TAccountRecord* account = list_.Account();
  // A card account never starts a transfer. A row past RowCount() is refused before RecordAt is
  // read.
  if (!account || account->account_type == kCardAccount || row >= list_.RowCount()) return false;
  const TOperationRecord* op = list_.RecordAt(row);
  if (!op) return false;
  // The new-entry row is not excluded here; the tests expect the last row to be available.
  return op->kind != kOpCardStatement && op->kind != kOpSplit && op->kind != kOpEuroConversion;
}

std::vector<TAccountRecord*> TTransferRule::Candidates(std::size_t row) const {
  std::vector<TAccountRecord*> out;
  if (!Available(row)) return out;
  const TAccountRecord& active = *list_.Account();
  const TOperationRecord* op = list_.RecordAt(row);
  // The account already on the other side is left out, so a move always goes to a different
  // account.
  const std::uint32_t current_other = IsTransferHalf(*op) ? op->linked_account : 0;
  // The profile value defaults to 1: only accounts in the shown state are offered.
  const bool shown_only = platform::ProfileReadInt("Options", "VirCptOuvertsSeulement", 1) == 1;
  const bool euro = IsEuroCompatible(active.currency);
  for (TAccountRecord& a : list_.Book().Accounts().Records<TAccountRecord>()) {
    if (a.account_type == kCardAccount || a.state == kAccountClosed) continue;
    if (shown_only && a.state != kAccountShown) continue;
    if (&a == &active || (current_other != 0 && a.id == current_other)) continue;
    // Accounts linked to the active one by euro_twin are excluded in either direction.
    if ((active.euro_twin != 0 && a.id == active.euro_twin) || a.euro_twin == active.id) continue;
    // Inside the euro circle, any euro-compatible currency qualifies. Outside it, the currency
    // must match, ignoring case.
    if (euro ? !IsEuroCompatible(a.currency) : !EqualsNoCase(a.currency, active.currency)) continue;
    out.push_back(&a);
  }
  return out;
}

bool TTransferRule::Choose(std::size_t row, TAccountRecord* target) {
  if (!Available(row)) return false;
  if (target) {
    const std::vector<TAccountRecord*> candidates = Candidates(row);
    // This refuses the active account itself, card accounts and anything else Candidates would not
    // offer.
    if (std::find(candidates.begin(), candidates.end(), target) == candidates.end()) return false;
  }
  TDatabase& db = list_.Book();
  // Step 3 on the new-entry line: the row only records the choice (the
  // book changes, and the slot is emptied, when the line is validated).
  if (list_.IsNewEntry(row)) {
    TOperationRecord& draft = list_.NewEntry();
    if (target) {
      draft.kind = kOpTransferOut;
      draft.linked_account = target->id;
      if (draft.pointing == kDownloaded) draft.pointing = kNotPointed;
    } else {
      MakeNormal(draft);
    }
    list_.Notify(kRepaintOnly | kRefreshMainPane);
    return true;
  }
  TOperationRecord* op = list_.OperationAt(row);
  // Step 1: the pointed-operation warning.
  if (!ConfirmPointedChange(db, *op)) return false;
  if (!target) {
    // Step 9: "Aucun".
    if (!IsTransferHalf(*op)) return false;
    TOperationRecord* other = OtherHalfOf(db, *op);
    // The removal question is asked only when the other half was found.
    const bool remove_other =
        other && db.Port().Ask(std::string(kRemoveComplementQuestion), TButtons::YesNo,
                               TIcon::Question) == TButton::Yes;
    // The account is read before the other half may be deleted, since its balance is recomputed
    // afterwards.
    TAccountRecord* other_account = other ? &db.AccountOf(*other) : nullptr;
    // Both answers change the book: only now is the undo step given up.
    TUndoSlot::Of(db).Clear();
    {
      TWritePhase phase(db);
      MakeNormal(*op);
      db.ModifyOperation(*op);
      if (other) {
        MakeNormal(*other);
        if (remove_other) {
          DeleteOperationAndChain(db, *other);
        } else {
          db.ModifyOperation(*other);
        }
        // With Yes the account loses the operation; with No it keeps a Normal one. Either way its
        // balance changes.
        db.ComputeBalance(*other_account);
      }
    }
  } else if (!IsTransferHalf(*op)) {
    // Steps 3 to 7: a new transfer.
    TUndoSlot::Of(db).Clear();
    // The Downloaded state is dropped before MakeOtherHalf copies op, so the copy starts from
    // NotPointed as well.
    if (op->pointing == kDownloaded) op->pointing = kNotPointed;
    MakeOtherHalf(db, list_.DuplicateFinder(), *op, *target);
  } else {
    // Step 8: the transfer moves to another account.
    TUndoSlot::Of(db).Clear();
    // The former half must be found before MakeOtherHalf overwrites op's linked_account and
    // category.
    TOperationRecord* former = OtherHalfOf(db, *op);
    MakeOtherHalf(db, list_.DuplicateFinder(), *op, *target);
    if (former) {
      TAccountRecord& former_account = db.AccountOf(*former);
      // The question comes after the new half is written, so both answers leave op linked to the
      // new account.
      const bool remove = db.Port().Ask(std::string(kReplaceComplementQuestion), TButtons::YesNo,
                                        TIcon::Question) == TButton::Yes;
      MakeNormal(*former);
      if (remove) {
        DeleteOperationAndChain(db, *former);
      } else {
        db.ModifyOperation(*former);
      }
      db.ComputeBalance(former_account);
    }
  }
  list_.Notify(kRefreshAfterChange);
  return true;
}

}  // namespace ledgora
