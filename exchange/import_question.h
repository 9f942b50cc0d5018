// The import question: the one window that asks the yes/no questions of an
// integration (a possible duplicate, a periodic operation or a card
// statement to create, a situation value to replace, the oldest situation
// to delete, the complement of a transfer).
//
// The seven kinds differ by their texts only; MakeImportQuestion fills them
// and the caller adds the rows it shows. The window itself belongs to the
// user port (TUserPort::AskImport).
#pragma once

#include <string>
#include <string_view>

#include "platform/user_port.h"

namespace ledgora {

class TAccountRecord;
class TDatabase;
class TOperationRecord;

enum class TImportQuestionKind : int {
  Duplicate = 0,          // a possible duplicate while downloading
  PeriodicToCreate = 1,   // an occurrence of a periodic operation
  CardStatement = 2,      // the card statement of the month
  SituationValue = 3,     // a situation value already there
  OldestSituation = 4,    // the maximum number of situations reached
  TransferDuplicate = 5,  // the complement of a transfer
  CardDuplicate = 6,      // the card statement may exist already
};

// The texts of a kind. Duplicate's title takes the account ("%s (%s)" with
// its name and remark, "???" without one); OldestSituation's takes the
// maximum number of situations and the oldest date.
TImportQuestion MakeImportQuestion(TImportQuestionKind kind,
                                   const TAccountRecord* account = nullptr, int maximum = 0,
                                   std::string_view oldest_date = {});

// The "Demande de confirmation" box of an integration (question icon,
// "&Oui" / "&Non"); true for "&Oui".
bool AskConfirmation(TUserPort& port, std::string text);

// An operation of account as the list draws it: date, label line,
// classification, the amount in its column (a card account's amounts all
// in the first one).
TQuestionRow QuestionRowOf(const TDatabase& db, const TAccountRecord& account,
                           const TOperationRecord& op);

}  // namespace ledgora
