// The merge of a financial situation block (VXI "PRC", EQIF "!SType:PRC"):
// each record read is matched with a situation account of the book (by
// name, without regard to case; a euro account may be the conversion of a
// franc one, which the user confirms), created when missing, and its value
// at the record's date added, kept when identical, or replaced or kept as
// the user answers. Before the first record, the number of dated situations
// is kept within the book's maximum (the oldest date given up, after the
// question when the book asks it).
#pragma once

#include <string>

#include "exchange/import_report.h"
#include "exchange/statement.h"

namespace ledgora {

class TDatabase;
class TSituationAccountRecord;

class TSituationMerge {
 public:
  TSituationMerge(TDatabase& db, TImportReport& report);

  // The room for the new situation; false when the user keeps the oldest
  // one (the integration then ends before any record is read).
  bool MakeRoom();
  void Record(const TSituationItem& item);

  // The rate of a record: 1.0 without a rate line; otherwise a euro-circle
  // currency takes the library's fixed rate, "EUR" 1.0, any other currency
  // the number read ("%": against the franc, turned into a rate per euro).
  static double RateOf(const TSituationItem& item);

 private:
  TSituationAccountRecord* Find(const TSituationItem& item) const;
  TSituationAccountRecord* Converted(const TSituationItem& item) const;
  void Report(const TSituationItem& item, std::string detail);

  TDatabase& db_;
  TImportReport& report_;
};

}  // namespace ledgora
