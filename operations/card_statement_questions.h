// TCardStatementQuestions: what the pointing of a card account asks before
// its card statement reaches the associated current account.
//
// The duplicate detection and the import question window come with the
// import rules; the pointing rule only calls this seam. Without one no
// duplicate is found and the card statement is created without a question.
#pragma once

namespace ledgora {

class TAccountRecord;
class TDatabase;
class TOperationRecord;

class TCardStatementQuestions {
 public:
  virtual ~TCardStatementQuestions() = default;
  // An operation of account that statement may stand for (the same
  // statement, already downloaded), which the user chose to overwrite
  // ("&Ecraser"); null when none was found or the user chose "&Créer" for
  // each. statement is not in the book yet.
  virtual TOperationRecord* FindCardStatementDuplicate(TDatabase& db, TAccountRecord& account,
                                                       const TOperationRecord& statement) = 0;
  // Whether the user wants statement created in account ("&Oui").
  virtual bool ConfirmCardStatement(TDatabase& db, TAccountRecord& account,
                                    const TOperationRecord& statement) = 0;
};

}  // namespace ledgora
