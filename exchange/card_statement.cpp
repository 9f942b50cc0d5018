/*
 * Answers the card-statement import questions by the import rules: the duplicate search runs
 * FindDuplicate from no starting node, with the card-duplicate question kind, and confirmation
 * asks the book's port about the statement's row. One function-local instance, built on first use,
 * serves every caller.
 */
#include "exchange/card_statement.h"

#include "exchange/duplicates.h"
#include "exchange/import_question.h"
#include "storage/database.h"

namespace ledgora {

TOperationRecord* TImportRulesCardStatement::FindCardStatementDuplicate(
    TDatabase& db, TAccountRecord& account, const TOperationRecord& statement) {
  const TRecordNode* start = nullptr;
  bool asked = false;
  return FindDuplicate(db, account, statement, start, TImportQuestionKind::CardDuplicate, false,
                       asked);
}

bool TImportRulesCardStatement::ConfirmCardStatement(TDatabase& db, TAccountRecord& account,
                                                     const TOperationRecord& statement) {
  TImportQuestion q = MakeImportQuestion(TImportQuestionKind::CardStatement, &account);
  q.first = QuestionRowOf(db, account, statement);
  return db.Port().AskImport(q);
}

TCardStatementQuestions& CardStatementByImportRules() {
  static TImportRulesCardStatement questions;
  return questions;
}

}  // namespace ledgora
