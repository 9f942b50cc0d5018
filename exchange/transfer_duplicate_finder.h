// The duplicate search of the import rules, for the other half of a
// transfer: the same movement may already be in the other account (it was
// downloaded before the transfer was typed). The search runs from the
// account's first operation, with the question of a transfer complement
// ("&Créer" / "&Ecraser"), operations flagged by an import left aside.
#pragma once

#include "operations/transfer_duplicates.h"

namespace ledgora {

class TImportRulesTransferFinder : public TTransferDuplicateFinder {
 public:
  TOperationRecord* FindTransferDuplicate(TDatabase& db, TAccountRecord& account,
                                          const TOperationRecord& other_half) override;
};

// The one finder the windows hand to the operation list.
TTransferDuplicateFinder& TransferDuplicatesByImportRules();

}  // namespace ledgora
