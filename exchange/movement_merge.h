// The merge of movement blocks: what a statement reader yields (account
// headers and operations, in file order) applied to the open book.
//
// Account: the header is matched with an account of the book; a card takes
// as linked current account the last current account with its bank, branch,
// number and currency, and is looked for by card number and currency; any
// other by type, bank, branch, number, currency and card number. Found: that
// account becomes current. Not found: a header the user refused earlier in
// the block is refused again silently; otherwise "Demande de confirmation"
// asks whether to create it. Refused: the caller has the reader skip the
// account's lines.
//
// Operation: into the current account, today's date when it has none, the
// foreign amount as source text, the duplicate search (kind 0), then, when
// it is new, its category (looked up or created), split lines, automatic
// category, the question of the first operation dated before the account's
// first one, and its periodic part; it carries the origin flag until the
// end of the integration (PairCompensationTransfers).
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "exchange/duplicates.h"
#include "exchange/import_report.h"
#include "exchange/statement.h"

namespace ledgora {

class TAccountRecord;
class TAutomaticCategory;
class TCategoryRecord;
class TDatabase;

// Vxi and Eqif: the bank's downloads (accounts by header, duplicates always
// searched). Ofx: accounts by type and codes, named "CB %s", "Depot %s",
// "CCourant %s" when created; Qif: every operation into the current
// account. For both, duplicates (and the automatic category) only when the
// user asked for them, operations already flagged by this import included.
enum class TMergeFlavour { Vxi, Eqif, Ofx, Qif };

class TMovementMerge {
 public:
  TMovementMerge(TDatabase& db, TImportReport& report, TMergeFlavour flavour);
  ~TMovementMerge();

  // A new movement block: the skip list starts empty.
  void BeginBlock();
  // Whether imported operations are searched among the account's (OFX and
  // QIF; the bank's downloads always search them).
  void SetDuplicateDetection(bool on) { detect_ = on; }
  // False when the account is refused (the caller skips its lines).
  bool Account(const TStatementAccount& header);
  void Operation(const TStatementOperation& op);
  // Whether an operation was read in a block (stored or not).
  bool MovementsRead() const { return movements_read_; }

  // "Cat" or "Cat:SubCat" looked up by exact name, else without regard to
  // case (a book never holds two siblings of the same name), else created
  // without question, debit or credit as given. Null for an empty text.
  static TCategoryRecord* FindOrCreateCategory(TDatabase& db, const std::string& text, bool debit);

 private:
  bool Matches(const TAccountRecord& a, const TStatementAccount& h, bool card) const;
  TAccountRecord* FindAccount(const TStatementAccount& h) const;
  bool Refused(const TStatementAccount& h) const;
  bool AskCreate(const TStatementAccount& h);
  // The account refused: reported, its operations to be skipped (false).
  bool Refuse(TImportReportLine line);
  bool EqifAccount(TStatementAccount h, std::uint32_t linked);
  bool OfxAccount(TStatementAccount h);
  TAccountRecord& Create(const TStatementAccount& h, std::uint32_t linked, std::uint32_t twin);
  TDuplicateIndex& IndexOf(TAccountRecord& account);
  void Report(TImportReportLine::TKind kind, const TAccountRecord* account,
              const TStatementOperation& op, std::string detail, double amount);

  TDatabase& db_;
  TImportReport& report_;
  TMergeFlavour flavour_;
  TDuplicateRules rules_;
  std::unique_ptr<TAutomaticCategory> automatic_;
  std::vector<TStatementAccount> skip_list_;
  std::map<const TAccountRecord*, std::unique_ptr<TDuplicateIndex>> indexes_;
  bool detect_ = true;
  bool accepted_any_ = false;
  bool movements_read_ = false;
};

}  // namespace ledgora
