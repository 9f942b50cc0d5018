/*
 * Serves the transfer-duplicate interface with the import's duplicate search, asking the
 * transfer-complement question; the one finder is a function-local static.
 */
#include "exchange/transfer_duplicate_finder.h"

#include "exchange/duplicates.h"
#include "storage/record.h"

namespace ledgora {

TOperationRecord* TImportRulesTransferFinder::FindTransferDuplicate(
    TDatabase& db, TAccountRecord& account, const TOperationRecord& other_half) {
  // A null start and a fresh asked flag on each call make every search begin at the account's
  // first operation.
  const TRecordNode* start = nullptr;
  bool asked = false;
  return FindDuplicate(db, account, other_half, start, TImportQuestionKind::TransferDuplicate,
                       false, asked);
}

TTransferDuplicateFinder& TransferDuplicatesByImportRules() {
  static TImportRulesTransferFinder finder;
  return finder;
}

}  // namespace ledgora
