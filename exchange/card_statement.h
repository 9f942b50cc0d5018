// The questions of a card statement carried into its current account when a
// card account is pointed: the duplicate search of the import rules in its
// card-statement mode (question "&Créer" / "&Ecraser"), from the account's
// first operation, operations flagged by an import left aside; then, when
// nothing is to be overwritten, the import question "Désirez-vous créer
// l'opération Relevé-Carte..." ("&Oui" / "&Non") showing the operation.
#pragma once

#include "operations/card_statement_questions.h"

namespace ledgora {

class TImportRulesCardStatement : public TCardStatementQuestions {
 public:
  TOperationRecord* FindCardStatementDuplicate(TDatabase& db, TAccountRecord& account,
                                               const TOperationRecord& statement) override;
  bool ConfirmCardStatement(TDatabase& db, TAccountRecord& account,
                            const TOperationRecord& statement) override;
};

// The one instance the windows and the command line hand to the pointing.
TCardStatementQuestions& CardStatementByImportRules();

}  // namespace ledgora
