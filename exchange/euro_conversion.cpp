/*
 * Links euro accounts to predecessors in another currency, then completes those conversions in the
 * database. CheckEuroSuccessor looks for an account sharing the card number or bank details and,
 * if the user confirms, stores its id in euro_twin. CompleteEuroConversions handles each link that
 * has no conversion date. It drops broken or already handled links, hides the old account and
 * zeroes its balance with a conversion operation, and offers to align the euro initial balance. It
 * then moves euro cards onto the euro successor of their linked account.
 */
#include "exchange/euro_conversion.h"

#include <vector>

#include "eurolib/orveuro32.h"
#include "exchange/import_question.h"
#include "exchange/statement.h"
#include "foundation/amount.h"
#include "foundation/cp1252.h"
#include "operations/account_rules.h"
#include "operations/counter_values.h"
#include "operations/rib.h"
#include "storage/account_record.h"
#include "storage/database.h"
#include "storage/operation_record.h"

namespace ledgora {
namespace {

// The old balance in euros; 0 for a card account or when the library fails.
double InEuros(const TAccountRecord& old) {
  // A failed conversion yields 0, which then becomes the expected euro initial balance.
  if (old.account_type == kCardAccount) return 0;
  return ConvertAmount(old.balance, old.currency, "EUR").value_or(0.0);
}

}  // namespace

bool InEuroCircle(const std::string& currency) {
  // An empty currency is rejected before the library call; any nonzero result counts as
  // membership.
  return !currency.empty() && EstDansCercleEuro(currency.c_str()) != 0;
}

std::string AccountDescription(const TAccountRecord& account) {
  // This text is the one shown in the confirmation prompts: type name, remark when present, bank
  // details and, for cards, the card number.
  std::string text(AccountTypeName(account.account_type));
  if (!account.remark.empty()) text += " " + account.remark;
  text += "\n" + RibText(account);
  if (account.account_type == kCardAccount) text += "\n" + CardNumberText(account);
  return text;
}

void CheckEuroSuccessor(TDatabase& db, TAccountRecord& account) {
  // Only euro accounts without a twin are examined, so a confirmed link is never asked about
  // again.
  if (account.currency != "EUR" || account.euro_twin != 0) return;
  const bool card = account.account_type == kCardAccount;
  for (TAccountRecord& candidate : db.Accounts().Records<TAccountRecord>()) {
    if (&candidate == &account) continue;
    std::string text;
    if (card) {
      // A card match needs the same card number and any other currency; the euro-circle test
      // applies only to non-card accounts.
      if (candidate.card_number != account.card_number || candidate.currency == account.currency) {
        continue;
      }
      text = statement_text::Fill(
          statement_text::Fill("** CONVERSION EURO **\nUne carte en %s de même numéro que la carte "
                               "EUR %s a été trouvée.",
                               candidate.currency),
          account.card_number);
      text += "\n\n" + statement_text::Fill("Carte en %s :", candidate.currency);
    } else {
      if (!InEuroCircle(candidate.currency) || candidate.bank_code != account.bank_code ||
          candidate.branch_code != account.branch_code ||
          candidate.account_number != account.account_number) {
        continue;
      }
      text = "** CONVERSION EURO **\nUn compte en " + candidate.currency +
             " de même R.I.B. que le compte EUR " + account.bank_code + " " + account.branch_code +
             " " + account.account_number + " a été trouvé.";
      text += "\n\n" + statement_text::Fill("Compte en %s :", candidate.currency);
    }
    text += "\n" + AccountDescription(candidate) + "\n\nConvertir ce compte ?";
    // The first candidate the user confirms wins; a refusal moves on to the next match, and
    // nothing is saved if none is confirmed.
    if (AskConfirmation(db.Port(), text)) {
      account.euro_twin = candidate.id;
      db.ModifyAccount(account);
      return;
    }
  }
}

int CompleteEuroConversions(TDatabase& db) {
  int converted = 0;
  std::vector<TAccountRecord*> successors;
  for (TAccountRecord& a : db.Accounts().Records<TAccountRecord>()) {
    // A link without a conversion date is pending; setting conversion_date below marks it as
    // handled.
    if (a.euro_twin != 0 && !a.conversion_date.IsValid()) successors.push_back(&a);
  }
  for (TAccountRecord* a : successors) {
    // 1 and 2: a link to nothing, or to an account converted already.
    TAccountRecord* old = db.FindAccount(a->euro_twin);
    bool done = false;
    if (old) {
      for (const TOperationRecord& op : old->Operations().Records<TOperationRecord>()) {
        // An existing euro-conversion operation means the old account was converted already.
        done = done || op.kind == kOpEuroConversion;
      }
    }
    // Both cases clear the link and skip the account, so it is not counted.
    if (!old || done) {
      a->euro_twin = 0;
      db.ModifyAccount(*a);
      continue;
    }
    // 3.
    db.ComputeBalance(*old);
    const double expected = InEuros(*old);
    const TRecordNode* last = old->Operations().Tail();
    // The conversion date is the date of the old account's last operation, or today when it has
    // none.
    a->conversion_date = last ? last->As<TOperationRecord>().date : KDate::Today();
    db.ModifyAccount(*a);
    old->state = kAccountHidden;
    old->name = std::string(Utf8Prefix(old->name, 16)) + " " + old->currency;
    db.ModifyAccount(*old);
    auto zero = std::make_unique<TOperationRecord>();
    zero->kind = kOpEuroConversion;
    zero->label = "Mise à zéro du solde";
    zero->date = a->conversion_date;
    // A balance of 150 gets an amount of -150, bringing it to zero; a card account gets 0.
    zero->amount = old->account_type == kCardAccount ? 0.0 : -old->balance;
    db.AddOperation(*old, std::move(zero));
    db.ComputeBalance(*old);
    // 4.
    if (a->initial_balance != expected) {
      const std::string text = "Le montant initial du compte euro '" + a->bank_code + " " +
                               a->branch_code + " " + a->account_number + "' est égal à " +
                               FormatAmount(a->initial_balance) +
                               " EUR.\nPour être cohérent avec le compte en " + old->currency +
                               " associé, il devrait être égal à " + FormatAmount(expected) +
                               " EUR.\n\nDésirez-vous le mettre à jour ?";
      if (AskConfirmation(db.Port(), text)) {
        a->initial_balance = expected;
        db.ModifyAccount(*a);
        db.ComputeBalance(*a);
      }
    }
    // The account counts whether or not its initial balance was updated.
    ++converted;
  }
  // 5. A euro card follows its current account into euros.
  for (TAccountRecord& card : db.Accounts().Records<TAccountRecord>()) {
    // This loop covers every euro card on each call, not only cards of accounts converted in this
    // call.
    if (card.account_type != kCardAccount || card.currency != "EUR") continue;
    const TAccountRecord* linked = db.FindAccount(card.linked_account);
    if (!linked || linked->currency == "EUR") continue;
    for (TAccountRecord& successor : db.Accounts().Records<TAccountRecord>()) {
      // Only a current-account successor qualifies, and the first one found is used.
      if (successor.euro_twin == linked->id && successor.account_type == kCurrentAccount) {
        card.linked_account = successor.id;
        db.ModifyAccount(card);
        break;
      }
    }
  }
  // One message is shown however many accounts were converted.
  if (converted > 0) {
    TMessage m;
    m.caption = "Conversion de compte en euros";
    m.text =
        "Un de vos comptes a été converti en euros.\nIl n'apparaîtra plus qu'en tant que compte "
        "euro. Les mouvements précédents sont toujours accessibles via le menu déroulant du "
        "bouton [Comptes] de la barre d'icônes.";
    m.icon = TIcon::Information;
    db.Port().Message(m);
  }
  return converted;
}

}  // namespace ledgora
