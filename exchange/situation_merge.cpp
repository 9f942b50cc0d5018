/*
 * Merges imported situation records into the stored situation accounts and their dated values. The
 * constructor loads both lists; Record checks the record, works out its rate, finds or creates its
 * account, possibly moving the values of an account in another currency into a new EUR one, and
 * then adds, keeps or replaces the value for that date, asking the user when they differ. MakeRoom
 * limits the number of distinct value dates to the book's maximum by deleting the values of the
 * oldest date. Every outcome becomes a line of the import report.
 */
#include "exchange/situation_merge.h"

#include <set>
#include <vector>

#include "eurolib/orveuro32.h"
#include "exchange/euro_conversion.h"
#include "exchange/import_question.h"
#include "exchange/statement.h"
#include "foundation/amount.h"
#include "foundation/nocase.h"
#include "operations/counter_values.h"
#include "storage/database.h"
#include "storage/situation_account_record.h"
#include "storage/situation_value_record.h"

namespace ledgora {
namespace {

std::optional<double> FixedRate(const std::string& currency) {
  double rate = 0;
  // A non-zero result from euro_CurrencyRate means no fixed rate is known for that currency.
  if (euro_CurrencyRate(currency.c_str(), rate) != 0) return std::nullopt;
  return rate;
}

// A negative amount goes into the debit column as a positive number; zero and positive amounts go
// into the credit column.
TQuestionRow RowOf(const TSituationAccountRecord& account, const KDate& date, double amount,
                   double rate) {
  TQuestionRow row;
  if (date.IsValid()) row.date = date.Format(KD_STANDARD);
  row.label = account.label.empty() ? account.name : account.label;
  row.classification = account.name + "  " + account.currency +
                       "  (1 EUR = " + FormatAmountDec(rate, 4) + " " + account.currency + ")";
  if (amount < 0) {
    row.debit = FormatAmount(-amount);
  } else {
    row.credit = FormatAmount(amount);
  }
  return row;
}

}  // namespace

TSituationMerge::TSituationMerge(TDatabase& db, TImportReport& report) : db_(db), report_(report) {
  db_.LoadSituationAccounts();
  db_.LoadSituationValues();
}

// The order matters: a euro-circle currency takes its fixed rate, or 0 if none is known, before
// EUR is checked. A franc rate is turned into a euro rate by dividing the fixed franc rate by it,
// so with a franc rate of 6 and a number of 3 the result is 2.
double TSituationMerge::RateOf(const TSituationItem& item) {
  if (item.rate_code == TSituationItem::TRateCode::None) return 1.0;
  if (InEuroCircle(item.currency)) return FixedRate(item.currency).value_or(0.0);
  if (EqualsNoCase(item.currency, "EUR")) return 1.0;
  if (item.rate_code == TSituationItem::TRateCode::Franc) {
    const std::optional<double> franc = FixedRate("FRF");
    if (!franc || item.rate_number == 0) return 0.0;
    return *franc / item.rate_number;
  }
  return item.rate_number;
}

// Dates are counted as distinct day numbers; there is room when there are no values or fewer dates
// than max_situations. Otherwise the date of the list's head record is taken as the oldest, and a
// refusal keeps everything and reports the record as skipped.
bool TSituationMerge::MakeRoom() {
  TRecordList& values = db_.LoadSituationValues();
  std::set<std::uint32_t> dates;
  for (const TSituationValueRecord& v : values.Records<TSituationValueRecord>()) {
    dates.insert(v.date.DayNumber());
  }
  const TBookSettings& s = db_.Settings();
  if (values.Empty() || dates.size() < s.max_situations) return true;
  const KDate oldest = values.Head()->As<TSituationValueRecord>().date;
  if (s.confirm_remove_oldest_situation != 0) {
    TImportQuestion q = MakeImportQuestion(TImportQuestionKind::OldestSituation, nullptr,
                                           s.max_situations, oldest.Format(KD_STANDARD));
    if (!db_.Port().AskImport(q)) {
      TImportReportLine l;
      l.kind = TImportReportLine::TKind::Skipped;
      l.detail = "situation non intégrée : la plus ancienne est gardée";
      report_.lines.push_back(l);
      return false;
    }
  }
  // Pointers are collected first so that no record is deleted while the list is being walked.
  std::vector<TSituationValueRecord*> old;
  for (TSituationValueRecord& v : values.Records<TSituationValueRecord>()) {
    if (v.date == oldest) old.push_back(&v);
  }
  for (TSituationValueRecord* v : old) db_.DeleteSituationValue(*v);
  return true;
}

// The first account with the same name, compared without case, is the match, except that a EUR
// record of unknown type never matches an account in another currency; Record then looks for an
// account that was converted to euros.
TSituationAccountRecord* TSituationMerge::Find(const TSituationItem& item) const {
  for (TSituationAccountRecord& a :
       db_.LoadSituationAccounts().Records<TSituationAccountRecord>()) {
    if (!EqualsNoCase(a.name, item.name)) continue;
    const std::uint16_t type = item.type.value_or(kSituationUnknown);
    if (type == kSituationUnknown && EqualsNoCase(item.currency, "EUR") &&
        !EqualsNoCase(a.currency, item.currency)) {
      return nullptr;
    }
    return &a;
  }
  return nullptr;
}

// A record of unknown type looks for the same name in another currency; a typed record looks for a
// name equal from the fourth character on, whatever its currency. The user is asked about each
// candidate in turn, and the first yes wins.
TSituationAccountRecord* TSituationMerge::Converted(const TSituationItem& item) const {
  const std::uint16_t type = item.type.value_or(kSituationUnknown);
  for (TSituationAccountRecord& a :
       db_.LoadSituationAccounts().Records<TSituationAccountRecord>()) {
    bool candidate = false;
    if (type == kSituationUnknown) {
      candidate = EqualsNoCase(a.name, item.name) && !EqualsNoCase(a.currency, item.currency);
    } else {
      candidate = a.name.size() >= 3 && item.name.size() >= 3 &&
                  EqualsNoCase(a.name.substr(3), item.name.substr(3));
    }
    if (!candidate) continue;
    const std::string question =
        type == kSituationUnknown
            ? statement_text::Fill(
                  statement_text::Fill(
                      "Le compte euro de type '%s' n'existe pas.\nUn compte de ce type mais "
                      "de devise %s a été trouvé.\n\nLe compte euro résulte-t-il de la "
                      "conversion de ce compte ?",
                      item.label),
                  a.currency)
            : statement_text::Fill(
                  statement_text::Fill(
                      "Le compte euro '%s' n'existe pas.\nUn compte de même R.I.B. mais de "
                      "devise %s a été trouvé.\n\nLe compte euro résulte-t-il de la "
                      "conversion de ce compte ?",
                      item.name),
                  a.currency);
    TMessage m;
    m.text = question;
    m.icon = TIcon::Question;
    m.buttons = TButtons::YesNo;
    m.labels = {"&Oui", "&Non"};
    if (db_.Port().Message(m).button == TButton::Yes) return &a;
  }
  return nullptr;
}

void TSituationMerge::Report(const TSituationItem& item, std::string detail) {
  TImportReportLine l;
  l.kind = TImportReportLine::TKind::Situation;
  l.account = item.name;
  if (item.date.IsValid()) l.date = item.date.Format(KD_STANDARD);
  l.label = item.label;
  l.amount = item.amount;
  l.detail = std::move(detail);
  l.line = item.end_line;
  report_.lines.push_back(std::move(l));
}

void TSituationMerge::Record(const TSituationItem& item) {
  // 1. A value needs its account and its date (the column it goes in).
  if (item.name.empty()) {
    Report(item, "ignorée : enregistrement sans nom");
    return;
  }
  if (!item.date.IsValid()) {
    Report(item, "ignorée : date absente ou invalide");
    return;
  }
  // 2.
  double rate = RateOf(item);
  // An FRF rate of 1 (no rate code) and a euro-circle rate of 0 are replaced by the fixed rate
  // when one is known.
  if ((EqualsNoCase(item.currency, "FRF") && rate == 1.0) ||
      (rate == 0 && InEuroCircle(item.currency))) {
    rate = FixedRate(item.currency).value_or(rate);
  }
  // 3 to 5.
  TSituationAccountRecord* account = Find(item);
  if (!account) {
    // Only a EUR record may be the result of converting an existing account.
    TSituationAccountRecord* from = EqualsNoCase(item.currency, "EUR") ? Converted(item) : nullptr;
    auto fresh = std::make_unique<TSituationAccountRecord>();
    fresh->type = item.type.value_or(kSituationUnknown);
    fresh->name = item.name;
    fresh->agency = item.agency_label;
    fresh->label = item.label;
    if (!item.currency.empty()) fresh->currency = item.currency;
    // The converted account's agency and label replace the imported ones, and its name and
    // currency are kept as the old ones.
    if (from) {
      fresh->old_name = from->name;
      fresh->old_currency = from->currency;
      fresh->agency = from->agency;
      fresh->label = from->label;
    }
    account = &db_.AddSituationAccount(std::move(fresh));
    // The old values are copied into EUR with rate 1 and no counter value, an invalid date becomes
    // today and a failed conversion becomes 0; only then are the old values and the old account
    // deleted.
    if (from) {
      std::vector<TSituationValueRecord*> moved;
      for (TSituationValueRecord& v : db_.LoadSituationValues().Records<TSituationValueRecord>()) {
        if (v.situation_account == from->id) moved.push_back(&v);
      }
      for (TSituationValueRecord* v : moved) {
        auto copy = std::make_unique<TSituationValueRecord>();
        copy->situation_account = account->id;
        copy->date = v->date.IsValid() ? v->date : KDate::Today();
        copy->amount = ConvertAmount(v->amount, from->currency, "EUR").value_or(0.0);
        copy->rate = 1.0;
        copy->counter_value = 0;
        db_.AddSituationValue(std::move(copy));
      }
      for (TSituationValueRecord* v : moved) db_.DeleteSituationValue(*v);
      db_.DeleteSituationAccount(*from);
    }
  }
  // 6.
  for (TSituationValueRecord& v : db_.LoadSituationValues().Records<TSituationValueRecord>()) {
    if (v.situation_account != account->id || !(v.date == item.date)) continue;
    if (v.amount == item.amount && v.rate == rate) {
      Report(item, "identique à la valeur enregistrée");
      return;
    }
    TImportQuestion q = MakeImportQuestion(TImportQuestionKind::SituationValue);
    q.first = RowOf(*account, item.date, item.amount, rate);
    q.second = RowOf(*account, v.date, v.amount, v.rate);
    if (db_.Port().AskImport(q)) {
      v.amount = item.amount;
      v.rate = rate;
      v.counter_value = item.counter_value;
      db_.ModifySituationValue(v);
      Report(item, "remplace la valeur enregistrée");
    } else {
      Report(item, "valeur enregistrée conservée");
    }
    return;
  }
  auto value = std::make_unique<TSituationValueRecord>();
  value->situation_account = account->id;
  value->date = item.date;
  value->amount = item.amount;
  value->rate = rate;
  value->counter_value = item.counter_value;
  db_.AddSituationValue(std::move(value));
  Report(item, "ajoutée");
}

}  // namespace ledgora
