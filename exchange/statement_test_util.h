// Test helpers: run a statement reader over a text and render what it
// yields compactly, one event per line, only the fields that are set.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "exchange/line_reader.h"
#include "exchange/statement.h"

namespace ledgora::testing {

// %g keeps up to six significant digits and drops trailing zeros: 1000 gives "1000", 1234.56 gives
// "1234.56", 1234.567 gives "1234.57".
inline std::string Num(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

// Block markers, ends and errors become fixed words. Accounts, operations and situation items
// become a tag followed by " name=value" pairs, each left out when empty or zero, so an expected
// output lists only what the reader filled.
inline std::string Render(const TStatementEvent& e) {
  using K = TStatementEvent::TKind;
  std::string s;
  auto field = [&s](const char* name, const std::string& value) {
    if (!value.empty()) s += std::string(" ") + name + "=" + value;
  };
  switch (e.kind) {
    case K::BlockStart:
      // The block kind is shown as "prc" for a situation block and "mov" for any other, followed
      // by the marker.
      return std::string("start ") + (e.block == TBlockKind::Situation ? "prc " : "mov ") +
             e.marker;
    case K::BlockEnd:
      // "###" when the terminator closed the block, "eof" when the text ran out first.
      return e.block_closed ? "end ###" : "end eof";
    case K::End:
      return "done";
    case K::Error:
      // The code is shown as its number, and the argument in brackets even when it is empty.
      return "error " + std::to_string(static_cast<int>(e.error.code)) + " [" + e.error.argument +
             "]";
    case K::Account: {
      const TStatementAccount& a = e.account;
      // The end value is printed as one character right after the tag; the type is always printed,
      // even when zero.
      s = "acct" + std::string(1, static_cast<char>(a.end)) + " t" + std::to_string(a.type);
      field("bank", a.bank_code);
      field("branch", a.branch_code);
      field("num", a.account_number);
      field("card", a.card_number);
      field("name", a.name);
      field("rem", a.remark);
      // A zero amount counts as unset and is left out, so an explicit zero cannot be told apart
      // from a missing one.
      if (a.initial_balance != 0) field("init", Num(a.initial_balance));
      field("cur", a.currency);
      if (a.euro_twin) {
        field("twin", a.euro_twin->currency + "/" + a.euro_twin->bank_code + "/" +
                          a.euro_twin->branch_code + "/" + a.euro_twin->account_number);
      }
      return s;
    }
    case K::Operation: {
      const TStatementOperation& o = e.operation;
      s = "op" + std::string(1, static_cast<char>(o.end));
      if (o.date.IsValid()) field("d", o.date.Format());
      field("l", o.label);
      field("c", o.complementary_label);
      if (o.amount != 0) field("m", Num(o.amount));
      if (o.kind != 0) field("k", std::to_string(o.kind));
      if (o.pointing != 0) field("p", std::to_string(o.pointing));
      field("src", o.source_amount);
      field("fx", o.foreign_amount + (o.foreign_currency.empty() ? "" : " " + o.foreign_currency));
      field("ref", o.bank_reference);
      // A category gets "(-)" when category_debit is set and "(+)" otherwise; there is no suffix
      // without a category.
      field("cat", o.category + (o.category.empty() ? "" : o.category_debit ? "(-)" : "(+)"));
      field("other", o.other_account);
      for (const TStatementSplit& l : o.splits) {
        // Each split adds its own "split=" pair, in order: category with sign, amount, then the
        // memo when there is one.
        field("split", l.category + (l.category_debit ? "(-)" : "(+)") + "," + Num(l.amount) +
                           (l.memo.empty() ? "" : "," + l.memo));
      }
      if (o.periodic) {
        std::string p;
        for (auto n : o.periodic->numbers) p += std::to_string(n) + ",";
        // Each periodic number is followed by a comma, then comes the next date, or "-" when it is
        // not valid.
        p += o.periodic->next_date.IsValid() ? o.periodic->next_date.Format() : "-";
        field("per", p);
      }
      return s;
    }
    case K::Situation: {
      const TSituationItem& i = e.situation;
      s = "sit";
      if (i.type) field("t", std::to_string(*i.type));
      field("name", i.name);
      field("agency", i.agency_label);
      field("l", i.label);
      field("cur", i.currency);
      if (i.amount != 0) field("m", Num(i.amount));
      if (i.counter_value != 0) field("cv", Num(i.counter_value));
      if (i.date.IsValid()) field("d", i.date.Format());
      if (i.rate_code != TSituationItem::TRateCode::None) {
        field("rate", std::string(i.rate_code == TSituationItem::TRateCode::Euro ? "E" : "%") +
                          Num(i.rate_number));
      }
      return s;
    }
  }
  return s;
}

// Runs the reader to its End (bounded, so that a reader that never ends
// fails the test instead of hanging it); skip(event) tells whether to call
// SkipAccount after an Account event.
template <typename Reader, typename Skip>
std::vector<std::string> ReadAll(const std::string& bytes, Skip skip) {
  TLineReader lines = TLineReader::FromBytes(bytes);
  Reader reader(lines);
  std::vector<std::string> out;
  // The limit grows with the input: a 100-byte text allows 210 calls to Next before "NEVER ENDED"
  // is appended.
  for (std::size_t i = 0; i < bytes.size() * 2 + 10; ++i) {
    const TStatementEvent e = reader.Next();
    out.push_back(Render(e));
    if (e.kind == TStatementEvent::TKind::End) return out;
    // SkipAccount is called only right after an Account event that skip accepted.
    if (e.kind == TStatementEvent::TKind::Account && skip(e)) reader.SkipAccount();
  }
  out.push_back("NEVER ENDED");
  return out;
}

template <typename Reader>
std::vector<std::string> ReadAll(const std::string& bytes) {
  // This overload never skips an account.
  return ReadAll<Reader>(bytes, [](const TStatementEvent&) { return false; });
}

}  // namespace ledgora::testing
