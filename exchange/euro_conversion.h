// The euro conversion of accounts that a download announces.
//
// When a statement brings a euro account whose bank identity is that of a
// franc account of the book (or of another currency of the euro circle),
// the user is asked whether the euro account succeeds it; at the end of the
// movement block every such successor completes the conversion: the old
// account is emptied by a "Mise à zéro du solde" operation, hidden and
// renamed with its currency, the successor takes the conversion date and,
// if the user agrees, the initial balance the old one had in euros.
#pragma once

#include <string>

namespace ledgora {

class TAccountRecord;
class TDatabase;

// Whether a currency is one of the legacy currencies of the euro zone
// (the library's answer; "EUR" is not).
bool InEuroCircle(const std::string& currency);

// The lines that describe an account in the questions of an integration:
// its type and remark, its R.I.B. ("R.I.B. = ???" without one) and, for a
// card, its number.
std::string AccountDescription(const TAccountRecord& account);

// At the matching of a VXI header: a euro account without euro twin looks
// for the account it may succeed (a card by its number in another currency,
// another account by its bank, branch and number in a euro-circle
// currency); the first the user accepts becomes its euro twin.
void CheckEuroSuccessor(TDatabase& db, TAccountRecord& account);

// At the end of a movement block: the conversions announced are completed
// (see above); "Conversion de compte en euros" tells the user when one was.
// Returns how many were.
int CompleteEuroConversions(TDatabase& db);

}  // namespace ledgora
