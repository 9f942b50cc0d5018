/*
 * Applies what a statement reader yields to the open book. Account turns a header into an account
 * of the book by the matching rules of the flavour, creating it when the user agrees, and makes
 * that account current in the database. Operation then builds a record for the current account,
 * runs the duplicate search before or after classifying it depending on the flavour, and stores it
 * with its split lines and schedule. Every outcome becomes a line of the import report. Shared
 * state: the skip list of refused headers, cleared by BeginBlock; one duplicate index per account,
 * kept for the whole merge; and the flag that allows the earlier-date question only once.
 */
#include "exchange/movement_merge.h"

#include <cmath>

#include "exchange/euro_conversion.h"
#include "foundation/amount.h"
#include "foundation/cp1252.h"
#include "foundation/nocase.h"
#include "operations/associations.h"
#include "storage/account_record.h"
#include "storage/category_record.h"
#include "storage/database.h"
#include "storage/operation_record.h"
#include "storage/periodic_record.h"
#include "storage/split_line_record.h"

namespace ledgora {
namespace {

using TKind = TImportReportLine::TKind;

// Gives the name followed by the remark in parentheses, e.g. name "Chèques" with remark "joint"
// gives "Chèques (joint)". The earlier-date question shows the account this way.
std::string Text(const TAccountRecord& a) {
  return a.remark.empty() ? a.name : a.name + " (" + a.remark + ")";
}

// Joins the date, the label and the formatted amount with two spaces between each, for the
// duplicate detail and for the earlier-date question.
std::string OperationText(const TOperationRecord& op) {
  std::string text = op.date.Format(KD_STANDARD) + "  " + op.label + "  " + FormatAmount(op.amount);
  return text;
}

// An exact name match returns at once. Otherwise the first case-insensitive match seen is
// returned, so an exact match wins even when a variant differing only in case comes earlier in the
// list. A null list, for a parent without subcategories, gives null.
TCategoryRecord* FindChild(const TRecordList* list, const std::string& name) {
  if (!list) return nullptr;
  TCategoryRecord* loose = nullptr;
  for (TCategoryRecord& c : list->Records<TCategoryRecord>()) {
    if (c.name == name) return &c;
    if (!loose && EqualsNoCase(c.name, name)) loose = &c;
  }
  return loose;
}

}  // namespace

// The duplicate rules are read once per merge. The automatic category helper exists only when the
// book's setting is non-zero, so automatic_ may be null and is checked before each use.
TMovementMerge::TMovementMerge(TDatabase& db, TImportReport& report, TMergeFlavour flavour)
    : db_(db), report_(report), flavour_(flavour), rules_(TDuplicateRules::Of(db)) {
  if (db.Settings().assign_categories != 0) {
    automatic_ = std::make_unique<TAutomaticCategory>(db, rules_.card_label);
  }
}

TMovementMerge::~TMovementMerge() = default;

// Only the memory of refusals is per block: duplicate indexes, accepted_any_ and movements_read_
// last for the whole merge.
void TMovementMerge::BeginBlock() {
  skip_list_.clear();
}

TCategoryRecord* TMovementMerge::FindOrCreateCategory(TDatabase& db, const std::string& text,
                                                      bool debit) {
  if (text.empty()) return nullptr;
  // Splits at the first colon only, so "A:B:C" gives main "A" and sub "B:C". Text without a colon
  // gives an empty sub, and the main category itself is returned.
  const std::size_t colon = text.find(':');
  const std::string main = text.substr(0, colon);
  const std::string sub = colon == std::string::npos ? std::string() : text.substr(colon + 1);
  // A text starting with ':' has an empty main name and yields null, even when a sub name follows.
  if (main.empty()) return nullptr;
  TCategoryRecord* parent = FindChild(&db.Categories(), main);
  // A new top-level category takes its debit side from the caller. A new subcategory, created
  // below, takes its parent's side whatever the caller passed.
  if (!parent) {
    auto c = std::make_unique<TCategoryRecord>();
    c->name = main;
    c->debit = debit ? 1 : 0;
    parent = &db.AddCategory(std::move(c), nullptr);
  }
  if (sub.empty()) return parent;
  if (TCategoryRecord* child = FindChild(parent->SubCategoriesIfAny(), sub)) return child;
  auto c = std::make_unique<TCategoryRecord>();
  c->name = sub;
  c->debit = parent->debit;
  return &db.AddCategory(std::move(c), parent);
}

// --- Accounts --------------------------------------------------------------------------

bool TMovementMerge::Matches(const TAccountRecord& a, const TStatementAccount& h, bool card) const {
  // An empty header currency counts as EUR, so a header without a currency matches an EUR account
  // of the book.
  const std::string currency = h.currency.empty() ? std::string("EUR") : h.currency;
  // A card is matched by type, card number and currency only; its bank, branch and account number
  // are not compared.
  if (card)
    return a.account_type == kCardAccount && a.card_number == h.card_number &&
           a.currency == currency;
  return a.account_type == h.type && a.bank_code == h.bank_code && a.branch_code == h.branch_code &&
         a.account_number == h.account_number && a.currency == currency &&
         a.card_number == h.card_number;
}

// Linear search in list order; the first matching account wins.
TAccountRecord* TMovementMerge::FindAccount(const TStatementAccount& h) const {
  const bool card = h.type == kCardAccount;
  for (TAccountRecord& a : db_.Accounts().Records<TAccountRecord>()) {
    if (Matches(a, h, card)) return &a;
  }
  return nullptr;
}

bool TMovementMerge::Refused(const TStatementAccount& h) const {
  // Compares the raw header currency, unlike Matches, so an empty currency and "EUR" count as
  // different headers here.
  for (const TStatementAccount& s : skip_list_) {
    if (s.type == h.type && s.bank_code == h.bank_code && s.branch_code == h.branch_code &&
        s.account_number == h.account_number && s.currency == h.currency &&
        s.card_number == h.card_number) {
      return true;
    }
  }
  return false;
}

// Always returns false, so callers can return its result directly to mean that the account's lines
// are skipped.
bool TMovementMerge::Refuse(TImportReportLine line) {
  line.kind = TKind::Skipped;
  line.detail = "compte refusé : ses opérations sont ignorées";
  report_.lines.push_back(std::move(line));
  return false;
}

bool TMovementMerge::AskCreate(const TStatementAccount& h) {
  // A temporary record exists only so that AccountDescription can format the header. Currency and
  // name are left unset on it.
  TAccountRecord shown;
  shown.account_type = h.type;
  shown.bank_code = h.bank_code;
  shown.branch_code = h.branch_code;
  shown.account_number = h.account_number;
  shown.card_number = h.card_number;
  shown.remark = h.remark;
  return AskConfirmation(
      db_.Port(),
      "Dans le flux des opérations à télécharger, des opérations appartenant à un compte "
      "inexistant ont été détectées.\n\nCompte à créer :\n" +
          AccountDescription(shown) + "\n\nDésirez-vous créer ce compte ?");
}

bool TMovementMerge::Account(const TStatementAccount& given) {
  // A working copy, because the name may be replaced by the twin's name below.
  TStatementAccount h = given;
  // The euro twin the file names: the book account with those values.
  std::uint32_t twin = 0;
  // The twin is looked up by currency and codes with case ignored; the first such account wins and
  // gives its id.
  if (h.euro_twin) {
    for (TAccountRecord& a : db_.Accounts().Records<TAccountRecord>()) {
      if (EqualsNoCase(a.currency, h.euro_twin->currency) &&
          EqualsNoCase(a.bank_code, h.euro_twin->bank_code) &&
          EqualsNoCase(a.branch_code, h.euro_twin->branch_code) &&
          EqualsNoCase(a.account_number, h.euro_twin->account_number)) {
        twin = a.id;
        if (!a.name.empty() && h.euro_twin->line > h.name_line) h.name = a.name;
        break;
      }
    }
  }
  std::uint32_t linked = 0;
  // A card is linked to a current account with the same bank, branch, number and currency. The
  // loop never breaks, so the last match in list order wins.
  if (h.type == kCardAccount) {
    const std::string currency = h.currency.empty() ? std::string("EUR") : h.currency;
    for (TAccountRecord& a : db_.Accounts().Records<TAccountRecord>()) {
      if (a.account_type == kCurrentAccount && a.bank_code == h.bank_code &&
          a.branch_code == h.branch_code && a.account_number == h.account_number &&
          a.currency == currency) {
        linked = a.id;
      }
    }
  }
  TImportReportLine line;
  line.line = h.end_line;
  // Eqif and Ofx do their own matching and creation. Only the other flavours take the path below,
  // which checks the euro successor and remembers refusals.
  if (flavour_ == TMergeFlavour::Eqif) return EqifAccount(h, linked);
  if (flavour_ == TMergeFlavour::Ofx) return OfxAccount(h);
  if (TAccountRecord* found = FindAccount(h)) {
    CheckEuroSuccessor(db_, *found);
    db_.SetCurrentAccount(found);
    line.kind = TKind::AccountMatched;
    line.account = found->name;
    report_.lines.push_back(line);
    return true;
  }
  line.account = h.name;
  // A header already refused in this block is refused again without asking.
  if (Refused(h)) return Refuse(line);
  if (!AskCreate(h)) {
    // The refusal is remembered until BeginBlock clears the list.
    skip_list_.push_back(h);
    return Refuse(line);
  }
  CheckEuroSuccessor(db_, Create(h, linked, twin));
  return true;
}

bool TMovementMerge::EqifAccount(TStatementAccount h, std::uint32_t linked) {
  TImportReportLine line;
  line.line = h.end_line;
  const bool card = h.type == kCardAccount;
  const std::string currency = h.currency.empty() ? std::string("EUR") : h.currency;
  for (TAccountRecord& a : db_.Accounts().Records<TAccountRecord>()) {
    // Only accounts of the same type are candidates.
    if (a.account_type != h.type) continue;
    // Cards compare card numbers only. Other types compare the codes and the currency, where an
    // empty header currency means EUR.
    const bool same = card ? a.card_number == h.card_number
                           : a.bank_code == h.bank_code && a.branch_code == h.branch_code &&
                                 a.account_number == h.account_number && a.currency == currency;
    if (!same) continue;
    // An account with no operations yet takes the statement's initial balance and has its balance
    // recomputed. Once it holds operations, its initial balance is left as it is.
    if (a.Operations().Empty() && a.initial_balance != h.initial_balance) {
      a.initial_balance = h.initial_balance;
      db_.ModifyAccount(a);
      db_.ComputeBalance(a);
    }
    db_.SetCurrentAccount(&a);
    line.kind = TKind::AccountMatched;
    line.account = a.name;
    report_.lines.push_back(line);
    return true;
  }
  // A new account is named by its type and the first number free.
  const char* stem = h.type == kCardAccount      ? "Encours"
                     : h.type == kDepositAccount ? "Dépôt"
                                                 : "CCourant";
  for (int n = 1;; ++n) {
    const std::string name = std::string(stem) + " " + std::to_string(n);
    bool used = false;
    for (const TAccountRecord& a : db_.Accounts().Records<TAccountRecord>())
      used = used || a.name == name;
    if (!used) {
      h.name = name;
      break;
    }
  }
  line.account = h.name;
  // Eqif refusals do not go into the skip list, so a repeated header is asked about again.
  if (!AskCreate(h)) return Refuse(line);
  // An Eqif account is created without a twin and without the euro successor check.
  Create(h, linked, 0);
  return true;
}

bool TMovementMerge::OfxAccount(TStatementAccount h) {
  TImportReportLine line;
  line.line = h.end_line;
  const bool card = h.type == kCardAccount;
  for (TAccountRecord& a : db_.Accounts().Records<TAccountRecord>()) {
    if (a.account_type != h.type) continue;
    const bool same = card ? a.card_number == h.card_number
                           : a.bank_code == h.bank_code && a.branch_code == h.branch_code &&
                                 a.account_number == h.account_number && a.currency == h.currency;
    if (!same) continue;
    db_.SetCurrentAccount(&a);
    line.kind = TKind::AccountMatched;
    line.account = a.name;
    report_.lines.push_back(line);
    return true;
  }
  // The name is a type prefix plus the card or account number, cut to the account-name width and
  // copied as the remark. E.g. a savings statement for 00099999999 gives "Depot 00099999999".
  const char* stem = card ? "CB " : h.type == kDepositAccount ? "Depot " : "CCourant ";
  h.name = std::string(Utf8Prefix(stem + (card ? h.card_number : h.account_number),
                                  TStatementWidths::kAccountName));
  h.remark = h.name;
  line.account = h.name;
  if (!AskCreate(h)) return Refuse(line);
  // The currency as the statement gives it, none included: the next file
  // of the same account finds it again.
  TAccountRecord& added = Create(h, 0, 0);
  // Create keeps the record's default currency when the header has none. Clearing it here stores
  // an empty currency, so the next file of the same account matches.
  if (h.currency.empty() && !added.currency.empty()) {
    added.currency.clear();
    db_.ModifyAccount(added);
  }
  return true;
}

TAccountRecord& TMovementMerge::Create(const TStatementAccount& h, std::uint32_t linked,
                                       std::uint32_t twin) {
  auto a = std::make_unique<TAccountRecord>();
  a->account_type = h.type;
  a->bank_code = h.bank_code;
  a->branch_code = h.branch_code;
  a->account_number = h.account_number;
  a->card_number = h.card_number;
  a->name = h.name;
  a->remark = h.remark;
  a->initial_balance = h.initial_balance;
  // An empty header currency leaves the record's default currency in place.
  if (!h.currency.empty()) a->currency = h.currency;
  a->linked_account = linked;
  a->euro_twin = twin;
  TAccountRecord& added = db_.AddAccount(std::move(a));
  // The balance is computed from the initial balance, the new account becomes current, and its
  // creation is reported.
  db_.ComputeBalance(added);
  db_.SetCurrentAccount(&added);
  TImportReportLine line;
  line.kind = TKind::AccountCreated;
  line.account = added.name;
  line.line = h.end_line;
  report_.lines.push_back(line);
  return added;
}

// --- Operations ------------------------------------------------------------------------

TDuplicateIndex& TMovementMerge::IndexOf(TAccountRecord& account) {
  // There is one index per account address, built the first time that account is used and kept
  // until the merge is destroyed.
  auto& index = indexes_[&account];
  if (!index) index = std::make_unique<TDuplicateIndex>(account);
  return *index;
}

void TMovementMerge::Report(TKind kind, const TAccountRecord* account,
                            const TStatementOperation& op, std::string detail, double amount) {
  TImportReportLine line;
  line.kind = kind;
  if (account) line.account = account->name;
  // An invalid date leaves the report line's date empty.
  if (op.date.IsValid()) line.date = op.date.Format(KD_STANDARD);
  line.label = op.label;
  line.amount = amount;
  line.detail = std::move(detail);
  line.line = op.end_line;
  report_.lines.push_back(std::move(line));
}

void TMovementMerge::Operation(const TStatementOperation& read) {
  // Set before any early return, so a block whose operations were all skipped or found as
  // duplicates still counts as having movements.
  movements_read_ = true;
  TAccountRecord* account = db_.CurrentAccount();
  // Without a current account nothing is stored; the operation is reported as skipped, with the
  // amount as read.
  if (!account) {
    Report(TKind::Skipped, nullptr, read, "aucun compte courant pour cette opération", read.amount);
    return;
  }
  auto op = std::make_unique<TOperationRecord>();
  // An operation without a valid date is dated today.
  op->date = read.date.IsValid() ? read.date : KDate::Today();
  op->label = read.label;
  op->complementary_label = read.complementary_label;
  op->amount = read.amount;
  op->kind = read.kind;
  op->pointing = read.pointing;
  op->source_amount = read.source_amount;
  op->bank_reference = read.bank_reference;
  op->SetFlag(kOpOrigin, true);
  // The amount paid in a foreign currency, as the source text.
  if (!read.foreign_currency.empty() && !read.foreign_amount.empty() &&
      !EqualsNoCase(read.foreign_currency, account->currency)) {
    std::string text = read.foreign_amount + " " + read.foreign_currency;
    // On a card account, the text's sign is made the opposite of the operation's. E.g. amount
    // -12.50 with "-15.00 USD" gives "15.00 USD", and amount 5 with "6.00 USD" gives "-6.00 USD".
    if (account->account_type == kCardAccount) {
      if (op->amount < 0 && !text.empty() && text[0] == '-') {
        text.erase(0, 1);
      } else if (op->amount > 0 && (text.empty() || text[0] != '-')) {
        text.insert(0, "-");
      }
    }
    op->source_amount = std::string(Utf8Prefix(text, TStatementWidths::kSourceAmount));
  }

  // The classification: the other account of a transfer, a category, the
  // split lines, then the automatic category. An OFX or QIF file has its
  // operation classified before the duplicate search (its categories are
  // created as the file is read, and the automatic category may make it a
  // card statement, which the search treats apart); the bank's downloads
  // only once it is known to be new.
  struct TLine {
    // Each split line waits here until the operation is stored: its category id (0 when none), its
    // signed amount and its memo.
    std::uint32_t category;
    double amount;
    std::string memo;
  };
  std::vector<TLine> lines;
  auto classify = [&] {
    // A transfer takes the first account whose name equals the other account's name exactly. No
    // account is created, and the category text is not used.
    if (op->kind == kOpTransferOut || op->kind == kOpTransferIn) {
      for (TAccountRecord& a : db_.Accounts().Records<TAccountRecord>()) {
        if (!read.other_account.empty() && a.name == read.other_account) {
          op->linked_account = a.id;
          break;
        }
      }
    } else if (!read.category.empty()) {
      if (TCategoryRecord* c = FindOrCreateCategory(db_, read.category, read.category_debit)) {
        op->category = c->id;
      }
    }
    // A single split line does not make a split operation. Its category replaces the operation's,
    // and the kind becomes normal whatever it was before.
    if (read.splits.size() == 1) {
      const TStatementSplit& s = read.splits.front();
      TCategoryRecord* c = FindOrCreateCategory(db_, s.category, s.category_debit);
      op->category = c ? c->id : 0;
      op->kind = kOpNormal;
    } else if (read.splits.size() > 1) {
      op->kind = kOpSplit;
      op->category = 0;
      for (const TStatementSplit& s : read.splits) {
        TCategoryRecord* c = FindOrCreateCategory(db_, s.category, s.category_debit);
        const double amount = op->amount < 0 ? -std::fabs(s.amount) : std::fabs(s.amount);
        lines.push_back({c ? c->id : 0, amount, s.memo});
      }
    }
    // The automatic category applies only with detection on, and only to a normal operation that
    // still has no category.
    if (automatic_ && detect_ && op->kind == kOpNormal && op->category == 0) automatic_->Apply(*op);
  };
  const bool classify_first = flavour_ == TMergeFlavour::Ofx || flavour_ == TMergeFlavour::Qif;
  if (classify_first) classify();

  TDuplicateIndex& index = IndexOf(*account);
  const TRecordNode* start = nullptr;
  bool asked = false;
  TDuplicateMatch match;
  const bool include_flagged = flavour_ != TMergeFlavour::Vxi;
  // With detection off, no search is made. When a duplicate is found, it is reported together with
  // how it matched, and the new record is dropped without being stored.
  if (TOperationRecord* same =
          detect_ ? FindDuplicate(db_, *account, *op, start, TImportQuestionKind::Duplicate,
                                  include_flagged, asked, rules_, &index, &match)
                  : nullptr) {
    std::string detail = "doublon de " + OperationText(*same);
    switch (match.by) {
      case TDuplicateMatch::By::BankReference:
        detail += " (référence bancaire)";
        break;
      case TDuplicateMatch::By::CardStatement:
        detail += " (relevé carte)";
        break;
      default:
        // Any other match names the number of the duplicate rule that found it.
        detail += " (règle " + std::to_string(match.rule) + ")";
        break;
    }
    // match.asked tells whether the user confirmed the duplicate or whether it was taken without a
    // question.
    detail += match.asked ? ", confirmé par l'utilisateur" : ", sans question";
    Report(TKind::Duplicate, account, read, detail, op->amount);
    return;
  }

  if (!classify_first) classify();

  // The first operation of the integration dated before the account's
  // first one: the initial balance may keep the later balances as they are.
  // (An OFX statement does not ask.)
  if (!accepted_any_ && flavour_ != TMergeFlavour::Ofx) {
    accepted_any_ = true;
    const TRecordNode* head = account->Operations().Head();
    // An account without operations has no head, so no question is asked.
    if (head && op->date < head->As<TOperationRecord>().date) {
      if (AskConfirmation(db_.Port(), "L'opération\n" + OperationText(*op) +
                                          "\nest antérieure à la première opération du "
                                          "compte\n" +
                                          Text(*account))) {
        // Accepting subtracts the amount from the initial balance, so the balances after the new
        // operation stay as they were. E.g. initial 100 and a new -20 dated first give an initial
        // balance of 120.
        account->initial_balance -= op->amount;
        db_.ModifyAccount(*account);
      }
    }
  }

  TOperationRecord& added = db_.AddOperation(*account, std::move(op));
  // Split lines are attached only once the operation is in the book, in the order they were read.
  for (const TLine& l : lines) {
    auto line = std::make_unique<TSplitLineRecord>();
    line->category = l.category;
    line->amount = l.amount;
    line->label = l.memo;
    db_.AddSplitLine(added, std::move(line));
  }
  // The four periodic numbers are copied by position. The schedule's date is the next date as
  // read, else the operation's own date.
  if (read.periodic) {
    auto schedule = std::make_unique<TPeriodicRecord>();
    schedule->frequency = read.periodic->numbers[0];
    schedule->custom_unit = read.periodic->numbers[1];
    schedule->custom_count = read.periodic->numbers[2];
    schedule->day_of_month = read.periodic->numbers[3];
    schedule->date = read.periodic->next_date.IsValid() ? read.periodic->next_date : added.date;
    db_.ReplaceSchedule(added, std::move(schedule));
  }
  // The added node is given to this account's index, so later searches in this merge see it.
  index.Added(*added.Node());
  Report(TKind::Added, account, read, {}, added.amount);
}

}  // namespace ledgora
