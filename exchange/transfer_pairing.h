// The pairing of internal transfers after an import, and the end of the
// origin flag.
//
// The bank writes a transfer between two accounts of the same customer as
// two plain operations: the paying side "COMP.VERS 01234 12345678 ..." and
// the receiving side "COMPENS.DE01234 12345678 ...". After an import, each
// new operation (origin flag) that is a debit without category and whose
// label starts with one of the transfer prefixes names the other account;
// when that account holds the matching credit (same date, the expected
// label, the opposite amount in its currency), the two become the halves of
// one transfer. Every new operation then loses its origin flag.
#pragma once

#include <string>
#include <vector>

namespace ledgora {

class TDatabase;

// The prefixes of profile section "LibVir": the paying side (key "0",
// default "COMP.VERS ", ended by a space), the receiving side (key "1",
// default "COMPENS.DE") and the list of prefixes that mark a transfer
// label (keys "0", "1", "2"... up to the first empty one, each followed by
// a space). Values are read without their trailing blanks, as profile
// values are, and cut to 29 characters.
struct TTransferPrefixes {
  std::string paying;
  std::string receiving;
  std::vector<std::string> marks;
  static TTransferPrefixes FromProfile();
};

// Runs over every account of the book; returns how many transfers were
// paired. Each operation changed is saved.
int PairCompensationTransfers(TDatabase& db, const TTransferPrefixes& prefixes);
int PairCompensationTransfers(TDatabase& db);

}  // namespace ledgora
