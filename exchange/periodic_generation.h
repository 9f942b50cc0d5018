// The creation of the periodic operations that are due, at every opening
// of a book (once the balances of all accounts are known).
//
// For each account in order and each operation in date order, the model of
// a chain whose next date falls on or before today plus the book's number of
// days ahead gives its next occurrence: a copy of the model dated on the
// next date, not pointed, entered by hand, without bank reference, with the
// model's split lines. When the account has been converted into euros and
// the next date is on or after the conversion, the occurrence goes into the
// euro account, its amount converted into "EUR" by the currency library (0
// when it refuses). When the book wants it, the question "Désirez-vous créer
// l'opération périodique suivante ?" shows the occurrence; "&Non" drops it
// and the chain stays as it is (proposed again at the next opening, not
// again during this one). Otherwise the model becomes an earlier occurrence,
// the occurrence the new model, and the chain's date its date; for a
// transfer half the other half is made as for a new transfer (the duplicate
// search in transfer mode), the former other half becoming an earlier
// occurrence too. The walk meets the new model again further on, so a chain
// is brought up to the horizon in one opening.
#pragma once

#include "operations/operations_hooks.h"

namespace ledgora {

class TDatabase;
class TTransferDuplicateFinder;

// Creates the due occurrences of every chain of the book; returns how many
// were created. finder: the duplicate search for the other half of a
// transfer (null: none). The balances of the accounts changed are
// recomputed. Errors: TXOrvanet.
int CreateDuePeriodicOperations(TDatabase& db, TTransferDuplicateFinder* finder);

// The operations hooks of the program and of ledgora-cli: the balance and
// counter-value rules, and the creation above at every opening, with the
// import rules' duplicate search for transfers.
class TBookHooks : public TOperationsHooks {
 public:
  void CreateDuePeriodicOperations(TDatabase& db) override;
};

}  // namespace ledgora
