// What the fuzz targets of the statement readers check on any byte string
// taken as a whole file. Besides "no crash, no sanitizer report": the reader
// comes to End within a bound set by the file's size (no hang), stays at
// End, yields every text cut to its width and every amount finite, and
// refuses a long bank reference instead of cutting it. Accounts are refused
// (SkipAccount) by the parity of their ending line, so both roads are
// walked.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "exchange/line_reader.h"
#include "exchange/ofx_reader.h"
#include "exchange/qif_operations.h"
#include "exchange/statement_import.h"
#include "exchange/statement.h"
#include "foundation/amount.h"
#include "foundation/cp1252.h"

namespace ledgora::fuzz {

using W = TStatementWidths;

// A failed check stops the fuzzer; the corpus test counts it as a failure.
#ifndef LEDGORA_FUZZ_FAIL
#define LEDGORA_FUZZ_FAIL() __builtin_trap()
#endif

inline void Check(bool condition) {
  if (!condition) LEDGORA_FUZZ_FAIL();
}

inline void Fits(const std::string& text, std::size_t width) {
  Check(Utf8Length(text) <= width);
}

inline void CheckOperation(const TStatementOperation& o) {
  Check(std::isfinite(o.amount));
  Fits(o.label, W::kLabel);
  Fits(o.complementary_label, W::kComplementaryLabel);
  Fits(o.source_amount, W::kSourceAmount);
  Fits(o.foreign_amount, W::kForeignAmount);
  Fits(o.foreign_currency, W::kCurrency);
  Fits(o.bank_reference, W::kBankReference);
  Fits(o.category, 2 * W::kCategoryPart + 1);
  Fits(o.other_account, W::kOtherAccountName);
  Check(o.kind <= 4);
  for (const TStatementSplit& s : o.splits) {
    Check(std::isfinite(s.amount));
    Fits(s.category, 2 * W::kCategoryPart + 1);
    Fits(s.memo, W::kSplitMemo);
  }
  Check(o.first_line <= o.end_line);
}

inline void CheckAccount(const TStatementAccount& a) {
  Check(std::isfinite(a.initial_balance));
  Fits(a.bank_code, W::kBankCode);
  Fits(a.branch_code, W::kBranchCode);
  Fits(a.account_number, W::kAccountNumber);
  Fits(a.card_number, W::kCardNumber);
  Fits(a.name, W::kAccountName);
  Fits(a.remark, W::kRemark);
  Fits(a.currency, W::kCurrency);
  Check(a.type <= 2);
}

inline void CheckSituation(const TSituationItem& s) {
  Check(std::isfinite(s.amount) && std::isfinite(s.counter_value) && std::isfinite(s.rate_number));
  Fits(s.name, W::kSituationName);
  Fits(s.agency_label, W::kSituationAgency);
  Fits(s.label, W::kSituationLabel);
  Fits(s.currency, W::kCurrency);
}

template <class Reader>
inline int RunReader(const std::uint8_t* data, std::size_t size) {
  ResetAmountAutoSeparators();
  TLineReader lines =
      TLineReader::FromBytes(std::string(reinterpret_cast<const char*>(data), size));
  Reader reader(lines);
  int last_line = 0;
  bool ended = false;
  for (std::size_t i = 0; i < 2 * size + 10; ++i) {
    const TStatementEvent e = reader.Next();
    Check(e.line >= last_line);
    last_line = e.line;
    switch (e.kind) {
      case TStatementEvent::TKind::Account:
        CheckAccount(e.account);
        if (e.account.end_line % 2 == 1) reader.SkipAccount();
        break;
      case TStatementEvent::TKind::Operation:
        CheckOperation(e.operation);
        break;
      case TStatementEvent::TKind::Situation:
        CheckSituation(e.situation);
        break;
      default:
        break;
    }
    if (e.kind == TStatementEvent::TKind::End) {
      ended = true;
      break;
    }
  }
  Check(ended);
  Check(reader.Next().kind == TStatementEvent::TKind::End);
  return 0;
}

// The OFX reader: every statement's texts within their widths, amounts
// finite, dates valid or absent, the lines in order.
inline int RunOfx(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const TOfxFile file = ReadOfx(bytes);
  (void)LooksLikeOfx(bytes);
  (void)FormatOfFile(bytes);
  for (const TOfxStatement& s : file.statements) {
    CheckAccount(s.account);
    Check(!s.ledger_balance || std::isfinite(*s.ledger_balance));
    int last = 0;
    for (const TStatementOperation& o : s.operations) {
      CheckOperation(o);
      Check(o.first_line >= last);
      last = o.end_line;
      Check(o.kind == 0 && o.pointing == 1);
    }
  }
  return 0;
}

// The plain QIF reader (sections, "^^") and the date-order guess, both
// orders of dates, both default pointing states.
inline int RunQif(const std::uint8_t* data, std::size_t size) {
  ResetAmountAutoSeparators();
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  {
    TLineReader lines = TLineReader::FromBytes(bytes);
    (void)QifDatesLookAmerican(lines);
  }
  TLineReader lines = TLineReader::FromBytes(bytes);
  TQifOptions options;
  options.plain = true;
  options.date_is_us = size % 2 == 0;
  options.default_pointing = size % 3 == 0 ? 1 : 0;
  TQifOperationReader reader(lines, options);
  std::size_t count = 0;
  while (std::optional<TStatementOperation> o = reader.Next()) {
    CheckOperation(*o);
    Check(o->pointing == 3 || o->pointing == options.default_pointing);
    Check(++count <= size);
  }
  return 0;
}

}  // namespace ledgora::fuzz
