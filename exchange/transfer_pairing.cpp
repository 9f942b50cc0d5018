/*
 * Turns downloaded debits whose labels name another account of the book into linked transfer
 * pairs. The prefixes come from the LibVir profile section. Every operation still flagged
 * kOpOrigin is examined, then has its flag cleared and is saved, whether it was paired or not. A
 * label that begins with a mark gives the other account's branch and number; that account must
 * hold an uncategorized normal operation of the same date and opposite amount whose label equals
 * the one built from this account's identification.
 */
#include "exchange/transfer_pairing.h"

#include "foundation/cp1252.h"
#include "foundation/nocase.h"
#include "operations/counter_values.h"
#include "platform/configuration.h"
#include "storage/account_record.h"
#include "storage/database.h"
#include "storage/operation_record.h"

namespace ledgora {
namespace {

constexpr std::string_view kSection = "LibVir";
constexpr std::size_t kPrefixChars = 29;

std::string ProfileValue(std::string_view key, std::string_view def) {
  // The value loses its trailing spaces and tabs and is cut to kPrefixChars UTF-8 characters.
  std::string value = platform::ProfileReadText(kSection, key, def);
  while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.pop_back();
  return std::string(Utf8Prefix(value, kPrefixChars));
}

// s[from, from + n) of a label in the file's code page, where the bank's
// identifications are counted in characters; empty past the end.
std::string Slice(const std::string& s, std::size_t from, std::size_t n) {
  // A start past the end gives an empty string, and substr stops at the end: Slice("ABC", 1, 5) is
  // "BC".
  return from < s.size() ? s.substr(from, n) : std::string();
}

}  // namespace

TTransferPrefixes TTransferPrefixes::FromProfile() {
  TTransferPrefixes p;
  p.paying = ProfileValue("0", "COMP.VERS");
  if (p.paying.empty() || p.paying.back() != ' ') p.paying += ' ';
  p.receiving = ProfileValue("1", "COMPENS.DE");
  // Keys "0" and "1" keep their defaults in the list too: a profile that
  // never named them still pairs the bank's own transfers.
  for (int key = 0;; ++key) {
    const std::string name = std::to_string(key);
    const std::string value = ProfileValue(name, key == 0   ? "COMP.VERS"
                                                 : key == 1 ? "COMPENS.DE"
                                                            : "");
    if (value.empty()) break;
    p.marks.push_back(value + " ");
  }
  return p;
}

int PairCompensationTransfers(TDatabase& db, const TTransferPrefixes& prefixes) {
  int paired = 0;
  // The identifications are cut in the file's code page, where one
  // character is one byte; the prefixes are compared as texts.
  const std::vector<std::string>& marks = prefixes.marks;
  const std::string receiving = Utf8ToCp1252(prefixes.receiving);

  for (TAccountRecord& a : db.Accounts().Records<TAccountRecord>()) {
    for (TRecordNode* node = a.Operations().Head(); node;) {
      // The successor is taken before this operation is modified and saved.
      TRecordNode* next = node->Next();
      TOperationRecord& o = node->As<TOperationRecord>();
      if (!o.HasFlag(kOpOrigin)) {
        node = next;
        continue;
      }
      const std::string* prefix = nullptr;
      // Only normal, uncategorized debits are looked at for a mark.
      if (o.kind == kOpNormal && o.category == 0 && o.amount < 0) {
        for (const std::string& m : marks) {
          if (StartsWithNoCase(o.label, m)) {
            prefix = &m;
            break;
          }
        }
      }
      if (prefix) {
        // In CP1252 one character is one byte, so the character count of the prefix serves as a
        // byte offset into label.
        const std::string label = Utf8ToCp1252(o.label);
        const std::size_t l = Utf8Length(*prefix);
        const bool paying_side = EqualsNoCase(*prefix, prefixes.paying);
        std::string branch;
        std::string number;
        bool has_branch = false;
        if (paying_side) {
          // For "COMP.VERS 01234 12345678", l is 10, so the branch is "01234" and the number is
          // "000" + "12345678" = "00012345678".
          branch = Slice(label, l, 5);
          number = "000" + Slice(label, l + 6, 8);
          has_branch = true;
        } else {
          std::size_t start = l;
          // A space at l + 5 marks a branch. For "COMPENS.DE 01234 123456 78", the branch is
          // "01234", start is 17, and the number is "000123456" + "78".
          if (label.size() > l + 5 && label[l + 5] == ' ') {
            branch = Slice(label, l, 5);
            start = l + 6;
            has_branch = true;
          }
          number = "000" + Slice(label, start, 6) + Slice(label, start + 7, 2);
        }
        TAccountRecord* b = nullptr;
        for (TAccountRecord& candidate : db.Accounts().Records<TAccountRecord>()) {
          // The account itself is skipped, the branch is checked only when one was read, and the
          // first match wins.
          if (&candidate == &a || candidate.account_number != number) continue;
          if (has_branch && candidate.branch_code != branch) continue;
          b = &candidate;
          break;
        }
        if (b) {
          std::string expected;
          if (paying_side) {
            // The other half's label must equal exactly the receiving text, this account's branch,
            // and its number without its first three characters, each piece followed by a space.
            expected = receiving + a.branch_code + " " +
                       Slice(a.account_number, 3, std::string::npos) + " ";
          } else {
            expected = Utf8ToCp1252(*prefix);
            if (has_branch) expected += a.branch_code + " ";
            expected += Slice(a.account_number, 3, 6) + " " + Slice(a.account_number, 9, 2) + " ";
          }
          const std::string expected_label = Cp1252ToUtf8(expected);
          // The opposite amount is converted into b's currency when the currencies differ; a
          // failed conversion gives 0.0, which then has to match exactly.
          double amount = -o.amount;
          if (!EqualsNoCase(a.currency, b->currency)) {
            amount = ConvertAmount(amount, a.currency, b->currency).value_or(0.0);
          }
          for (TOperationRecord& other : b->Operations().Records<TOperationRecord>()) {
            if (other.kind != kOpNormal || other.category != 0 || other.amount != amount ||
                other.label != expected_label || other.date != o.date) {
              continue;
            }
            // For a transfer, category holds the paired operation's id and linked_account the
            // other account.
            o.kind = kOpTransferOut;
            o.linked_account = b->id;
            o.category = other.id;
            other.kind = kOpTransferIn;
            other.linked_account = a.id;
            other.category = o.id;
            db.ModifyOperation(other);
            ++paired;
            break;
          }
        }
      }
      // Every origin operation loses the flag here, so a later run does not examine it again.
      o.SetFlag(kOpOrigin, false);
      db.ModifyOperation(o);
      node = next;
    }
  }
  return paired;
}

int PairCompensationTransfers(TDatabase& db) {
  // This overload reads the prefixes from the profile on each call.
  return PairCompensationTransfers(db, TTransferPrefixes::FromProfile());
}

}  // namespace ledgora
